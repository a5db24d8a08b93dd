/*
 * Draws numbered square markers into the view and writes each number into the same cells of the
 * pick buffer, so that a pixel can be traced back to its element. All drawing goes through
 * drawMarkerWithin, and drawnCentre decides both there and in markerCovers, which keeps the hit
 * test in step with the pixels. drawEditMarkers clears the pick buffer itself; drawMarker and
 * drawPointMarkers only add to it, so their caller clears it first when older numbers must go.
 */
#include "edit/markers.h"

#include <algorithm>
#include <optional>

#include "render/frame_values.h"

namespace quorlane {

namespace {

struct MarkerTarget {
    std::uint32_t* view;
    std::int32_t* pick;
    int w, h;
};

struct MarkerCentre {
    std::int32_t x, y;
};

// The rounded centre of a marker when low < x < w - 4 and low < y < h - 4; every rule of
// the editors is of this shape. A centre that is not finite rounds to INT32_MIN and is never
// drawn.
std::optional<MarkerCentre> drawnCentre(const Vector3& centre, int low, int w, int h) {
    const std::int32_t x = roundToInt(centre.x), y = roundToInt(centre.y);
    // These bounds spare the drawing any clipping. With w = 100 the largest x is 95, whose square
    // spans columns 92 to 97; with low = 3 the smallest is 4, spanning 1 to 6.
    if (!(x > low && x < w - 4 && y > low && y < h - 4)) return std::nullopt;
    return MarkerCentre{x, y};
}

// Draws the marker of `number` where drawnCentre places it.
void drawMarkerWithin(const MarkerTarget& t, const Vector3& centre, int low, std::int32_t number) {
    const std::optional<MarkerCentre> c = drawnCentre(centre, low, t.w, t.h);
    if (!c) return;
    for (int row = c->y - 3; row <= c->y + 2; ++row) {
        const std::size_t first = static_cast<std::size_t>(row) * t.w + (c->x - 3);
        std::fill_n(t.view + first, 6, kMarkerColour);
        std::fill_n(t.pick + first, 6, number);
    }
}

// The corners are screen positions, so the marker follows a face displaced by the preview. The
// face's indices are used unchecked and must lie within screenPositions.
Vector3 faceCentre(const Mesh& mesh, const Face& f) {
    const Vector3 &a = mesh.screenPositions[f.v[0]], &b = mesh.screenPositions[f.v[1]],
                  &c = mesh.screenPositions[f.v[2]];
    return {(a.x + b.x + c.x) / 3.0f, (a.y + b.y + c.y) / 3.0f, (a.z + b.z + c.z) / 3.0f};
}

Vector3 edgeCentre(const Mesh& mesh, const Edge& e) {
    const Vector3 &a = mesh.screenPositions[e.a], &b = mesh.screenPositions[e.b];
    return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
}

// The exclusive lower bounds of the rules: 4 <= x is 3 < x.
constexpr int kPointLow = 3, kVertexLow = 4, kEdgeLow = 5;

}  // namespace

void drawMarker(int width, int height, std::uint32_t* image, std::int32_t* pick,
                const Vector3& centre, int low, std::int32_t number) {
    drawMarkerWithin({image, pick, width, height}, centre, low, number);
}

// Looks at this marker alone: a pixel counts as covered even where a later marker was drawn over
// it.
bool markerCovers(int width, int height, const Vector3& centre, int low, int x, int y) {
    const std::optional<MarkerCentre> c = drawnCentre(centre, low, width, height);
    return c && x >= c->x - 3 && x <= c->x + 2 && y >= c->y - 3 && y <= c->y + 2;
}

void drawPointMarkers(int width, int height, std::uint32_t n, std::uint32_t* image,
                      const Vector3* positions, std::int32_t* pick) {
    const MarkerTarget t{image, pick, width, height};
    for (std::uint32_t i = 0; i < n; ++i)
        drawMarkerWithin(t, positions[i], kPointLow, static_cast<std::int32_t>(i));
}

PickContents drawEditMarkers(const Mesh& mesh, EditMeshOption mode, FrameBuffers& frame) {
    if (mode == kEditOff) return PickContents::Nothing;
    const MarkerTarget t{frame.view.data(), frame.pick.data(), frame.w, frame.h};
    // Cleared before any marker is drawn, since markers write only their own cells and numbers
    // from an older frame would stay pickable everywhere else.
    std::fill_n(t.pick, static_cast<std::size_t>(frame.w) * frame.h, kNoMarker);
    switch (mode) {
        case kEditVertex:
            for (std::uint32_t v = 0; v < mesh.vertexCount; ++v)
                drawMarkerWithin(t, mesh.screenPositions[v], kVertexLow,
                                 static_cast<std::int32_t>(v));
            return PickContents::Vertices;
        case kEditFace:
            for (std::uint32_t f = 0; f < mesh.faceCount; ++f)
                drawMarkerWithin(t, faceCentre(mesh, mesh.faces[f]), kVertexLow,
                                 static_cast<std::int32_t>(f));
            return PickContents::Faces;
        default:
            for (std::uint32_t e = 0; e < mesh.edgeCount; ++e)
                drawMarkerWithin(t, edgeCentre(mesh, mesh.edges[e]), kEdgeLow,
                                 static_cast<std::int32_t>(e));
            return PickContents::Edges;
    }
}

}  // namespace quorlane
