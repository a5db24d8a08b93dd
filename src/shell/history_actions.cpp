#include "shell/history_actions.h"

#include <optional>
#include <string>

#include "shell/window_output.h"

namespace quorlane {

namespace {

// The step's change undone or done again. A held mesh-edit or control-point drag names its
// element by a number in the arrays the step may just have swapped, so it ends here, and the
// step its press took goes with it.
void moveThroughHistory(ShellContext& ctx, bool undo) {
    Workbench& b = ctx.bench;
    b.gestures.meshEdit.reset();
    b.gestures.controlPoint.reset();
    b.dragStep.reset();
    const std::optional<std::string> name =
        undo ? b.history.undo(b.historyTarget()) : b.history.redo(b.historyTarget());
    if (!name) {
        showStatusNote(ctx, undo ? "Nothing to undo." : "Nothing to redo.");
        return;
    }
    showStatusNote(ctx, (undo ? "Undo: " : "Redo: ") + *name);
}

}  // namespace

void undoAction(ShellContext& ctx) {
    moveThroughHistory(ctx, true);
}

void redoAction(ShellContext& ctx) {
    moveThroughHistory(ctx, false);
}

}  // namespace quorlane
