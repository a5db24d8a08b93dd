// The main passes of the transparent modes: glass (mode 17), textured glass (mode 18) and
// weighted transparency (mode 19). Every surface adds its colour to the pixels it covers,
// byte by byte with saturation, whatever lies in front of it or behind it: there is no depth
// test and nothing is written to depth. The depth buffer holds the pre-pass result, read only:
// the nearest depth per pixel (modes 17, 18), which singles out the front surface for the
// highlight, or the four nearest depths per pixel (mode 19), whose matching layer gives the
// weight. The walk is the float walk of the Phong routines (raster/phong_walk.h); each call
// draws one quadrant.

#include <emmintrin.h>
#include <xmmintrin.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

#include "raster/phong_walk.h"
#include "raster/raster.h"
#include "raster/spans.h"
#include "raster/transparent_lanes.h"
#include "raster/triangle_frame.h"

namespace quorlane {
namespace {

using phong::HighlightOf;
using phong::PixelLanes;
using phong::SpanEnd;

// The nearest depths of the pre-pass, which single out the front surface.
class FrontDepths {
  public:
    explicit FrontDepths(const float* depth) : depth_(depth) {}

    const float* entryOf(std::size_t index) const { return depth_ + index; }
    // All ones in the lanes of the four pixels whose stored depth matches z.
    __m128 matching(const std::size_t* index, __m128 z) const {
        return phong::withinTolerance(
            z, _mm_setr_ps(depth_[index[0]], depth_[index[1]], depth_[index[2]], depth_[index[3]]));
    }

  private:
    const float* depth_;
};

// Mode 17: the highlight only on the front surface.
class GlassShade {
  public:
    static constexpr bool kAdds = true;
    static constexpr bool kReadsTags = false;

    GlassShade(const PhongLightLanes& lights, const float* depth)
        : lights_(lights), front_(depth) {}

    const float* readsAt(std::size_t index) const { return front_.entryOf(index); }

    [[gnu::always_inline]] __m128i operator()(const std::size_t* index, const int*,
                                              const PixelLanes& p) const {
        return phong::glassColours(p.surface, front_.matching(index, p.surface.z), lights_);
    }

  private:
    const PhongLightLanes& lights_;
    FrontDepths front_;
};

// Mode 18: the textured light of the weighted rule with weight 1, the highlight only on the
// front surface.
class TexturedGlassShade {
  public:
    static constexpr bool kAdds = true;
    static constexpr bool kReadsTags = false;

    TexturedGlassShade(const std::uint32_t* texture, const PhongLightLanes& lights,
                       const float* depth)
        : texture_(texture), lights_(lights), front_(depth) {}

    const float* readsAt(std::size_t index) const { return front_.entryOf(index); }

    [[gnu::always_inline]] __m128i operator()(const std::size_t* index, const int*,
                                              const PixelLanes& p) const {
        return phong::weightedColours<HighlightOf::ClampedFactor>(
            p.surface, p.map, front_.matching(index, p.surface.z), _mm_set1_ps(1.0f), texture_,
            lights_);
    }

  private:
    const std::uint32_t* texture_;
    const PhongLightLanes& lights_;
    FrontDepths front_;
};

// Mode 19: the weight of the layers the pixel's depth matches: one layer alone 0.8, 0.5, 0.3 or
// 0.2 for layers 0 to 3, no layer or several 0.1; the highlight only when layer 0 alone
// matches. The four layers of four pixels are compared in four compares, one per layer, and
// the matches counted lane by lane.
constexpr float kLayerWeights[kDepthLayers] = {0.8f, 0.5f, 0.3f, 0.2f};
constexpr float kOtherWeight = 0.1f;

class WeightedShade {
  public:
    static constexpr bool kAdds = true;
    static constexpr bool kReadsTags = false;

    WeightedShade(const std::uint32_t* texture, const PhongLightLanes& lights, const float* layers)
        : texture_(texture), lights_(lights), layers_(layers) {}

    const float* readsAt(std::size_t index) const { return layers_ + kDepthLayers * index; }

