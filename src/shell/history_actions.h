// Undo and redo of the object's changes (Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z). A change becomes a
// step with one call before it: bench.history.record(name, bench.historyTarget(), parts), or
// takeStep before and history.push after for a change that may not take place.
#pragma once

#include "shell/shell_context.h"

namespace quorlane {

// Gives back the object as it was before the newest step and says so in the status strip
// ("Undo: Rm red ver"); "Nothing to undo." when there is no step, the object unchanged.
void undoAction(ShellContext& ctx);
// Does the newest undone step again ("Redo: Rm red ver", or "Nothing to redo.").
void redoAction(ShellContext& ctx);

}  // namespace quorlane
