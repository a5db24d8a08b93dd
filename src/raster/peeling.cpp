// The triangle passes of depth peeling: counting the fragments of every pixel, collecting their
// depths into each pixel's sorted list, and shading every fragment with the weight of its place
// in that list. Counting covers the whole view (rows 1 .. height - 1); collecting and shading
// draw one quadrant each and touch only the lists and pixels of their quadrant's pixels.

#include <emmintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "core/fixed.h"
#include "raster/depth_walk.h"
#include "raster/phong_walk.h"
#include "raster/raster.h"
#include "raster/transparent_lanes.h"
#include "raster/triangle_frame.h"

namespace quorlane {
namespace {

using phong::SpanEnd;

// The rows of a quadrant a peeling pass draws: its drawn rows within 1 .. height - 1.
depth_walk::ViewRows quadrantRows(const RenderBand& quadrant, int height) {
    return depth_walk::viewRowsOf(quadrant, height);
}

// Lists of up to four entries, the common case, are read and written as one vector of lanes
// (exactly their n entries: the ones after them belong to other pixels, which another worker
// may be writing); the lanes past n hold a value that is not a number, which no comparison
// holds for.
constexpr int kShortList = 4;

inline __m128 loadShortList(const float* list, int n) {
    const __m128 none = _mm_castsi128_ps(_mm_set1_epi32(-1));
    const __m128 front = _mm_loadl_pi(none, reinterpret_cast<const __m64*>(list));
    switch (n) {
        case 1:
            return _mm_move_ss(none, _mm_load_ss(list));
        case 2:
            return front;
        case 3:
            return _mm_movelh_ps(front, _mm_move_ss(none, _mm_load_ss(list + 2)));
        default:
            return _mm_loadu_ps(list);
    }
}

inline void storeShortList(float* list, int n, __m128 entries) {
    switch (n) {
        case 1:
            _mm_store_ss(list, entries);
            return;
        case 2:
            _mm_storel_pi(reinterpret_cast<__m64*>(list), entries);
            return;
        case 3:
            _mm_storel_pi(reinterpret_cast<__m64*>(list), entries);
            _mm_store_ss(list + 2, _mm_movehl_ps(entries, entries));
            return;
        default:
            _mm_storeu_ps(list, entries);
    }
}

// Inserts z before the first entry it is nearer than (strict), the entries from there on
// moving one place towards the end and the last dropping out; a z nearer than none changes
// nothing. Only the n entries of the list are read or written.
//
// A list is always in ascending order (it starts as n far depths and every insertion keeps the
// order). A short list is rewritten in one go: entry i becomes e(i - 1) where z < e(i - 1)
// (z goes before it, so it moves up), else z where z < e(i), else e(i) as it was; in an ordered
// list that is max(e(i - 1), min(z, e(i))), with min(a, b) = a < b ? a : b and
// max(a, b) = a > b ? a : b, whose ties give what the rule gives bit for bit (e(-1) is minus
// infinity). No branch depends on the depths, which are as good as random from face to face.
// A longer list is walked from the end, moving each entry z is nearer than up by one and
// stopping at the first it is not.
void insertSorted(float* list, int n, float z) {
    if (n <= kShortList) {
        if (n == 0) return;
        const __m128 entries = loadShortList(list, n);
        const __m128 before =
            _mm_move_ss(_mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(entries), 4)),
                        _mm_set_ss(-std::numeric_limits<float>::infinity()));
        storeShortList(list, n, _mm_max_ps(before, _mm_min_ps(_mm_set1_ps(z), entries)));
        return;
    }
    if (!(z < list[n - 1])) return;
    int i = n - 1;
    for (; i > 0 && z < list[i - 1]; --i) list[i] = list[i - 1];
    list[i] = z;
}

// The place of a fragment at depth z in its pixel's list: the first of the first ten entries
// within the front tolerance of z; when none is, the list's length if it is shorter than ten,
// and otherwise no place (kBeyondLayers). A short list is tested in one compare. n > 0.
constexpr int kShadedLayers = 10;
constexpr int kBeyondLayers = -1;

int layerIndex(const float* list, int n, float z) {
    if (n <= kShortList) {
        const int matches =
            _mm_movemask_ps(phong::withinTolerance(_mm_set1_ps(z), loadShortList(list, n)));
        return matches != 0 ? std::countr_zero(static_cast<unsigned>(matches)) : n;
    }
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

// The counting walk: the columns of the depth walk (raster/depth_walk.h) and so its pixels, with
// nothing else stepped, for the counts need no depth. Each covered pixel's count goes up by 1,
// saturating at 255, sixteen counts at a time inside a span and one by one at its end.
struct CoverageFamily {
    using Vertex = FloatDepthCorner;
    struct Edge {
        Fix22_10 x;
    };
    using Step = Edge;

    depth_walk::ViewRows rows;
    std::uint8_t* counts;
    int width;

    bool accepts(const Vertex& a, const Vertex& b, const Vertex& c) const {
        return depth_walk::notAllNegative(a, b, c);
    }
    int rowBegin() const { return rows.first; }
    int rowEnd() const { return rows.end; }
    static Step edgeStep(const Vertex& from, const Vertex& to) {
        if (to.y == from.y) return Step{};
        return Step{frame::columnStep22_10(from, to)};
    }
    static Edge edgeStart(const Vertex& v) { return Edge{Fix22_10::fromInt(v.x)}; }
    static void advance(Edge& e, const Step& s, int n) { e.x = e.x.advancedBy(s.x, n); }
    void span(int y, const Edge& longEdge, const Edge& shortEdge) const {
        struct End {
            int x;
        } left{longEdge.x.floor()}, right{shortEdge.x.floor()};
        if (!frame::orderEnds(left, right, rows.columnLo, rows.columnHi)) return;
        const frame::ClippedSpan run =
            frame::clipSpan(left.x, right.x, rows.columnLo, rows.columnHi);
        std::uint8_t* row = counts + static_cast<std::size_t>(y) * width;
        int x = run.first;
        for (; x + 16 <= run.end; x += 16) {
            auto* at = reinterpret_cast<__m128i*>(row + x);
            _mm_storeu_si128(at, _mm_adds_epu8(_mm_loadu_si128(at), _mm_set1_epi8(1)));
        }
        for (; x < run.end; ++x) row[x] = static_cast<std::uint8_t>(row[x] + (row[x] != 255));
    }
};

template <typename Vertex>
bool inQuadrant(const Vertex& a, const Vertex& b, const Vertex& c, const RenderBand& q) {
    return phong::quadrantHasVertex(a, b, c, q);
}

}  // namespace

void countFragments(const FloatDepthCorner& a, const FloatDepthCorner& b, const FloatDepthCorner& c,
                    std::uint8_t* counts, int width, int height, const RenderBand& rows) {
    const CoverageFamily family{depth_walk::viewRowsOf(rows, height), counts, width};
    frame::walkTriangle(a, b, c, family);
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