    [[gnu::always_inline]] __m128i operator()(const std::size_t* index, const int*,
                                              const PixelLanes& p) const {
        // Pixel k's layers in lane k of layer0 .. layer3.
        __m128 layer0 = _mm_load_ps(readsAt(index[0])), layer1 = _mm_load_ps(readsAt(index[1]));
        __m128 layer2 = _mm_load_ps(readsAt(index[2])), layer3 = _mm_load_ps(readsAt(index[3]));
        _MM_TRANSPOSE4_PS(layer0, layer1, layer2, layer3);
        // The number of matching layers per lane (each match mask is -1); where it is one,
        // the weight of the matching layer, 0.1 elsewhere.
        __m128i matchCount = _mm_setzero_si128();
        __m128 matchedWeight = _mm_setzero_ps();
        auto count = [&](__m128 layer, float layerWeight) {
            const __m128 match = phong::withinTolerance(p.surface.z, layer);
            matchCount = _mm_sub_epi32(matchCount, _mm_castps_si128(match));
            matchedWeight = _mm_or_ps(matchedWeight, _mm_and_ps(match, _mm_set1_ps(layerWeight)));
            return match;
        };
        const __m128 frontMatch = count(layer0, kLayerWeights[0]);
        count(layer1, kLayerWeights[1]);
        count(layer2, kLayerWeights[2]);
        count(layer3, kLayerWeights[3]);
        const __m128 alone = _mm_castsi128_ps(_mm_cmpeq_epi32(matchCount, _mm_set1_epi32(1)));
        const __m128 weight = _mm_or_ps(_mm_and_ps(alone, matchedWeight),
                                        _mm_andnot_ps(alone, _mm_set1_ps(kOtherWeight)));
        const __m128 frontAlone = _mm_and_ps(alone, frontMatch);
        return phong::weightedColours<HighlightOf::ClampedFactor>(p.surface, p.map, frontAlone,
                                                                  weight, texture_, lights_);
    }

  private:
    const std::uint32_t* texture_;
    const PhongLightLanes& lights_;
    const float* layers_;
};

// Mode 19 drops row 0 besides the quadrant's limits; modes 17 and 18 draw it.
constexpr int kAnyRow = 0, kBelowRowZero = 1;

// The band with its drawn rows from firstRow on.
RenderBand drawnFrom(int firstRow, const RenderBand& band) {
    return band.withDrawnRows(std::max(firstRow, band.drawnRowLo()), band.drawnRowHi());
}

// Walks the triangle over the drawn rows of the band (the family's first row applied), its
// pixels handed to pending. Most triangles are small: once the walk has accepted and sorted the
// corners, room is made in the store for every pixel the triangle can have, and its rows gather
// them into that room without a test; the others are gathered with a test per row (and shaded
// whenever the store is full).
template <typename Vertex, typename Pending>
[[gnu::always_inline]] inline void walkAdding(const Vertex& a, const Vertex& b, const Vertex& c,
                                              const FloatDepthTarget& target,
                                              const RenderBand& drawn, Pending& pending) {
    constexpr std::size_t kBlocks = phong::kBlocksOf<Vertex>;
    // The rows are inlined into the walk, so that their ends stay in registers, and so are the
    // values they read (the stores of the attributes could otherwise change them).
    const auto width = static_cast<std::size_t>(target.width);
    const RenderBand& band = drawn;
    // The rows that hand their pixels to gather.addRun(index, n, attributes, step).
    auto rowsInto = [&](auto& gather) {
        return [&band, width, &gather ](int y, const SpanEnd<kBlocks>& l, const SpanEnd<kBlocks>& r)
            __attribute__((always_inline)) {
            const std::size_t offset = static_cast<std::size_t>(y) * width;
            auto run = [&](int first, int end, const auto& v, const auto& step)
                __attribute__((always_inline)) {
                gather.addRun(offset + first, static_cast<unsigned>(end - first), v, step);
            };
            phong::forOrderedSpanRun(l, r, band, run);
        };
    };
    const auto intoStore = rowsInto(pending);
    const phong::PhongFamily<Vertex, decltype(intoStore), true> tested{band, intoStore};
    const Vertex *pa = &a, *pb = &b, *pc = &c;
    if (!frame::acceptAndSort(pa, pb, pc, tested)) return;
    const std::size_t most = phong::mostPixelsOfSorted(*pa, *pb, *pc);
    // A triangle within one column or one row has no pixel (the tiny faces of a large mesh
    // often do).
    if (most == 0) return;
    if (pending.makeRoom(most)) {
        auto room = pending.openRoom();
        const auto intoRoom = rowsInto(room);
        frame::walkSortedTriangle(
            *pa, *pb, *pc, phong::PhongFamily<Vertex, decltype(intoRoom), true>{band, intoRoom});
        pending.close(room);
    } else {
        frame::walkSortedTriangle(*pa, *pb, *pc, tested);
    }
}

// The shade and the first row of each family.
template <TransparentFamily Family>
auto shadeOf(const std::uint32_t* texture, const PhongLightLanes& lights, const float* depth) {
    if constexpr (Family == TransparentFamily::Glass) {
        return GlassShade(lights, depth);
    } else if constexpr (Family == TransparentFamily::TexturedGlass) {
        return TexturedGlassShade(texture, lights, depth);
    } else {
        return WeightedShade(texture, lights, depth);
    }
}
template <TransparentFamily Family>
constexpr int kFirstRowOf = Family == TransparentFamily::Weighted ? kBelowRowZero : kAnyRow;

// One row of the family's triangle routine, shaded at once.
template <TransparentFamily Family, typename End>
void drawSpan(int y, const End& a, const End& b, const std::uint32_t* texture,
              const PhongLightLanes& lights, const FloatDepthTarget& target,
              const RenderBand& band) {
    const RenderBand drawn = drawnFrom(kFirstRowOf<Family>, band);
    if (y < drawn.drawnRowLo() || y >= drawn.drawnRowHi()) return;
    const auto l = phong::spanEndOf(a), r = phong::spanEndOf(b);
    const auto shade = shadeOf<Family>(texture, lights, target.depth);
    phong::PendingPixels<decltype(l.v)::kBlocks, decltype(shade)> pending(target.pixels, shade);
    const std::size_t offset = static_cast<std::size_t>(y) * target.width;
    phong::forSpanRun(l, r, drawn, [&](int first, int end, const auto& v, const auto& step) {
        pending.addRun(offset + first, static_cast<unsigned>(end - first), v, step);
    });
    pending.flush();
}

}  // namespace

void drawGlassTriangle(const PhongVertex& a, const PhongVertex& b, const PhongVertex& c,
                       const PhongLightLanes& lights, const FloatDepthTarget& target,
                       const RenderBand& band) {
    GlassBatch batch(nullptr, lights, target, band);
    batch.draw(a, b, c);
}

void drawGlassSpan(int y, PhongSpanEnd a, PhongSpanEnd b, const PhongLightLanes& lights,
                   const FloatDepthTarget& target, const RenderBand& band) {
    drawSpan<TransparentFamily::Glass>(y, a, b, nullptr, lights, target, band);
}

void drawGlassTexturedTriangle(const PhongTexturedVertex& a, const PhongTexturedVertex& b,
                               const PhongTexturedVertex& c, const std::uint32_t* texture,
                               const PhongLightLanes& lights, const FloatDepthTarget& target,
                               const RenderBand& band) {
    TexturedGlassBatch batch(texture, lights, target, band);
    batch.draw(a, b, c);
}

void drawGlassTexturedSpan(int y, PhongTexturedSpanEnd a, PhongTexturedSpanEnd b,
                           const std::uint32_t* texture, const PhongLightLanes& lights,
                           const FloatDepthTarget& target, const RenderBand& band) {
    drawSpan<TransparentFamily::TexturedGlass>(y, a, b, texture, lights, target, band);
}

template <TransparentFamily Family>
struct TransparentBatch<Family>::State {
    using Shade =
        decltype(shadeOf<Family>(nullptr, std::declval<const PhongLightLanes&>(), nullptr));
    Shade shade;
    FloatDepthTarget target;
    RenderBand drawn;  // the band from the family's first row on
    // Room for many small triangles: a store of 256 pixels.
    phong::PendingPixels<phong::kBlocksOf<Vertex>, Shade, 256> pending;

