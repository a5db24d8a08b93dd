// The triangle passes of depth peeling: counting the fragments of every pixel, collecting their
// depths into each pixel's sorted list, and shading every fragment with the weight of its place
// in that list. Counting covers the whole view (rows 1 .. height - 1); collecting and shading
// draw one quadrant each and touch only the lists and pixels of their quadrant's pixels.

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "raster/depth_walk.h"
#include "raster/phong_walk.h"
#include "raster/raster.h"
#include "raster/transparent_lanes.h"

namespace quorlane {
namespace {

using phong::SpanEnd;

// The rows of a quadrant a peeling pass draws: its drawn rows within 1 .. height - 1.
depth_walk::ViewRows quadrantRows(const RenderBand& quadrant, int height) {
    return depth_walk::viewRowsOf(quadrant, height);
}

// Inserts z before the first entry it is nearer than (strict), the entries from there on
// moving one place towards the end and the last dropping out; a z nearer than none changes
// nothing. Only the n entries of the list are read or written.
//
// A list is always in ascending order (it starts as n far depths and every insertion keeps the
// order), so the entries z is nearer than are its last ones: the walk goes from the end,
// moving each such entry up by one, and stops at the first entry z is not nearer than. Most
// lists are short and most insertions move an entry or none, which this does in a few steps
// where a move of the whole tail would call the library.
void insertSorted(float* list, int n, float z) {
    if (n == 0 || !(z < list[n - 1])) return;
    int i = n - 1;
    for (; i > 0 && z < list[i - 1]; --i) list[i] = list[i - 1];
    list[i] = z;
}

// The place of a fragment at depth z in its pixel's list: the first of the first ten entries
// within the front tolerance of z; when none is, the list's length if it is shorter than ten,
// and otherwise no place (kBeyondLayers).
constexpr int kShadedLayers = 10;
constexpr int kBeyondLayers = -1;

int layerIndex(const float* list, int n, float z) {
    const float tolerance = phong::kFrontTolerance;
    const int searched = n < kShadedLayers ? n : kShadedLayers;
    for (int k = 0; k < searched; ++k) {
        if (z - tolerance < list[k] && list[k] <= z + tolerance) return k;
    }
    return n < kShadedLayers ? n : kBeyondLayers;
}

// Pass 2's shading: layer k adds its light and texel with the weight (10 - k) / 10, the highlight
// (the power of the dot product itself) only on layer 0.
class FragmentShade {
  public:
    static constexpr bool kAdds = true;

    FragmentShade(const std::uint32_t* texture, const PhongLightLanes& lights)
        : texture_(texture), lights_(lights) {}

    __m128i operator()(const std::size_t*, const int* layer, const phong::PixelLanes& p) const {
        // (10 - k) / 10 and k == 0, lane by lane.
        const __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(layer));
        const __m128 weights =
            _mm_div_ps(_mm_cvtepi32_ps(_mm_sub_epi32(_mm_set1_epi32(kShadedLayers), k)),
                       _mm_set1_ps(static_cast<float>(kShadedLayers)));
        const __m128 highlighted = _mm_castsi128_ps(_mm_cmpeq_epi32(k, _mm_setzero_si128()));
        return phong::weightedColours<phong::HighlightOf::Dot>(p.surface, p.map, highlighted,
                                                               weights, texture_, lights_);
    }

  private:
    const std::uint32_t* texture_;
    const PhongLightLanes& lights_;
};

template <typename Vertex>
bool inQuadrant(const Vertex& a, const Vertex& b, const Vertex& c, const RenderBand& q) {
    return phong::quadrantHasVertex(a, b, c, q);
}

}  // namespace

void countFragments(const FloatDepthCorner& a, const FloatDepthCorner& b, const FloatDepthCorner& c,
                    std::uint8_t* counts, int width, int height, const RenderBand& rows) {
    const depth_walk::ViewRows r = depth_walk::viewRowsOf(rows, height);
    depth_walk::walk(a, b, c, depth_walk::notAllNegative, r.first, r.end,
                     [&](int y, int x1, float, int x2, float) {
                         if (y < r.first || y >= r.end) return;
                         std::uint8_t* row = counts + static_cast<std::size_t>(y) * width;
                         depth_walk::forEachSpanPixel(x1, 0.0f, x2, 0.0f, r.columnLo, r.columnHi,
                                                      [row](int x, float) {
                                                          if (row[x] != 255) ++row[x];
                                                      });
                     });
}

void collectFragmentDepths(const FloatDepthCorner& a, const FloatDepthCorner& b,
                           const FloatDepthCorner& c, const FragmentLists& lists,
                           const RenderBand& quadrant) {
    const depth_walk::ViewRows r = quadrantRows(quadrant, lists.height);
    auto accept = [&quadrant](const FloatDepthCorner& p, const FloatDepthCorner& q,
                              const FloatDepthCorner& s) { return inQuadrant(p, q, s, quadrant); };
    depth_walk::walk(
        a, b, c, accept, r.first, r.end, [&](int y, int x1, float z1, int x2, float z2) {
            if (y < r.first || y >= r.end) return;
            const std::size_t offset = static_cast<std::size_t>(y) * lists.width;
            depth_walk::forEachSpanPixel(
                x1, z1, x2, z2, quadrant.columnLo(), quadrant.columnHi(), [&](int x, float z) {
                    const std::size_t p = offset + x;
                    insertSorted(lists.depths + lists.starts[p], lists.counts[p], z);
                });
        });
}

void shadeFragments(const PhongTexturedVertex& a, const PhongTexturedVertex& b,
                    const PhongTexturedVertex& c, const FragmentLists& lists,
                    const std::uint32_t* texture, const PhongLightLanes& lights,
                    std::uint32_t* pixels, const RenderBand& quadrant) {
    constexpr std::size_t kBlocks = phong::kBlocksOf<PhongTexturedVertex>;
    const FragmentShade shade(texture, lights);
    phong::PendingPixels<kBlocks, FragmentShade> pending(pixels, shade);
    const depth_walk::ViewRows r = quadrantRows(quadrant, lists.height);
    phong::walkFloatTriangle(
        a, b, c, quadrant, [&](int y, const SpanEnd<kBlocks>& l, const SpanEnd<kBlocks>& e) {
            if (y < r.first || y >= r.end) return;
            const std::size_t offset = static_cast<std::size_t>(y) * lists.width;
            phong::forEachSpanPixel(
                l, e, quadrant, [&](int x, const phong::Attributes<kBlocks>& v) {
                    const std::size_t p = offset + x;
                    const int n = lists.counts[p];
                    if (n == 0) return;
                    const int k =
                        layerIndex(lists.depths + lists.starts[p], n, _mm_cvtss_f32(v.v[0]));
                    if (k != kBeyondLayers) pending.add(p, v, k);
                });
        });
    pending.flush();
}

}  // namespace quorlane
