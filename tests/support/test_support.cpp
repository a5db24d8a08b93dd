#include "support/test_support.h"

#include <cstdio>
#include <filesystem>

namespace quorlane::testing {

void RecordingFeedback::showMessage(const char* text) {
    std::lock_guard lock(mutex_);
    messages.emplace_back(text);
}

void RecordingFeedback::showStatus(const char* text) {
    std::lock_guard lock(mutex_);
    statuses.emplace_back(text);
}

void RecordingFeedback::clearStatusStrip() {
    std::lock_guard lock(mutex_);
    ++clears;
}

std::string corpusDir() {
    const std::string dir = QUORLANE_CORPUS_DIR;
    if (!std::filesystem::is_directory(dir)) {
        std::fprintf(stderr, "corpus folder %s is absent; its tests are skipped\n", dir.c_str());
        return "";
    }
    return dir;
}

}  // namespace quorlane::testing
