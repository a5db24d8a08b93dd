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
// The 36-character name of the current shading mode at (10, 10), black on white.
void writeModeName(ShellContext& ctx);
// A note of what an action did ("Wrote object.asc and object.3ds."), in the status strip to
// the right of the mode name, until the strip is next wiped or written. Told to the platform
// as a progress message, so headless runs print it.
void showNote(ShellContext& ctx, const std::string& text);
// Where the note stands in the client area.
int noteX();

}  // namespace quorlane
