// What the window procedure, the actions and the frame loop work with: the workbench and the
// services of the platform.
#pragma once

#include "model/feedback.h"
#include "platform/platform.h"
#include "shell/file_dialog.h"
#include "shell/workbench.h"

namespace quorlane {

struct ShellContext {
    Workbench& bench;
    Platform& platform;
    OpenFileDialog& dialog;
    Feedback& feedback;
};

}  // namespace quorlane
