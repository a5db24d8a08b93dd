// The action of each button, run after the event that fired it.
#pragma once

#include "shell/shell_context.h"

namespace quorlane {

// Performs the action of pressedButtonId, if any, and resets it to None.
void dispatchAction(ShellContext& ctx);

// Makes the object of the current "cur object" option the current object and prepares it.
void loadCurrentObject(ShellContext& ctx);

// Fits the object into the unit box and rebuilds its normals, texture coordinates and (with
// withEdges) its edge list.
void prepareCurrentObject(ShellContext& ctx, bool withEdges);

}  // namespace quorlane
