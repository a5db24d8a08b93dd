#include "render/frame_renderer.h"

#include "raster/raster.h"
#include "render/area_overlay.h"
#include "render/dispatch.h"
#include "render/motion_blur.h"
#include "render/normal_overlay.h"
#include "render/processor_binding.h"

namespace quorlane {

namespace {

// Step 4: task k of the pair runs on worker k, kept on processor k while it works.
void runTransformPair(const FrameContext& c) {
    c.workers.run(2, [&](int k) {
        const ScopedProcessorBinding binding(k);
        if (k == 0) {
            transformVertices(c.mesh, c.matrices, c.zoomScale, c.placement);
        } else {
            rotateNormals(c.mesh, c.matrices.rotation);
        }
    });
}

// Step 8. False when the values cannot be had; the frame then draws no object.
bool computeValues(const FrameContext& c, const ShadingModeRow& row) {
    if (row.values == kNoValues) return true;
    if (!c.values.reserve(c.mesh, row.values)) return false;
    c.workers.run(kValueShares, [&](int share) {
        computeFrameValues(c.mesh, c.maps.light.data(), row.values, c.values, share);
    });
    return true;
}

void drawNormalOverlay(const FrameContext& c) {
    switch (c.buttons.current(ButtonId::DrawNorm)) {
        case kNormalsFace:
            drawFaceNormals(c.mesh, c.frame);
            break;
        case kNormalsVertex:
            drawVertexNormals(c.mesh, c.frame);
            break;
        default:
            break;
    }
}

}  // namespace

void clearFrame(const FrameContext& c, const ShadingModeRow& row) {
    FrameBuffers& frame = c.frame;
    const std::size_t pixels = static_cast<std::size_t>(frame.w) * frame.h;
    if (c.buttons.isOn(ButtonId::MotBlur)) {
        motionBlurPass(frame.view.data(), frame.w, frame.h);
    } else {
        fillDwords(frame.view.data(), pixels, row.background);
    }
    const std::uint32_t depthClear = row.depthClearBits();
    fillDwords(frame.depth.data(), pixels * static_cast<std::size_t>(row.depthLayers), depthClear);
    if (row.clearsDepth2) fillDwords(frame.depth2.data(), pixels, depthClear);
}

void renderFrame(const FrameContext& c) {
    const ShadingModeRow& row = shadingModeRow(c.mode());
    clearFrame(c, row);
    c.matrices.rotation = buildViewRotation(c.angles);
    runTransformPair(c);
    if (row.beforeAdjust != nullptr) row.beforeAdjust(c);
    adjustScreenPositions(c.mesh, c.centreX, c.centreY, c.placement);
    if (row.setUp != nullptr) row.setUp(c);
    if (computeValues(c, row)) dispatchBands(c, row);
    drawNormalOverlay(c);
    // The Bezier control-point overlay follows here once the Bezier surface objects exist.
    if (c.buttons.isOn(ButtonId::SetTArea)) drawTriangulationAreaOverlay(c.frame, c.area);
}

}  // namespace quorlane