    State(const std::uint32_t* texture, const PhongLightLanes& lights, const FloatDepthTarget& t,
          const RenderBand& b)
        : shade(shadeOf<Family>(texture, lights, t.depth)),
          target(t),
          drawn(drawnFrom(kFirstRowOf<Family>, b)),
          pending(t.pixels, shade) {}
};

template <TransparentFamily Family>
TransparentBatch<Family>::TransparentBatch(const std::uint32_t* texture,
                                           const PhongLightLanes& lights,
                                           const FloatDepthTarget& target, const RenderBand& band) {
    static_assert(sizeof(State) <= kStateBytes && alignof(State) <= 16);
    new (storage_) State(texture, lights, target, band);
}

template <TransparentFamily Family>
TransparentBatch<Family>::~TransparentBatch() {
    finish();
    state().~State();
}

template <TransparentFamily Family>
typename TransparentBatch<Family>::State& TransparentBatch<Family>::state() {
    return *std::launder(reinterpret_cast<State*>(storage_));
}

template <TransparentFamily Family>
void TransparentBatch<Family>::draw(const Vertex& a, const Vertex& b, const Vertex& c) {
    State& s = state();
    walkAdding(a, b, c, s.target, s.drawn, s.pending);
}

template <TransparentFamily Family>
void TransparentBatch<Family>::finish() {
    state().pending.flush();
}

template class TransparentBatch<TransparentFamily::Glass>;
template class TransparentBatch<TransparentFamily::TexturedGlass>;
template class TransparentBatch<TransparentFamily::Weighted>;

void drawWeightedTriangle(const PhongTexturedVertex& a, const PhongTexturedVertex& b,
                          const PhongTexturedVertex& c, const std::uint32_t* texture,
                          const PhongLightLanes& lights, const FloatDepthTarget& target,
                          const RenderBand& band) {
    WeightedBatch batch(texture, lights, target, band);
    batch.draw(a, b, c);
}

void drawWeightedSpan(int y, PhongTexturedSpanEnd a, PhongTexturedSpanEnd b,
                      const std::uint32_t* texture, const PhongLightLanes& lights,
                      const FloatDepthTarget& target, const RenderBand& band) {
    drawSpan<TransparentFamily::Weighted>(y, a, b, texture, lights, target, band);
}

}  // namespace quorlane
