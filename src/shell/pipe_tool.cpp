/*
 * Runs the pipe editor on the workbench's path and turns that path into a mesh. A drawing pass
 * fills the frame with its pick image and declares its contents to be vertices; press and release
 * then read that image, so a pass has to come before them. The drag lives in gestures.pipePoint
 * from press to release, and an empty value means that no point is held. Building the tube reads
 * the curve stored in the path and replaces the current mesh.
 */
#include "shell/pipe_tool.h"

#include <optional>
#include <utility>

#include "edit/pipe_editor.h"
#include "edit/pipe_mesh.h"
#include "meshops/prepare_object.h"
#include "shell/actions.h"

namespace quorlane {

namespace {

// The button's option number is taken directly as the enum value, so the order of the options and
// the enumerators must agree.
LpBezBspOption pathKind(const Workbench& b) {
    return static_cast<LpBezBspOption>(b.buttons.current(ButtonId::LpBezBsp));
}

}  // namespace

bool pipeEditing(const Workbench& bench) {
    return bench.buttons.current(ButtonId::LongPipe) == kPipeEdit;
}

void longPipeAction(ShellContext& ctx) {
    Workbench& b = ctx.bench;
    switch (b.buttons.current(ButtonId::LongPipe)) {
        case kPipeEdit:
            // Changes the control points in place. The current mesh and the history are left
            // alone.
            fitToUnitBox(b.pipe.controlPoints.data(), b.pipe.controlPointCount());
            break;
        case kPipeCalc:
            buildPipeObject(ctx);
            break;
        default: {
            // The step is taken before the load replaces the object and is pushed only when the
            // load succeeds, so a failed load adds nothing to the history.
            std::optional<HistoryStep> before = takeStep("Long pipe", b.historyTarget(), {});
            if (loadCurrentObject(ctx)) b.history.push(std::move(before));
            break;
        }
    }
}

void buildPipeObject(ShellContext& ctx) {
    Workbench& b = ctx.bench;
    PipePath& path = b.pipe;
    const std::uint32_t rings = pipeRingCount(pathKind(b), path.segments, path.quality);
    // Must come before allocateMesh(), which replaces the arrays the step is to bring back. It is
    // pushed only once the arrays are there; on failure the function leaves with the history
    // unchanged.
    std::optional<HistoryStep> before = takeStep("Long pipe", b.historyTarget(), {});
    if (!allocateMesh(b.mesh, kPipeMeshRoom, kPipeMeshRoom, false, ctx.feedback)) return;
    b.history.push(std::move(before));
    const std::optional<PipeCounts> counts =
        buildPipeMesh(path.curve.data(), path.curveCount, rings, kPipeRingSize, kPipeRadius,
                      b.mesh.positions.data(), kPipeMeshRoom, b.mesh.faces.data(), kPipeMeshRoom);
    // The arrays have fixed room, and the counts say how much of it is used. When no tube comes
    // back both are 0, and the empty mesh is still prepared as the current object.
    b.mesh.vertexCount = counts ? counts->vertices : 0;
    b.mesh.faceCount = counts ? counts->faces : 0;
    b.mesh.mergedVertexCount = 0;
    prepareCurrentObject(ctx, true);
}

void pipeSegmentsAction(Workbench& bench) {
    placePipeControlPoints(bench.pipe,
                           pipeSegmentsForOption(bench.buttons.current(ButtonId::LpSegsCn)));
}

void pipeQualityAction(Workbench& bench) {
    // Stores the number only; the control points and the curve are not touched here.
    bench.pipe.quality = pipeQualityForOption(bench.buttons.current(ButtonId::LpQuality));
}

void drawPipeEditorPass(Workbench& b) {
    const PipeEditorView view{b.angles, b.zoomScale, b.view.centreX, b.view.centreY};
    // The preview is built from the drag and the points as they stand; the path itself changes on
    // release.
    const EditPreview preview = editPreview(b.gestures.pipePoint, pipeEditPoints(b.pipe));
    drawPipeEditorFrame(b.pipe, pathKind(b), view, preview, b.frame, b.viewMatrices);
    // Tells the next press and release how to read the numbers in the pick image just drawn.
    b.pickContents = PickContents::Vertices;
}

void pressPipePoint(Workbench& b, Point16 press) {
    // Replaces any earlier drag. When it yields no drag, the moves and the release that follow do
    // nothing.
    b.gestures.pipePoint =
        beginEditDrag(press, b.frame.pick.data(), b.frame.w, b.frame.h, b.pickContents);
}

void movePipePoint(Workbench& b, Point16 viewPoint) {
    if (b.gestures.pipePoint)
        moveEditDrag(*b.gestures.pipePoint, viewPoint, b.view.dragLow, b.view.dragHigh);
}

void releasePipePoint(Workbench& b, Point16 viewPoint) {
    if (!b.gestures.pipePoint) return;
    EditPoints points = pipeEditPoints(b.pipe);
    // Uses the matrices and centre of the editor's view, with a default placement, to carry the
    // release point back to the path.
    const EditView view{b.viewMatrices.scaled, b.view.centreX, b.view.centreY, MergePlacement{}};
    commitEditDrag(*b.gestures.pipePoint, viewPoint, b.frame.pick.data(), b.frame.w, b.frame.h,
                   b.pickContents, points, view);
    // Ends the drag whether or not a point was committed, and only after the commit has read it.
    b.gestures.pipePoint.reset();
}

}  // namespace quorlane
