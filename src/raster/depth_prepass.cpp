// The pre-passes of the transparent modes over the whole view: the nearest depth of every pixel
// (modes 17, 18) or its four nearest depths in ascending order (mode 19). They write depth
// only. Row 0 is never written. A call writes only the pixels of the band it is given (its
// drawn rows and its columns), each with the depth the walk over the whole view gives it, so
// the view can be shared out over workers: every pixel still sees the same faces in the same
// order, and the result is the one a single pass gives.

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>

#include "raster/depth_walk.h"
#include "raster/raster.h"
#include "raster/spans.h"

namespace quorlane {
namespace {

// D = z where z < D (strict), written as a selection so that no branch depends on the depth:
// every visited entry is written, with its own value where z is not nearer.
constexpr auto keepNearest = [](float* d, float z) { *d = z < *d ? z : *d; };

// The four layers D0 <= D1 <= D2 <= D3 of a pixel take z in front of the first layer it is
// nearer than (strict), and the deepest drops out; a z nearer than none changes nothing. Lane k
// becomes max(D(k-1), min(z, Dk)), with D(-1) = -infinity: Dk where z is not nearer than Dk,
// D(k-1) where z is nearer than that too, z between them. The operand order keeps the rule's
// bits where values tie (the minimum gives Dk unless z < Dk, the maximum gives the minimum
// unless D(k-1) is greater), and a z that is not a number leaves the layers as they are (the
// minimum gives Dk). No branch depends on the depths.
constexpr auto insertLayer = [](float* layers, float z) {
    const __m128 stored = _mm_load_ps(layers);
    const __m128 kept = _mm_min_ps(_mm_set1_ps(z), stored);
    // (-infinity, D0, D1, D2): the layers one place deeper.
    const __m128 shifted =
        _mm_or_ps(_mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(stored), 4)),
                  _mm_castsi128_ps(_mm_cvtsi32_si128(static_cast<int>(0xFF800000u))));
    _mm_store_ps(layers, _mm_max_ps(shifted, kept));
};

// One row y of a pre-pass, a row of `rows`: pixel(entries of the pixel, z) for every pixel of
// the row's span in the columns of `rows`; the target holds `entries` floats per pixel.
template <int Entries, typename Pixel>
[[gnu::always_inline]] inline void prePassRow(int y, int x1, float z1, int x2, float z2,
                                              float* target, int width,
                                              const depth_walk::ViewRows& rows, Pixel pixel) {
    float* row = target + static_cast<std::size_t>(y) * width * Entries;
    // The next row of a triangle lies below this one: its layers are asked for now (the one
    // nearest depth of a pixel shares its line with fifteen others and seldom waits).
    if constexpr (Entries > 1) {
        if (y + 1 < rows.end) {
            const int x = std::clamp(std::min(x1, x2), rows.columnLo, rows.columnHi - 1);
            _mm_prefetch(reinterpret_cast<const char*>(row + (width + x) * std::size_t{Entries}),
                         _MM_HINT_T0);
        }
    }
    depth_walk::forEachSpanPixel(
        x1, z1, x2, z2, 0, width,
        [row, &pixel](int x, float z) { pixel(row + static_cast<std::size_t>(x) * Entries, z); },
        rows.columnLo, rows.columnHi);
}

// prePassRow for any row y: rows outside `rows` are left.
template <int Entries, typename Pixel>
void prePassSpan(int y, int x1, float z1, int x2, float z2, float* target, int width,
                 const depth_walk::ViewRows& rows, Pixel pixel) {
    if (y < rows.first || y >= rows.end) return;
    prePassRow<Entries>(y, x1, z1, x2, z2, target, width, rows, pixel);
}

// The triangle over the view's rows 1 .. height - 1 within the drawn rows of `rows`, each row
// (for the columns of `rows`) drawn with prePassRow: the walk hands over those rows only.
template <int Entries, typename Pixel>
void walkWholeView(const FloatDepthCorner& a, const FloatDepthCorner& b, const FloatDepthCorner& c,
                   float* target, int width, int height, const RenderBand& rows, Pixel pixel) {
    const depth_walk::ViewRows r = depth_walk::viewRowsOf(rows, height);
    depth_walk::walk(a, b, c, depth_walk::notAllNegative, r.first, r.end,
                     [&](int y, int x1, float z1, int x2, float z2) {
                         prePassRow<Entries>(y, x1, z1, x2, z2, target, width, r, pixel);
                     });
}

}  // namespace

void drawFrontDepthTriangle(const FloatDepthCorner& a, const FloatDepthCorner& b,
                            const FloatDepthCorner& c, float* depth, int width, int height,
                            const RenderBand& rows) {
    // A triangle within one column has no pixel: its edges do not move, so every row's ends
    // are equal (the tiny faces of a large mesh often are so). (The layers' pass walks them:
    // there the test measured no gain.)
    if (a.x == b.x && b.x == c.x) return;
    walkWholeView<1>(a, b, c, depth, width, height, rows, keepNearest);
}

void drawFrontDepthSpan(int y, DepthSpanEnd a, DepthSpanEnd b, float* depth, int width, int height,
                        const RenderBand& rows) {
    prePassSpan<1>(y, a.x, a.z, b.x, b.z, depth, width, depth_walk::viewRowsOf(rows, height),
                   keepNearest);
}

void drawDepthLayersTriangle(const FloatDepthCorner& a, const FloatDepthCorner& b,
                             const FloatDepthCorner& c, float* layers, int width, int height,
                             const RenderBand& rows) {
    walkWholeView<kDepthLayers>(a, b, c, layers, width, height, rows, insertLayer);
}

void drawDepthLayersSpan(int y, DepthSpanEnd a, DepthSpanEnd b, float* layers, int width,
                         int height, const RenderBand& rows) {
    prePassSpan<kDepthLayers>(y, a.x, a.z, b.x, b.z, layers, width,
                              depth_walk::viewRowsOf(rows, height), insertLayer);
}

}  // namespace quorlane
