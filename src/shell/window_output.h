// Putting the workbench's images into the window.
#pragma once

#include "shell/shell_context.h"

namespace quorlane {

void presentView(ShellContext& ctx);
void presentPanel(ShellContext& ctx);
// drawPanel and present it.
void redrawPanel(ShellContext& ctx);
// Draws the statistics image and presents it below the panel.
void drawStatistics(ShellContext& ctx);
// Redraws the SideArea with the placement handles and shows it at the lower right.
void showPlacementArea(ShellContext& ctx);
// The 36-character name of the current shading mode at (10, 10), black on white.
void writeModeName(ShellContext& ctx);

}  // namespace quorlane
