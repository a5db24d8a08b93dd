// Per-pixel lit triangles (Phong shading): the normal is interpolated across the triangle and
// lit at every pixel by the three lights, a fixed base colour (mode 15) or the bilinearly
// filtered texture (mode 16). Depth, normal and map coordinates are single-precision floats,
// only the edge columns are fixed point (22.10). Each call draws one quadrant of the view. The
// rows step the attributes pixel by pixel; the pixels that pass the depth test are lit four at
// a time, across the rows of the triangle (raster/phong_lanes.h).

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/fixed.h"
#include "raster/phong_lanes.h"
#include "raster/phong_walk.h"
#include "raster/raster.h"
#include "raster/spans.h"
#include "raster/triangle_frame.h"

namespace quorlane {
namespace {

using phong::MapLanes;
using phong::SurfaceLanes;

using phong::PixelLanes;
using phong::SpanEnd;

// One row of a quadrant: for every pixel nearer than the stored depth, store the depth and hand
// the pixel to pending.
template <std::size_t N, typename Pending>
[[gnu::always_inline]] inline void phongSpanFrame(int y, const SpanEnd<N>& a, const SpanEnd<N>& b,
                                                  const FloatDepthTarget& target,
                                                  const RenderBand& band, Pending& pending) {
    if (y < band.drawnRowLo() || y >= band.drawnRowHi()) return;
    const std::size_t offset = static_cast<std::size_t>(y) * target.width;
    float* depth = target.depth + offset;
    phong::forEachSpanPixel(a, b, band, [&](int x, const phong::Attributes<N>& value) {
        const float z = _mm_cvtss_f32(value.v[0]);
        if (z < depth[x]) {
            depth[x] = z;
            pending.add(offset + x, value);
        }
    });
}

// ---- Shading of the two routines -----------------------------------------------------------

class PlainShade {
  public:
    PlainShade(std::uint32_t base, const PhongLightLanes& lights, const float* depth2)
        : lights_(lights), depth2_(depth2) {
        for (int c = 0; c < phong::kChannels; ++c) {
            base_[c] = _mm_set1_ps(static_cast<float>((base >> (8 * c)) & 0xFF));
        }
    }

    static constexpr bool kAdds = false;

    __m128i operator()(const std::size_t* index, const int*, const PixelLanes& p) const {
        const __m128 second =
            _mm_setr_ps(depth2_[index[0]], depth2_[index[1]], depth2_[index[2]], depth2_[index[3]]);
        // A second-layer depth within the front tolerance replaces the highlight term.
        return phong::phongColours(p.surface, phong::withinTolerance(p.surface.z, second), base_,
                                   lights_);
    }

  private:
    __m128 base_[phong::kChannels];
    const PhongLightLanes& lights_;
    const float* depth2_;
};

class TexturedShade {
  public:
    TexturedShade(const std::uint32_t* texture, const PhongLightLanes& lights)
        : texture_(texture), lights_(lights) {}

    static constexpr bool kAdds = false;

    __m128i operator()(const std::size_t*, const int*, const PixelLanes& p) const {
        return phong::texturedPhongColours(p.surface, p.map, texture_, lights_);
    }

  private:
    const std::uint32_t* texture_;
    const PhongLightLanes& lights_;
};

// Walks the triangle and lights its pixels with shade.
template <typename Vertex, typename Shade>
void drawTriangle(const Vertex& a, const Vertex& b, const Vertex& c, const Shade& shade,
                  const FloatDepthTarget& target, const RenderBand& band) {
    constexpr std::size_t kBlocks = phong::kBlocksOf<Vertex>;
    phong::PendingPixels<kBlocks, Shade> pending(target.pixels, shade);
    phong::walkFloatTriangle(a, b, c, band,
                             [&](int y, const SpanEnd<kBlocks>& l, const SpanEnd<kBlocks>& r) {
                                 phongSpanFrame(y, l, r, target, band, pending);
                             });
    pending.flush();
}

template <typename End, typename Shade>
void drawSpan(int y, const End& a, const End& b, const Shade& shade, const FloatDepthTarget& target,
              const RenderBand& band) {
    const auto l = phong::spanEndOf(a), r = phong::spanEndOf(b);
    phong::PendingPixels<decltype(l.v)::kBlocks, Shade> pending(target.pixels, shade);
    phongSpanFrame(y, l, r, target, band, pending);
    pending.flush();
}

}  // namespace

PhongLightLanes::PhongLightLanes(const float* lights) {
    for (int k = 0; k < kPhongLightCount; ++k) {
        const float* l = lights + kPhongLightFloats * k;
        Light& out = light[k];
        auto repeat = [](float(&lanes)[4], float v) {
            for (float& lane : lanes) lane = v;
        };
        for (int i = 0; i < 4; ++i) repeat(out.direction[i], l[i]);
        for (int c = 0; c < phong::kChannels; ++c) {
            repeat(out.diffuse[c], l[4 + c]);
            repeat(out.ambient[c], l[8 + c]);
            repeat(out.specular[c], l[12 + c]);
        }
    }
}

void drawPhongTriangle(const PhongVertex& a, const PhongVertex& b, const PhongVertex& c,
                       std::uint32_t base, const PhongLightLanes& lights, const float* depth2,
                       const FloatDepthTarget& target, const RenderBand& band) {
    drawTriangle(a, b, c, PlainShade(base, lights, depth2), target, band);
}

void drawPhongSpan(int y, PhongSpanEnd a, PhongSpanEnd b, std::uint32_t base,
                   const PhongLightLanes& lights, const float* depth2,
                   const FloatDepthTarget& target, const RenderBand& band) {
    drawSpan(y, a, b, PlainShade(base, lights, depth2), target, band);
}

void drawPhongTexturedTriangle(const PhongTexturedVertex& a, const PhongTexturedVertex& b,
                               const PhongTexturedVertex& c, const std::uint32_t* texture,
                               const PhongLightLanes& lights, const FloatDepthTarget& target,
                               const RenderBand& band) {
    drawTriangle(a, b, c, TexturedShade(texture, lights), target, band);
}

void drawPhongTexturedSpan(int y, PhongTexturedSpanEnd a, PhongTexturedSpanEnd b,
                           const std::uint32_t* texture, const PhongLightLanes& lights,
                           const FloatDepthTarget& target, const RenderBand& band) {
    drawSpan(y, a, b, TexturedShade(texture, lights), target, band);
}

}  // namespace quorlane
