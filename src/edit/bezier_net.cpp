/*
 * Carries Bezier control points from object space to the screen, draws them as a net of lines and
 * numbered markers, and turns a mouse drag back into a new control point. placeControlNetOnScreen
 * fills the screen array that drawing, picking and dragging all read, so it has to run first. The
 * drag needs the same matrix and centre, because it undoes that placement. Drawing leaves colours
 * in the view and point numbers in the pick buffer, and pickControlPoint reads both back.
 */
#include "edit/bezier_net.h"

#include <algorithm>

#include "core/kernels.h"
#include "edit/markers.h"
#include "raster/raster.h"
#include "render/frame_values.h"

namespace quorlane {

namespace {

constexpr int kPatchSide = 4;

// The screen point of control point n as the net draws it: the held one displaced.
Vector3 shownPoint(const std::vector<Vector3>& screen, std::uint32_t n,
                   const std::optional<ControlPointOffset>& held) {
    // Works on a copy: the stored screen point keeps its undragged place, so the offset, measured
    // from the press, is never added twice.
    Vector3 p = screen[n];
    if (held && held->point == n) {
        p.x += held->dx;
        p.y += held->dy;
    }
    return p;
}

void drawNetLine(const Vector3& a, const Vector3& b, FrameBuffers& frame) {
    const std::int32_t x0 = roundToInt(a.x), y0 = roundToInt(a.y);
    const std::int32_t x1 = roundToInt(b.x), y1 = roundToInt(b.y);
    // Column 0 and row 0 count as outside: with w = 640, x may run from 1 to 639. A line with
    // either end outside is dropped whole, not clipped.
    const auto inside = [&](std::int32_t x, std::int32_t y) {
        return x > 0 && x <= frame.w - 1 && y > 0 && y <= frame.h - 1;
    };
    if (inside(x0, y0) && inside(x1, y1))
        drawSimpleLine(x0, y0, x1, y1, kControlNetColour, frame.view.data(), frame.w);
}

// Both sizes are tested because the screen array has a slack entry: with 10 control points it
// holds 11, so n = 10 passes the second test and only the first rejects it.
bool hasPoint(const BezierDataSet& set, const std::vector<Vector3>& screen, std::uint32_t n) {
    return n < set.controlPoints.size() && n < screen.size();
}

}  // namespace

void placeControlNetOnScreen(const BezierDataSet& set, const Mat3& scaled, int centreX, int centreY,
                             std::vector<Vector3>& screen) {
    const std::size_t n = set.controlPoints.size();
    screen.resize(n + 1);
    transformVector3Array(scaled, set.controlPoints.data(), screen.data(), n);
    for (std::size_t i = 0; i < n; ++i) {
        screen[i].x += static_cast<float>(centreX);
        screen[i].y += static_cast<float>(centreY);
    }
}

void drawBezierControlNet(const BezierDataSet& set, const std::vector<Vector3>& screen,
                          const std::optional<ControlPointOffset>& held, bool clearPick,
                          FrameBuffers& frame) {
    const std::size_t cells = static_cast<std::size_t>(frame.w) * frame.h;
    if (clearPick) std::fill_n(frame.pick.data(), cells, kNoMarker);
    const std::size_t patches = set.patchCount();
    const auto point = [&](std::size_t patch, int r, int c) {
        const std::uint16_t n = set.patches[patch * 16 + r * kPatchSide + c];
        return hasPoint(set, screen, n) ? std::optional<Vector3>(shownPoint(screen, n, held))
                                        : std::nullopt;
    };
    for (std::size_t p = 0; p < patches; ++p) {
        for (int r = 0; r < kPatchSide; ++r) {
            for (int c = 0; c + 1 < kPatchSide; ++c) {
                // r is the row of the first line and the column of the second: r = 1, c = 2 joins
                // (1,2) to (1,3) and (2,1) to (3,1).
                const auto a = point(p, r, c), b = point(p, r, c + 1);
                if (a && b) drawNetLine(*a, *b, frame);
                const auto d = point(p, c, r), e = point(p, c + 1, r);
                if (d && e) drawNetLine(*d, *e, frame);
            }
        }
    }
    // Markers follow the lines of all patches, since a line drawn over a marker would replace the
    // colour pickControlPoint looks for.
    for (std::size_t i = 0; i < patches * 16; ++i) {
        const std::uint16_t n = set.patches[i];
        if (!hasPoint(set, screen, n)) continue;
        drawMarker(frame.w, frame.h, frame.view.data(), frame.pick.data(),
                   shownPoint(screen, n, held), kControlMarkerLow, n);
    }
}

std::optional<std::uint32_t> pickControlPoint(const BezierDataSet& set,
                                              const std::vector<Vector3>& screen,
                                              const FrameBuffers& frame, int x, int y) {
    if (x < 0 || x >= frame.w || y < 0 || y >= frame.h) return std::nullopt;
    const std::size_t cell = static_cast<std::size_t>(y) * frame.w + x;
    if (frame.view[cell] != kMarkerColour) return std::nullopt;
    const std::int32_t n = frame.pick[cell];
    if (n < 0 || !hasPoint(set, screen, static_cast<std::uint32_t>(n))) return std::nullopt;
    if (!markerCovers(frame.w, frame.h, screen[n], kControlMarkerLow, x, y)) return std::nullopt;
    return static_cast<std::uint32_t>(n);
}

std::optional<Vector3> draggedControlPointPosition(const std::vector<Vector3>& screen,
                                                   const ControlPointOffset& held,
                                                   const Mat3& scaled, int centreX, int centreY) {
    if (held.point >= screen.size()) return std::nullopt;
    const std::optional<Mat3> inverse = invertMatrix3(scaled);
    if (!inverse) return std::nullopt;
    const Vector3& sp = screen[held.point];
    // Undoes the centre shift before the inverse is applied: with centre x 320, a point at 400 and
    // dx = 15, x becomes 95. z passes through as placed, which keeps the depth.
    const Vector3 moved{sp.x - static_cast<float>(centreX) + held.dx,
                        sp.y - static_cast<float>(centreY) + held.dy, sp.z};
    Vector3 object;
    transformVector3Array(*inverse, &moved, &object, 1);
    return object;
}

bool commitControlPointDrag(BezierDataSet& set, const std::vector<Vector3>& screen,
                            const ControlPointOffset& held, const Mat3& scaled, int centreX,
                            int centreY) {
    if (!hasPoint(set, screen, held.point)) return false;
    const std::optional<Vector3> position =
        draggedControlPointPosition(screen, held, scaled, centreX, centreY);
    if (!position) return false;
    // Patches refer to points by number, so this one write moves the point in every patch that
    // shares it.
    set.controlPoints[held.point] = *position;
    return true;
}

}  // namespace quorlane
