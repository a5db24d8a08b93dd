// Helpers shared by the test programs.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "model/feedback.h"

namespace quorlane::testing {

// A Feedback that records what it is told.
class RecordingFeedback : public Feedback {
public:
    void showMessage(const char* text) override;
    void showStatus(const char* text) override;
    void clearStatusStrip() override;

    std::vector<std::string> messages;
    std::vector<std::string> statuses;
    int clears = 0;

private:
    std::mutex mutex_;
};

// The corpus folder, or "" (with a note on stderr) when it is absent.
std::string corpusDir();

}  // namespace quorlane::testing
