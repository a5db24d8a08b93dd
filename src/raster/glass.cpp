// The main passes of the transparent modes: glass (mode 17), textured glass (mode 18) and
// weighted transparency (mode 19). Every surface adds its colour to the pixels it covers,
// byte by byte with saturation, whatever lies in front of it or behind it: there is no depth
// test and nothing is written to depth. The depth buffer holds the pre-pass result, read only:
// the nearest depth per pixel (modes 17, 18), which singles out the front surface for the
// highlight, or the four nearest depths per pixel (mode 19), whose matching layer gives the
// weight. The walk is the float walk of the Phong routines (raster/phong_walk.h); each call
// draws one quadrant.

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "raster/phong_walk.h"
#include "raster/raster.h"
#include "raster/spans.h"
#include "raster/transparent_lanes.h"

namespace quorlane {
namespace {

using phong::HighlightOf;
using phong::PixelLanes;
using phong::SpanEnd;

// The stored nearest depths of four pixels.
__m128 storedDepths(const float* depth, const std::size_t (&index)[4]) {
    return _mm_setr_ps(depth[index[0]], depth[index[1]], depth[index[2]], depth[index[3]]);
}

// Mode 17: the highlight only on the front surface.
class GlassShade {
  public:
    static constexpr bool kAdds = true;

    GlassShade(const PhongLightLanes& lights, const float* depth)
        : lights_(lights), depth_(depth) {}

    __m128i operator()(const std::size_t (&index)[4], const int (&)[4], const PixelLanes& p) const {
        const __m128 front = phong::withinTolerance(p.surface.z, storedDepths(depth_, index));
        return phong::glassColours(p.surface, front, lights_);
    }

  private:
    const PhongLightLanes& lights_;
    const float* depth_;
};

// Mode 18: the textured light of the weighted rule with weight 1, the highlight only on the
// front surface.
class TexturedGlassShade {
  public:
    static constexpr bool kAdds = true;

    TexturedGlassShade(const std::uint32_t* texture, const PhongLightLanes& lights,
                       const float* depth)
        : texture_(texture), lights_(lights), depth_(depth) {}

    __m128i operator()(const std::size_t (&index)[4], const int (&)[4], const PixelLanes& p) const {
        const __m128 front = phong::withinTolerance(p.surface.z, storedDepths(depth_, index));
        return phong::weightedColours<HighlightOf::ClampedFactor>(
            p.surface, p.map, front, _mm_set1_ps(1.0f), texture_, lights_);
    }

  private:
    const std::uint32_t* texture_;
    const PhongLightLanes& lights_;
    const float* depth_;
};

// Mode 19: the weight of the set of layers the pixel's depth matches (bit k for layer k): one
// layer alone 0.8, 0.5, 0.3 or 0.2 for layers 0 to 3, no layer or several 0.1.
constexpr float kLayerWeights[16] = {0.1f, 0.8f, 0.5f, 0.1f, 0.3f, 0.1f, 0.1f, 0.1f,
                                     0.2f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f};
// The highlight is added only when layer 0 alone matches.
constexpr int kFrontLayerAlone = 1;

class WeightedShade {
  public:
    static constexpr bool kAdds = true;

    WeightedShade(const std::uint32_t* texture, const PhongLightLanes& lights, const float* layers)
        : texture_(texture), lights_(lights), layers_(layers) {}

    __m128i operator()(const std::size_t (&index)[4], const int (&)[4], const PixelLanes& p) const {
        alignas(16) float z[4];
        _mm_store_ps(z, p.surface.z);
        alignas(16) float weight[4];
        alignas(16) std::int32_t highlighted[4];
        for (int k = 0; k < 4; ++k) {
            // The four layers of the pixel against its depth in one compare.
            const __m128 layers = _mm_load_ps(layers_ + kDepthLayers * index[k]);
            const int matching = _mm_movemask_ps(phong::withinTolerance(_mm_set1_ps(z[k]), layers));
            weight[k] = kLayerWeights[matching];
            highlighted[k] = matching == kFrontLayerAlone ? -1 : 0;
        }
        return phong::weightedColours<HighlightOf::ClampedFactor>(
            p.surface, p.map,
            _mm_castsi128_ps(_mm_load_si128(reinterpret_cast<const __m128i*>(highlighted))),
            _mm_load_ps(weight), texture_, lights_);
    }

