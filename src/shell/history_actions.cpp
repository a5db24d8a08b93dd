#include "shell/history_actions.h"

#include <optional>
#include <string>

#include "shell/window_output.h"

namespace quorlane {

namespace {

// The step's change undone or done again. A held control-point drag names a point by its
// number in the set the step may just have swapped, so it ends here.
void moveThroughHistory(ShellContext& ctx, bool undo) {
    Workbench& b = ctx.bench;
    b.gestures.controlPoint.reset();
    const std::optional<std::string> name =
        undo ? b.history.undo(b.historyTarget()) : b.history.redo(b.historyTarget());
    if (!name) {
        showStripNote(ctx, undo ? "Nothing to undo." : "Nothing to redo.");
        return;
    }
    showStripNote(ctx, (undo ? "Undo: " : "Redo: ") + *name);
}

}  // namespace

void undoAction(ShellContext& ctx) {
    moveThroughHistory(ctx, true);
}

void redoAction(ShellContext& ctx) {
    moveThroughHistory(ctx, false);
}

}  // namespace quorlane
