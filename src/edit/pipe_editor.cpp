/*
 * Draws one frame of the pipe path and leaves its screen points ready for picking. The control
 * points are placed and displaced by the preview before the curve is evaluated from them, so the
 * curve follows a drag at once. Painting goes from curve dots to polygon lines to markers, each
 * over the one before. The screen control points stay in the path, where pipeEditPoints hands them
 * to the drag code for the commit.
 */
#include "edit/pipe_editor.h"

#include <algorithm>

#include "core/kernels.h"
#include "edit/markers.h"
#include "raster/raster.h"
#include "render/frame_values.h"

namespace quorlane {

namespace {

struct PixelPoint {
    std::int32_t x, y;
};

PixelPoint rounded(const Vector3& p) {
    return {roundToInt(p.x), roundToInt(p.y)};
}

bool inside(PixelPoint p, int w, int h) {
    return p.x >= 0 && p.x < w && p.y >= 0 && p.y < h;
}

void placeOnScreen(PipePath& path, const Mat3& scaled, const PipeEditorView& view,
                   const EditPreview& preview) {
    const std::uint32_t n = path.controlPointCount();
    Vector3* screen = path.screenControlPoints.data();
    transformVector3Array(scaled, path.controlPoints.data(), screen, n);
    for (std::uint32_t i = 0; i < n; ++i) {
        screen[i].x += static_cast<float>(view.centreX);
        screen[i].y += static_cast<float>(view.centreY);
    }
    for (std::uint32_t k = 0; k < preview.vertices.count; ++k) {
        const std::uint32_t v = preview.vertices.index[k];
        // An index past the control points is skipped, which keeps the writes inside the n placed
        // points.
        if (v >= n) continue;
        screen[v].x += preview.dx;
        screen[v].y += preview.dy;
    }
}

}  // namespace

// mergedVertexCount stays 0, so a commit takes every control point through the main matrix and the
// view centre.
EditPoints pipeEditPoints(PipePath& path) {
    EditPoints points;
    points.positions = path.controlPoints.data();
    points.screenPositions = path.screenControlPoints.data();
    points.vertexCount = path.controlPointCount();
    return points;
}

void drawPipeEditorFrame(PipePath& path, LpBezBspOption kind, const PipeEditorView& view,
                         const EditPreview& preview, FrameBuffers& frame, ViewMatrices& matrices) {
    matrices.rotation = buildViewRotation(view.angles);
    matrices.scaled = scaledViewMatrix(matrices.rotation, view.zoomScale);
    placeOnScreen(path, matrices.scaled, view, preview);
    path.curveCount = evaluatePipeCurve(path.quality, pipeCurveSegments(kind, path.segments),
                                        path.screenControlPoints.data(), kind, path.curve.data(),
                                        PipePath::kCurveCapacity);

    const int w = frame.w, h = frame.h;
    std::uint32_t* view32 = frame.view.data();
    std::fill_n(view32, static_cast<std::size_t>(w) * h, 0u);
    for (std::uint32_t i = 0; i < path.curveCount; ++i) {
        const PixelPoint p = rounded(path.curve[i]);
        if (inside(p, w, h)) view32[static_cast<std::size_t>(p.y) * w + p.x] = kPipeCurveColour;
    }
    // Four points give three lines. The path needs at least one control point, or the unsigned
    // difference wraps.
    const std::uint32_t lines = path.controlPointCount() - 1;
    for (std::uint32_t i = 0; i < lines; ++i) {
        const PixelPoint a = rounded(path.screenControlPoints[i]);
        const PixelPoint b = rounded(path.screenControlPoints[i + 1]);
        // drawSimpleLine is given the width but no height, so both ends are tested here; a line
        // with one end outside is left out whole, not cut.
        if (inside(a, w, h) && inside(b, w, h))
            drawSimpleLine(a.x, a.y, b.x, b.y, kPipePolygonColour, view32, w);
    }
    std::fill_n(frame.pick.data(), static_cast<std::size_t>(w) * h, kNoMarker);
    drawPointMarkers(w, h, path.controlPointCount(), view32, path.screenControlPoints.data(),
                     frame.pick.data());
}

}  // namespace quorlane
