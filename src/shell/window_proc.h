// The window procedure: turns one input event into button firings, drags and view changes,
// then runs the action of the button that fired.
#pragma once

#include "platform/platform.h"
#include "shell/shell_context.h"

namespace quorlane {

void windowProc(ShellContext& ctx, const Event& event);

}  // namespace quorlane
