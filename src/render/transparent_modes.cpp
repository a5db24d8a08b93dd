// Modes 17, 18 and 19: glass, textured glass and weighted transparency. A pre-pass over every
// face (no culling) records the nearest depth of each pixel (17, 18) or its four nearest (19);
// then every face adds its colour to the pixels it covers. Each quadrant worker runs both
// passes for its own quadrant. Corners carry the
// float depth and the view normal (and, textured, the texture coordinates read as unsigned).
#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>

#include "raster/target.h"
#include "render/band_faces.h"
#include "render/mode_routines.h"
#include "render/pixel_lights.h"

namespace quorlane {

namespace {

// Calls visit(face) for the faces of the quadrant's pre-pass: every face in storage order,
// without culling, except those that cannot reach a pixel of the quadrant and those with a
// hidden corner: the faces the task's reach bit marks, or without masks those that pass the
// tests here.
template <typename Visit>
void forEachFaceOverQuadrant(const FrameContext& c, const BandTask& task, Visit visit) {
    const Face* faces = c.mesh.faces.data();
    if (task.faceMaskBit != 0) {
        forEachMarkedFace(c.values.faceMasks.data(), c.mesh.faceCount, reachBitOf(task.faceMaskBit),
                          [&](std::uint32_t f) { visit(faces[f]); });
        return;
    }
    const ScreenPoint* p = c.values.points.data();
    for (std::uint32_t f = 0; f < c.mesh.faceCount; ++f) {
        const Face& face = faces[f];
        if (!reachesQuadrant(p, face, task.band) || hasHiddenCorner(p, face)) continue;
        visit(face);
    }
}

// The rectangle of the screen points with a finite position: their smallest and largest x and
// y; left > right when every point is hidden.
struct PointBox {
    int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
};
// Two points per vector, their x and y in words 0, 1 and 4, 5 (z and the hidden flag in the
// others, which the box does not read): a hidden point counts as the largest point in the
// minimum and as the smallest in the maximum, which leaves both as they are.
PointBox pointBox(const ScreenPoint* p, std::uint32_t count) {
    static_assert(sizeof(ScreenPoint) == 8 && offsetof(ScreenPoint, hidden) == 6);
    const __m128i largest = _mm_set1_epi16(INT16_MAX), smallest = _mm_set1_epi16(INT16_MIN);
    __m128i least = largest, most = smallest;
    auto take = [&](__m128i points) {
        // All ones in the words of a point whose hidden word is 0.
        const __m128i hidden = _mm_shufflehi_epi16(
            _mm_shufflelo_epi16(points, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        const __m128i shown = _mm_cmpeq_epi16(hidden, _mm_setzero_si128());
        least = _mm_min_epi16(
            least, _mm_or_si128(_mm_and_si128(shown, points), _mm_andnot_si128(shown, largest)));
        most = _mm_max_epi16(
            most, _mm_or_si128(_mm_and_si128(shown, points), _mm_andnot_si128(shown, smallest)));
    };
    std::uint32_t v = 0;
    for (; v + 2 <= count; v += 2) take(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + v)));
    if (v < count) {
        // The last point of an odd count in both halves.
        const __m128i last = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + v));
        take(_mm_unpacklo_epi64(last, last));
    }
    least = _mm_min_epi16(least, _mm_shuffle_epi32(least, _MM_SHUFFLE(1, 0, 3, 2)));
    most = _mm_max_epi16(most, _mm_shuffle_epi32(most, _MM_SHUFFLE(1, 0, 3, 2)));
    // The words as the signed values they hold.
    const int left = static_cast<std::int16_t>(_mm_extract_epi16(least, 0));
    const int top = static_cast<std::int16_t>(_mm_extract_epi16(least, 1));
    const int right = static_cast<std::int16_t>(_mm_extract_epi16(most, 0));
    const int bottom = static_cast<std::int16_t>(_mm_extract_epi16(most, 1));
    if (left > right) return PointBox{};
    return PointBox{left, right, top, bottom};
}

