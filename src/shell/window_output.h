// Putting the workbench's images into the window.
#pragma once

#include <string>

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
// Wipes the status strip and writes a short note in it, white on black, right of the mode name
// (where the frame loop does not draw over it), cut to the view's width; the platform is told
// as of a progress message. It stays until the strip is next wiped.
void showStripNote(ShellContext& ctx, const std::string& text);

}  // namespace quorlane
