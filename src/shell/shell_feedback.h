// Message boxes and the status strip, as the tools below the shell see them.
#pragma once

#include <mutex>
#include <string>

#include "model/feedback.h"
#include "platform/platform.h"
#include "shell/workbench.h"

namespace quorlane {

class ShellFeedback : public Feedback {
public:
    ShellFeedback(Platform& platform, Workbench& bench) : platform_(platform), bench_(bench) {}

    void showMessage(const char* text) override;
    // Workers of one operation call this at the same time with the same text: the strip is
    // drawn and presented once per message.
    void showStatus(const char* text) override;
    void clearStatusStrip() override;

private:
    Platform& platform_;
    Workbench& bench_;
    std::mutex mutex_;
    std::string shown_;
};

}  // namespace quorlane