// Fills with the cleared depth, `layers` floats per pixel, the pixels of the quadrant that
// faces can reach: the rectangle of the screen points with a finite position, with a row and
// a column of slack around it, within the quadrant, its columns widened to whole groups of
// four entries where the quadrant allows (the fill then stores four at a time). Every pixel
// either pass of the quadrant reads or writes lies there (a face's pixels lie between its
// corner rows and columns, and faces with a hidden corner are not drawn), so the other pixels
// need no clearing: the frame reads them nowhere. A clear of the whole quadrant gives the same
// picture at several times the memory traffic (four layers of a mostly empty view in mode 19).
void clearReachedDepths(const FrameContext& c, const RenderBand& q, int layers) {
    const PointBox box = pointBox(c.values.points.data(), c.mesh.vertexCount);
    if (box.left > box.right) return;
    const int x0 = std::max((box.left - 1) & ~3, q.columnLo());
    const int x1 = std::min((box.right + 2 + 3) & ~3, q.columnHi());
    const int y0 = std::max(box.top, q.drawnRowLo()), y1 = std::min(box.bottom + 1, q.drawnRowHi());
    if (x0 >= x1) return;
    auto* depth = reinterpret_cast<std::uint32_t*>(c.frame.depth.data());
    const std::uint32_t clear = std::bit_cast<std::uint32_t>(kFloatDepthClear);
    const auto count = static_cast<std::size_t>(x1 - x0) * layers;
    for (int y = y0; y < y1; ++y) {
        const std::size_t first = (static_cast<std::size_t>(y) * c.frame.w + x0) * layers;
        fillDwords(depth + first, count, clear);
    }
}

// The pre-pass of the quadrant, after the clear of the pixels it can reach: each pixel of the
// quadrant gets the depth the pass over the whole view gives it. A worker's main pass reads
// the depths of its own quadrant only, so it needs no other worker's pre-pass, and the result
// is that of one pass over the view before any main pass.
template <typename Draw>
void drawPrePass(const FrameContext& c, const BandTask& task, int layers, Draw draw) {
    clearReachedDepths(c, task.band, layers);
    const auto corner = depthCorner(c);
    forEachFaceOverQuadrant(c, task, [&](const Face& face) {
        draw(corner(face.v[0]), corner(face.v[1]), corner(face.v[2]));
    });
}

void drawFrontDepths(const FrameContext& c, const BandTask& task) {
    auto* depth = reinterpret_cast<float*>(c.frame.depth.data());
    const RenderBand& q = task.band;
    drawPrePass(
        c, task, 1,
        [&](const FloatDepthCorner& a, const FloatDepthCorner& b, const FloatDepthCorner& d) {
            drawFrontDepthTriangle(a, b, d, depth, c.frame.w, c.frame.h, q);
        });
}

void drawDepthLayers(const FrameContext& c, const BandTask& task) {
    auto* layers = reinterpret_cast<float*>(c.frame.depth.data());
    const RenderBand& q = task.band;
    drawPrePass(
        c, task, kDepthLayers,
        [&](const FloatDepthCorner& a, const FloatDepthCorner& b, const FloatDepthCorner& d) {
            drawDepthLayersTriangle(a, b, d, layers, c.frame.w, c.frame.h, q);
        });
}

// The main pass of the quadrant: every face that can reach it drawn by the family's batch, so
// that the pixels of consecutive faces share their groups of four.
template <TransparentFamily Family, typename MakeCorner>
void addFaces(const FrameContext& c, const BandTask& task, MakeCorner makeCorner) {
    const float* table = pixelLightTable(c);
    if (table == nullptr) return;
    const PhongLightLanes lights(table);
    TransparentBatch<Family> batch(c.maps.texture.data(), lights, floatDepthTarget(c), task.band);
    forEachLitTriangleInQuadrant(c, task, makeCorner,
                                 [&](const auto& a, const auto& b, const auto& d, const auto&,
                                     const FloatDepthTarget&) { batch.draw(a, b, d); });
}

}  // namespace

void drawGlassFaces(const FrameContext& c, const BandTask& task) {
    drawFrontDepths(c, task);
    addFaces<TransparentFamily::Glass>(c, task, phongCorner);
}

void drawGlassTexturedFaces(const FrameContext& c, const BandTask& task) {
    drawFrontDepths(c, task);
    addFaces<TransparentFamily::TexturedGlass>(c, task, phongTexturedCorner);
}

void drawWeightedFaces(const FrameContext& c, const BandTask& task) {
    drawDepthLayers(c, task);
    addFaces<TransparentFamily::Weighted>(c, task, phongTexturedCorner);
}

}  // namespace quorlane
