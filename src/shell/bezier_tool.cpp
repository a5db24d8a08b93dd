/*
 * Builds the Bezier surface chosen on the panel, draws its control net and carries one
 * control-point drag from press to release. The drawing pass stores the net's screen points in the
 * workbench, and the press picks from them, so picking works on the net as last drawn. Moves
 * rebuild the mesh from the untouched set plus the dragged point; the release alone asks for the
 * set to be changed. The history step taken at the press waits in the workbench until then.
 */
#include "shell/bezier_tool.h"

#include <optional>
#include <utility>

#include "edit/bezier_net.h"
#include "edit/bezier_surface.h"
#include "shell/actions.h"

namespace quorlane {

namespace {

BezierDataSet* currentSet(Workbench& b) {
    return bezierSetFor(b.teaset, static_cast<BezierOption>(b.buttons.current(ButtonId::BezierSr)));
}

TexMappOption texMapping(const Workbench& b) {
    return static_cast<TexMappOption>(b.buttons.current(ButtonId::TexMapp));
}

// Gives the pointer's travel since the press, not its position: a press at (200, 150) now at (212,
// 145) gives (12, -5). Being a difference, it needs no status strip correction. Empty when no drag
// is under way.
std::optional<ControlPointOffset> heldOffset(const Workbench& b) {
    const std::optional<ControlPointDrag>& drag = b.gestures.controlPoint;
    if (!drag) return std::nullopt;
    return ControlPointOffset{drag->point, static_cast<float>(drag->current.x - drag->press.x),
                              static_cast<float>(drag->current.y - drag->press.y)};
}

}  // namespace

void bezierAction(ShellContext& ctx) {
    Workbench& b = ctx.bench;
    BezierDataSet* set = currentSet(b);
    // The build fits the set's control points into the unit box, so the step keeps them too. A
    // build that runs short of memory may still have changed the object: it is a step as well.
    std::optional<HistoryStep> before =
        takeStep("bezier sr.", b.historyTarget(), {.controlPoints = set});
    // Without a set there is no surface to build, so the current object is loaded instead. When
    // that fails, the step taken above is dropped and the history stays as it was.
    if (!set) {
        if (loadCurrentObject(ctx)) b.history.push(std::move(before));
        return;
    }
    buildBezierSurface(*set, b.mesh, texMapping(b), b.workers, ctx.feedback);
    b.history.push(std::move(before));
}

void drawBezierOverlay(Workbench& b) {
    const BezierDataSet* set = currentSet(b);
    if (!set || !b.buttons.isOn(ButtonId::BDerEdit)) return;
    placeControlNetOnScreen(*set, b.viewMatrices.scaled, b.view.centreX, b.view.centreY,
                            b.bezierScreen);
    drawBezierControlNet(*set, b.bezierScreen, heldOffset(b),
                         b.pickContents == PickContents::Nothing, b.frame);
}

bool pressControlPoint(Workbench& b, Point16 client) {
    BezierDataSet* set = currentSet(b);
    if (!set || !b.buttons.isOn(ButtonId::BDerEdit) || b.gestures.controlPoint) return false;
    // Client rows start above the view, so the strip's height comes off y before the test against
    // view points.
    const std::optional<std::uint32_t> point =
        pickControlPoint(*set, b.bezierScreen, b.frame, client.x, client.y - kStatusStripHeight);
    if (!point) return false;
    // Press and current point start equal, so a drag without a move has offset zero.
    b.gestures.controlPoint = ControlPointDrag{*point, client, client};
    // Every move rebuilds the surface: the step is the object and the points before the drag.
    b.dragStep = takeStep("b.der.edit", b.historyTarget(), {.controlPoints = set});
    return true;
}

void moveControlPoint(ShellContext& ctx, Point16 client) {
    Workbench& b = ctx.bench;
    if (!b.gestures.controlPoint) return;
    b.gestures.controlPoint->current = client;
    const BezierDataSet* set = currentSet(b);
    if (!set) return;
    std::optional<DraggedControlPoint> dragged;
    // The drag was checked above, so the optional holds a value here.
    const ControlPointOffset held = *heldOffset(b);
    if (const auto position = draggedControlPointPosition(
            b.bezierScreen, held, b.viewMatrices.scaled, b.view.centreX, b.view.centreY)) {
        dragged = DraggedControlPoint{held.point, *position};
    }
    // When no position came out, `dragged` is empty and the surface is rebuilt from the set's own
    // points.
    rebuildBezierSurface(*set, dragged, b.mesh, texMapping(b), b.workers, ctx.feedback);
}

void releaseControlPoint(Workbench& b) {
    const std::optional<ControlPointOffset> held = heldOffset(b);
    BezierDataSet* set = currentSet(b);
    if (held && set &&
        commitControlPointDrag(*set, b.bezierScreen, *held, b.viewMatrices.scaled, b.view.centreX,
                               b.view.centreY)) {
        // The step enters the history only when the commit reports success; otherwise the reset
        // below discards it.
        b.history.push(std::move(b.dragStep));
    }
    b.dragStep.reset();
    b.gestures.controlPoint.reset();
}

}  // namespace quorlane
