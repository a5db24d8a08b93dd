#include "shell/mesh_edit.h"

#include <optional>
#include <utility>

#include "edit/edit_drag.h"
#include "edit/markers.h"

namespace quorlane {

void drawEditOverlays(Workbench& b) {
    // While "Long pipe" is on "edit" the pipe editor's frame stands in for the object's and
    // this is not called: its control points are the markers then, numbered as vertices,
    // whatever "edit mesh." shows (shell/pipe_tool.h).
    const auto mode = static_cast<EditMeshOption>(b.buttons.current(ButtonId::EditMesh));
    b.pickContents = drawEditMarkers(b.mesh, mode, b.frame);
}

EditPreview meshEditPreview(Workbench& b) {
    return editPreview(b.gestures.meshEdit, editPointsOf(b.mesh));
}

void releaseMeshEdit(Workbench& b, Point16 viewPoint) {
    if (!b.gestures.meshEdit) return;
    EditPoints points = editPointsOf(b.mesh);
    const EditView view{b.viewMatrices.scaled, b.view.centreX, b.view.centreY, b.placement};
    std::optional<HistoryStep> before = takeStep("edit mesh.", b.historyTarget(), {});
    if (commitEditDrag(*b.gestures.meshEdit, viewPoint, b.frame.pick.data(), b.frame.w, b.frame.h,
                       b.pickContents, points, view)) {
        b.history.push(std::move(before));
    }
    b.gestures.meshEdit.reset();
}

}  // namespace quorlane