  private:
    const std::uint32_t* texture_;
    const PhongLightLanes& lights_;
    const float* layers_;
};

// One row of a quadrant: every pixel from the first row on is shaded and added.
template <std::size_t N, typename Pending>
[[gnu::always_inline]] inline void addingSpanFrame(int y, const SpanEnd<N>& a, const SpanEnd<N>& b,
                                                   int firstRow, const FloatDepthTarget& target,
                                                   const RenderBand& band, Pending& pending) {
    if (y < firstRow || y < band.drawnRowLo() || y >= band.drawnRowHi()) return;
    const std::size_t offset = static_cast<std::size_t>(y) * target.width;
    phong::forEachSpanPixel(a, b, band, [&](int x, const phong::Attributes<N>& value) {
        pending.add(offset + x, value);
    });
}

// Mode 19 drops row 0 besides the quadrant's limits; modes 17 and 18 draw it.
constexpr int kAnyRow = 0, kBelowRowZero = 1;

template <typename Vertex, typename Shade>
void drawTriangle(const Vertex& a, const Vertex& b, const Vertex& c, int firstRow,
                  const Shade& shade, const FloatDepthTarget& target, const RenderBand& band) {
    constexpr std::size_t kBlocks = phong::kBlocksOf<Vertex>;
    phong::PendingPixels<kBlocks, Shade> pending(target.pixels, shade);
    phong::walkFloatTriangle(a, b, c, band,
                             [&](int y, const SpanEnd<kBlocks>& l, const SpanEnd<kBlocks>& r) {
                                 addingSpanFrame(y, l, r, firstRow, target, band, pending);
                             });
    pending.flush();
}

template <typename End, typename Shade>
void drawSpan(int y, const End& a, const End& b, int firstRow, const Shade& shade,
              const FloatDepthTarget& target, const RenderBand& band) {
    const auto l = phong::spanEndOf(a), r = phong::spanEndOf(b);
    phong::PendingPixels<decltype(l.v)::kBlocks, Shade> pending(target.pixels, shade);
    addingSpanFrame(y, l, r, firstRow, target, band, pending);
    pending.flush();
}

}  // namespace

void drawGlassTriangle(const PhongVertex& a, const PhongVertex& b, const PhongVertex& c,
                       const PhongLightLanes& lights, const FloatDepthTarget& target,
                       const RenderBand& band) {
    drawTriangle(a, b, c, kAnyRow, GlassShade(lights, target.depth), target, band);
}

void drawGlassSpan(int y, PhongSpanEnd a, PhongSpanEnd b, const PhongLightLanes& lights,
                   const FloatDepthTarget& target, const RenderBand& band) {
    drawSpan(y, a, b, kAnyRow, GlassShade(lights, target.depth), target, band);
}

void drawGlassTexturedTriangle(const PhongTexturedVertex& a, const PhongTexturedVertex& b,
                               const PhongTexturedVertex& c, const std::uint32_t* texture,
                               const PhongLightLanes& lights, const FloatDepthTarget& target,
                               const RenderBand& band) {
    drawTriangle(a, b, c, kAnyRow, TexturedGlassShade(texture, lights, target.depth), target, band);
}

void drawGlassTexturedSpan(int y, PhongTexturedSpanEnd a, PhongTexturedSpanEnd b,
                           const std::uint32_t* texture, const PhongLightLanes& lights,
                           const FloatDepthTarget& target, const RenderBand& band) {
    drawSpan(y, a, b, kAnyRow, TexturedGlassShade(texture, lights, target.depth), target, band);
}

void drawWeightedTriangle(const PhongTexturedVertex& a, const PhongTexturedVertex& b,
                          const PhongTexturedVertex& c, const std::uint32_t* texture,
                          const PhongLightLanes& lights, const FloatDepthTarget& target,
                          const RenderBand& band) {
    drawTriangle(a, b, c, kBelowRowZero, WeightedShade(texture, lights, target.depth), target,
                 band);
}

void drawWeightedSpan(int y, PhongTexturedSpanEnd a, PhongTexturedSpanEnd b,
                      const std::uint32_t* texture, const PhongLightLanes& lights,
                      const FloatDepthTarget& target, const RenderBand& band) {
    drawSpan(y, a, b, kBelowRowZero, WeightedShade(texture, lights, target.depth), target, band);
}

}  // namespace quorlane
