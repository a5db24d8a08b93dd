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
// Makes `text` the status strip's note, shows it and tells the platform; every frame shows it
// again, until a progress message takes the strip (ShellFeedback clears it then).
void showStatusNote(ShellContext& ctx, std::string text);
// Shows the note beside the mode name, when there is one.
void presentStatusNote(ShellContext& ctx);

}  // namespace quorlane
