/*
 * Plays the part of a file dialog by handing out queued answers in order. Each is checked against
 * the purpose of the dialog, to open or to save, and one that does not fit is reported as a
 * cancelled dialog.
 */
#include "shell/script_answers.h"

#include <filesystem>
#include <system_error>

namespace quorlane {

namespace {

bool canBeSavedAs(const std::filesystem::path& path) {
    std::error_code ec;
    const std::filesystem::path folder = path.parent_path();
    // A bare file name has an empty parent path, which stands for the working directory and is
    // accepted. An existing file is accepted as well; errors while looking count as "not a
    // folder".
    return !std::filesystem::is_directory(path, ec) &&
           (folder.empty() || std::filesystem::is_directory(folder, ec));
}

}  // namespace

std::optional<std::string> ScriptAnswers::open(DialogPurpose purpose) {
    if (answers_.empty()) return std::nullopt;
    std::optional<std::string> answer = std::move(answers_.front());
    // Removed before it is checked, so an unusable or cancelling answer is used up and the next
    // dialog gets the one after it.
    answers_.pop_front();
    if (!answer) return std::nullopt;
    std::error_code ec;
    const bool usable = dialogRequest(purpose).save ? canBeSavedAs(*answer)
                                                    : std::filesystem::is_regular_file(*answer, ec);
    if (!usable) return std::nullopt;
    return answer;
}

}  // namespace quorlane
