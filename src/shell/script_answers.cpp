#include "shell/script_answers.h"

#include <filesystem>
#include <system_error>

namespace quorlane {

std::optional<std::string> ScriptAnswers::open(const std::vector<FileFilter>&) {
    if (answers_.empty()) return std::nullopt;
    std::optional<std::string> answer = std::move(answers_.front());
    answers_.pop_front();
    std::error_code ec;
    if (answer && !std::filesystem::is_regular_file(*answer, ec)) return std::nullopt;
    return answer;
}

}  // namespace quorlane
