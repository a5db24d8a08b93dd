#include "render/frame_renderer.h"

#include "core/processor_binding.h"
#include "raster/raster.h"
#include "render/area_overlay.h"
#include "render/dispatch.h"
#include "render/face_masks.h"
#include "render/frame_clear.h"
#include "render/motion_blur.h"
#include "render/normal_overlay.h"

namespace quorlane {

namespace {

// Step 4: task k of the pair runs on worker k, kept on processor k while it works.
void runTransformPair(const FrameContext& c) {
    c.workers.run(2, [&](int k) {
        const ScopedProcessorBinding binding(k);
        if (k == 0) {
            c.values.nonFiniteVertices =
                transformVertices(c.mesh, c.matrices, c.zoomScale, c.placement);
        } else {
            rotateNormals(c.mesh, c.matrices.rotation);
        }
    });
}

// Step 8, with the room of the face masks the bands walk. False when the arrays cannot grow
// for a mesh that got larger; the frame then draws no object.
bool computeValues(const FrameContext& c, const ShadingModeRow& row) {
    if (row.values == kNoValues) return true;
    if (!c.values.reserve(c.mesh, row.values, walksFaceMasks(row))) return false;
    c.workers.run(kShareCount, [&](int share) {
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

// Step 1: with "mot. blur" on, the previous frames fade instead of being cleared.
void blurPreviousFrames(const FrameContext& c) {
    if (c.buttons.isOn(ButtonId::MotBlur)) {
        motionBlurPass(c.frame.view.data(), c.frame.w, c.frame.h);
    }
}

// Step 2 on the workers: the depth, and without motion blur the colour too.
void clearView(const FrameContext& c, const ShadingModeRow& row) {
    FrameBuffers& frame = c.frame;
    const bool blur = c.buttons.isOn(ButtonId::MotBlur);
    if (row.layout != WorkerLayout::Halves && row.layout != WorkerLayout::Quadrants) {
        // The workers clear a part of the rows each: the same fill, in a fraction of the time.
        forEachViewRowPart(c, [&](const RenderBand& rows) { clearBand(frame, row, rows, !blur); });
        return;
    }
    // The band workers clear their own rows (or quadrants), so that the draw finds them in its
    // own cache rather than in the cache of the thread that cleared them. The fill is the same.
    c.workers.run(bandCount(row.layout),
                  [&](int k) { clearBand(frame, row, frameBand(c, row, k), !blur); });
}

}  // namespace

void clearFrame(const FrameContext& c, const ShadingModeRow& row) {
    blurPreviousFrames(c);
    clearView(c, row);
}

bool renderFrame(const FrameContext& c) {
    const ShadingModeRow& row = shadingModeRow(c.mode());
    // Where the band tasks clear their own rows, only the motion-blur pass runs here; the clear
    // happens here after all when the frame draws no triangles.
    const bool tasksClear = tasksClearRows(row);
    blurPreviousFrames(c);
    if (!tasksClear) clearView(c, row);
    c.values.memoryShort = false;
    c.matrices.rotation = buildViewRotation(c.angles);
    runTransformPair(c);
    if (row.beforeAdjust != nullptr) row.beforeAdjust(c);
    adjustScreenPositions(c.mesh, c.centreX, c.centreY, c.placement, c.editPreview);
    // The set-up passes read the frame values too (the rounded screen points).
    const bool haveValues = computeValues(c, row);
    if (haveValues) {
        if (row.setUp != nullptr) row.setUp(c);
        dispatchBands(c, row, tasksClear);
    } else if (tasksClear) {
        clearBand(c.frame, row, RenderBand(0, c.frame.h, 0, c.frame.w),
                  !c.buttons.isOn(ButtonId::MotBlur));
    }
    drawNormalOverlay(c);
    // The Bezier control net is drawn by the caller after the frame (edit/bezier_net.h).
    if (c.buttons.isOn(ButtonId::SetTArea)) drawTriangulationAreaOverlay(c.frame, c.area);
    return haveValues && !c.values.memoryShort;
}

}  // namespace quorlane
