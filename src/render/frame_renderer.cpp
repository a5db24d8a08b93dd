#include "render/frame_renderer.h"

#include <algorithm>
#include <array>
#include <span>

#include "core/share_range.h"
#include "raster/raster.h"
#include "render/area_overlay.h"
#include "render/dispatch.h"
#include "render/face_masks.h"
#include "render/frame_clear.h"
#include "render/motion_blur.h"
#include "render/normal_overlay.h"

namespace quorlane {

namespace {

// The vertices of a share are carried through the transform, the normals, the screen
// adjustments and the vertex values in runs this long, so that each pass finds the run's
// screen positions and normals in the cache where the one before left them.
constexpr std::uint32_t kVertexRun = 2048;

// What the shares of the vertex step do: with transform, the screen positions and the view
// normals (vertex and face); with adjust, the screen adjustments; and the vertex values of the
// set `values` (none for kNoValues).
struct VertexWork {
    bool transform = true;
    bool adjust = true;
    std::uint8_t values = kNoValues;
};

// The vertex step of share `share`: each vertex is transformed, adjusted and valued by itself,
// in the order the whole passes run them, so that the results are those of the passes over all
// vertices one after the other. Returns the vertices put at the stand-in (0 without transform).
std::uint32_t vertexShare(const FrameContext& c, const ScreenMatrices& screen, VertexWork work,
                          int share) {
    Mesh& mesh = c.mesh;
    const ShareRange vertices = shareRange(mesh.vertexCount, share);
    std::uint32_t replaced = 0;
    for (std::uint32_t first = vertices.first; first < vertices.end; first += kVertexRun) {
        const std::uint32_t end = std::min(first + kVertexRun, vertices.end);
        // Without the transform in this step, the count of the whole frame tells whether any
        // point may be hidden.
        bool checkPositions = c.values.nonFiniteVertices > 0;
        if (work.transform) {
            const std::uint32_t run =
                transformVertexRange(mesh, mesh.screenPositions.data(), screen, first, end);
            rotateVertexNormalRange(mesh, c.matrices.rotation, first, end);
            replaced += run;
            checkPositions = run > 0;
        }
        if (work.adjust) {
            adjustVertexRange(mesh, c.centreX, c.centreY, c.placement, c.editPreview, first, end);
        }
        if (work.values != kNoValues) {
            computeVertexValues(mesh, c.maps.light.data(), work.values, c.values, checkPositions,
                                first, end);
        }
    }
    if (work.transform) {
        const ShareRange faces = shareRange(mesh.faceCount, share);
        rotateFaceNormalRange(mesh, c.matrices.rotation, faces.first, faces.end);
    }
    return replaced;
}

// Whether the row's face values (the face light) are made in the face step.
bool hasFaceValues(std::uint8_t values) {
    return (values & kFaceLight) != 0;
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

// Part k (0 .. kShareCount - 1) of the clear of step 2: the depth, and without motion blur the
// colour too. The band workers' layouts clear band k, so that the draw finds its rows in its
// own cache rather than in the cache of the worker that cleared them; the others a part of the
// rows each. The fill is the same either way.
void clearPart(const FrameContext& c, const ShadingModeRow& row, int k) {
    const bool view = !c.buttons.isOn(ButtonId::MotBlur);
    const RenderBand part =
        row.layout == WorkerLayout::Halves || row.layout == WorkerLayout::Quadrants
            ? frameBand(c, row, k)
            : bandRowPart(RenderBand(0, c.frame.h, 0, c.frame.w), k, kShareCount);
    clearBand(c.frame, row, part, view);
}
static_assert(kShareCount == 4 && kHalfParts * 2 == 4,
              "the band layouts have as many bands as the clear has parts");

}  // namespace

void clearFrame(const FrameContext& c, const ShadingModeRow& row) {
    blurPreviousFrames(c);
    c.workers.run(kShareCount, [&](int k) { clearPart(c, row, k); });
}

bool renderFrame(const FrameContext& c) {
    const ShadingModeRow& row = shadingModeRow(c.mode());
    // Where the band tasks clear their own rows, only the motion-blur pass runs first; the
    // clear happens after the transform after all when the frame draws no triangles.
    // Elsewhere the clear shares the first step with the transform.
    const bool tasksClear = tasksClearRows(row);
    blurPreviousFrames(c);
    c.values.memoryShort = false;
    c.matrices.rotation = buildViewRotation(c.angles);
    c.matrices.scaled = scaledViewMatrix(c.matrices.rotation, c.zoomScale);
    const ScreenMatrices screen = screenMatrices(c.matrices.scaled, c.placement);
    // The room of the values and, for the band tasks, of the face masks they walk. Without it
    // the frame draws no object (a mesh that got larger than the memory allows).
    const bool haveValues =
        row.values == kNoValues || c.values.reserve(c.mesh, row.values, walksFaceMasks(row));
    // Steps 2 to 9 in as few groups of the workers as the passes of the frame's own thread
    // allow; each step ends on every worker before the next begins. Without passes of the
    // mode, one group: the vertices (transform, adjustments, vertex values), the faces (face
    // values and masks, which read the values of any vertex) and the band tasks.
    const bool straight = row.beforeAdjust == nullptr && row.setUp == nullptr;
    const std::uint8_t values = haveValues ? row.values : std::uint8_t{kNoValues};
    const bool bands = straight && haveValues && tasksClear;
    FrameTasks tasks;
    if (bands) tasks = frameTasks(c, row);
    std::array<std::uint32_t, kShareCount> replaced{};
    const VertexWork firstWork{true, row.beforeAdjust == nullptr,
                               row.beforeAdjust == nullptr ? values : std::uint8_t{kNoValues}};
    const WorkerPool::Step vertexStep = [&](int share) {
        if (share >= kShareCount) return;
        if (!tasksClear) clearPart(c, row, share);
        replaced[share] = vertexShare(c, screen, firstWork, share);
    };
    const WorkerPool::Step faceStep = [&](int share) {
        if (share >= kShareCount) return;
        const ShareRange faces = shareRange(c.mesh.faceCount, share);
        computeFaceValues(c.mesh, c.maps.light.data(), values, c.values, faces.first, faces.end);
        if (bands) markTaskFaces(c, row, tasks, share);
    };
    const WorkerPool::Step taskStep = [&](int k) { runTask(c, row, tasks, k, true); };
    std::array<const WorkerPool::Step*, 3> steps{&vertexStep};
    std::size_t stepsUsed = 1;
    const bool faceWork = hasFaceValues(values) || (bands && tasks.marked);
    if (row.beforeAdjust == nullptr && faceWork) steps[stepsUsed++] = &faceStep;
    if (bands) steps[stepsUsed++] = &taskStep;
    c.workers.runSteps(bands ? stepCount(tasks) : kShareCount, std::span(steps.data(), stepsUsed));
    c.values.nonFiniteVertices = 0;
    for (std::uint32_t r : replaced) c.values.nonFiniteVertices += r;

    if (row.beforeAdjust != nullptr) {
        row.beforeAdjust(c);
        // The adjustments and the values after the pass, which reads the screen positions
        // before them.
        const VertexWork laterWork{false, true, values};
        const WorkerPool::Step adjustStep = [&](int share) {
            vertexShare(c, screen, laterWork, share);
        };
        const std::array<const WorkerPool::Step*, 2> later{&adjustStep, &faceStep};
        c.workers.runSteps(kShareCount, std::span(later.data(), hasFaceValues(values) ? 2 : 1));
    }
    if (haveValues) {
        if (row.setUp != nullptr) row.setUp(c);
        if (bands) {
            finishTasks(c, row, tasks);
        } else {
            dispatchBands(c, row, tasksClear);
        }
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
