/*
 * Connects the surface buttons to the mesh operations. The two mesh actions give runMeshAction a
 * callback that edits the workbench's mesh, while the two setting actions only store a value in
 * bench.displacement, which the next displacement reads.
 */
#include "shell/surface_actions.h"

#include "meshops/displace.h"
#include "meshops/triangulation_chain.h"
#include "shell/actions.h"

namespace quorlane {

namespace {

bool frontOnly(const Workbench& b) {
    return b.buttons.current(ButtonId::TdWhPos) == kPosition;
}

// What the split test reads of the last frame: S, the view centre, the area and "posi".
TriangulationView triangulationView(const Workbench& b) {
    return {b.viewMatrices.scaled,
            b.view.centreX,
            b.view.centreY,
            b.area.x1,
            b.area.y1,
            b.area.x2,
            b.area.y2,
            frontOnly(b)};
}

}  // namespace

void triangulateAction(ShellContext& ctx) {
    Workbench& b = ctx.bench;
    const TriangulationView view = triangulationView(b);
    const auto mapping = static_cast<TexMappOption>(b.buttons.current(ButtonId::TexMapp));
    // The callback captures `view` and `mapping` by reference, so it must run before this function
    // returns. Its result is that of the chain, so a failure there reaches runMeshAction.
    runMeshAction(ctx, "do triang.", true, [&](Feedback& feedback) {
        return triangulationChain(b.mesh, view, mapping, b.workers, feedback);
    });
}

void displaceAction(ShellContext& ctx) {
    Workbench& b = ctx.bench;
    runMeshAction(ctx, "do displ.", false, [&](Feedback& feedback) {
        displaceVertices(b.mesh, b.maps.texture.data(), b.displacement, frontOnly(b), feedback);
        // displaceVertices gives no result to pass on, so the callback reports success.
        return true;
    });
}

void setDisplacementColourAction(Workbench& bench) {
    bench.displacement.keyColour = displacementKeyColour(bench.buttons.current(ButtonId::SetTCol));
}

void setDisplacementFactorAction(Workbench& bench) {
    bench.displacement.divisor = displacementDivisor(bench.buttons.current(ButtonId::DspFactor));
}

}  // namespace quorlane
