// Fur: the surface is lit per pixel like the textured Phong routine, and from every surface
// pixel that passes the depth test up to seven single-pixel hairs are planted along its
// normal, at 4, 8, ..., 28 pixels, each present where its layer of the fur maps says so.
// Hairs are depth-tested like surfaces, so they stand out of the silhouette and hide one
// another.
//
// The walk is the float walk of the per-pixel routines (raster/phong_walk.h) except that every
// float step, per row and per pixel, multiplies by the reciprocal estimate of the rows or
// pixels instead of dividing by them. The pixels of consecutive triangles are lit, and their hair
// points worked out, four at a time across rows and triangles (a pixel's colour, normal and hairs
// depend on its own attributes only), but drawn one by one in the order of the walk: a hair may
// land on a later pixel, whose depth test must then see it (PendingFurPixels).

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "core/estimates.h"
#include "core/fur_layout.h"
#include "raster/phong_lanes.h"
#include "raster/phong_walk.h"
#include "raster/raster.h"
#include "raster/spans.h"
#include "raster/triangle_frame.h"

namespace quorlane {
namespace {

using phong::SpanEnd;
using phong::TexturedAttributes;

constexpr float kHairSpacing = 4.0f;

// (b - a) times the reciprocal estimate of the distance.
TexturedAttributes stepByEstimate(const TexturedAttributes& a, const TexturedAttributes& b,
                                  int distance) {
    const __m128 r = _mm_set1_ps(reciprocalEstimate(static_cast<float>(distance)));
    return phong::lanewise(
        b, [&a, r](__m128 v, std::size_t i) { return _mm_mul_ps(_mm_sub_ps(v, a.v[i]), r); });
}

// Everything a fur span reads and writes.
struct FurCanvas {
    const std::uint8_t* layers;
    const PhongLightLanes& lights;
    FloatDepthTarget target;
    RenderBand band;
};

// The fur-map texel of each lane: row trunc(max(s, 0)), column trunc(max(t, 0)), each wrapped
// into the layer (a NaN coordinate counts as 0).
__m128i furTexel(const phong::MapLanes& m) {
    const __m128 zero = _mm_setzero_ps();
    const __m128i wrap = _mm_set1_epi32(kMapSize - 1);
    const __m128i row = _mm_and_si128(_mm_cvttps_epi32(_mm_max_ps(m.s, zero)), wrap);
    const __m128i column = _mm_and_si128(_mm_cvttps_epi32(_mm_max_ps(m.t, zero)), wrap);
    static_assert(kMapSize == 1 << 9);
    return _mm_add_epi32(_mm_slli_epi32(row, 9), column);
}

// The fur-map texel of one pixel (lane 0 of furTexel with its s and t).
std::size_t furTexelOf(const TexturedAttributes& v) {
    const __m128 st = v.v[1];  // s, t, 0, 0
    const __m128 t = _mm_shuffle_ps(st, st, _MM_SHUFFLE(1, 1, 1, 1));
    return static_cast<std::size_t>(_mm_cvtsi128_si32(furTexel(phong::MapLanes{st, t})));
}

// The surface colours: per channel the strongest over the lights of min(d diffuse + d^8
// specular, 255), rounded.
__m128i furColours(const phong::NormalLanes& n, const PhongLightLanes& lights) {
    using phong::lanes;
    using phong::squared;
    const __m128 cap = _mm_set1_ps(255.0f);
    __m128 strongest[phong::kChannels] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
#pragma GCC unroll 3
    for (const PhongLightLanes::Light& l : lights.light) {
        const __m128 d = phong::lightFactor(n, l);
        const __m128 d8 = squared(squared(squared(d)));
        phong::forEachChannel([&](int c) {
            const __m128 lit = _mm_add_ps(_mm_mul_ps(d, lanes(l.diffuse[c])),
                                          _mm_mul_ps(d8, lanes(l.specular[c])));
            strongest[c] = _mm_max_ps(_mm_min_ps(lit, cap), strongest[c]);
        });
    }
    return simd::packPixels(_mm_cvtps_epi32(strongest[0]), _mm_cvtps_epi32(strongest[1]),
                            _mm_cvtps_epi32(strongest[2]));
}

// The layer bytes of hairs 1 .. 7 of texel `texel` as one word, byte k - 1 for hair k (layer 7,
// the texel's eighth byte, dropped).
std::uint64_t hairBytes(const std::uint8_t* layers, std::size_t texel) {
    std::uint64_t bytes;
    std::memcpy(&bytes, layers + furMapOffset(0, texel), sizeof bytes);
    static_assert(kFurTexelLayers == 8 && kFurHairs == 7);
    return bytes & 0x00FFFFFFFFFFFFFFull;
}

// Per lane, the bytes of rows k = 0 .. 7 of eight lane masks side by side: bytes 0 .. 7 of the
// result for lane 0, 8 .. 15 for lane 1 (`high` false) or lanes 2 and 3 (`high` true). Each
// mask lane is all ones or all zeros.
__m128i masksByLane(const __m128i (&rows)[8], bool high) {
    // Bytes of rows (0, 4, 2, 6) and (1, 5, 3, 7), four lanes each; interleaving bytes, then
    // pairs, then quads leaves each lane's eight bytes in the order of the rows.
    const __m128i a =
        _mm_packs_epi16(_mm_packs_epi32(rows[0], rows[4]), _mm_packs_epi32(rows[2], rows[6]));
    const __m128i b =
        _mm_packs_epi16(_mm_packs_epi32(rows[1], rows[5]), _mm_packs_epi32(rows[3], rows[7]));
    const __m128i p = _mm_unpacklo_epi8(a, b), q = _mm_unpackhi_epi8(a, b);
    const __m128i r = _mm_unpacklo_epi16(p, q), t = _mm_unpackhi_epi16(p, q);
    return high ? _mm_unpackhi_epi32(r, t) : _mm_unpacklo_epi32(r, t);
}

// Bit k of byte p: lane p's byte k in `bytes` is not 0 and its mask byte k is all ones.
int plantedBits(__m128i bytes, __m128i mask) {
    return _mm_movemask_epi8(_mm_andnot_si128(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()), mask));
}

// A group of four surface pixels, lane p for pixel p: their colours, the hair bytes of each,
// and hair k (k = 1 .. 7, entry k - 1) at
// (x + round(4k n.x), y + round(4k n.y)) with depth z + 4k n.z, given as its entry in the
// target; bit k - 1 of byte p of `planted` is set where layer k - 1 has a hair and that point
// lies in the hair rectangle. Every lane goes through the operations of one hair of the rule.
// A vanished normal is the zero vector: its hairs all land on its own pixel at its own depth,
// which the strict test turns away, so it plants none.
struct LitGroup {
    alignas(16) std::uint32_t colour[4];
    alignas(16) std::uint64_t hairs[4];
    alignas(16) std::int32_t index[kFurHairs][4];
    alignas(16) float z[kFurHairs][4];
    std::uint32_t planted = 0;
};

// The farthest a hair lands from its pixel along x or y: round(28 n) for a unit normal (the
// estimate leaves its length within 1 + 2^-11, a vanished one is 0).
constexpr int kHairReach = static_cast<int>(kHairSpacing) * kFurHairs;

// The hair points of the group; entry = (y + dy) * width + (x + dx) is taken as
// entry(x, y) + dy * width + dx, the float product exact as |dy| <= 28 and the view is at most
// 32767 wide (its columns are 16-bit screen coordinates). Hairs that no pixel of the group has
// are left out (their entries are not read), and where every pixel lies deeper inside the hair
// rectangle than a hair reaches, every point lies in it.
void placeHairs(__m128i x, __m128i y, __m128i entry, __m128 z, const phong::NormalLanes& n,
                const FurCanvas& f, LitGroup& g) {
    const __m128i hairs01 = _mm_load_si128(reinterpret_cast<const __m128i*>(g.hairs));
    const __m128i hairs23 = _mm_load_si128(reinterpret_cast<const __m128i*>(g.hairs + 2));
    const __m128i any = _mm_or_si128(hairs01, hairs23);
    const int present = ~_mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_or_si128(any, _mm_srli_si128(any, 8)), _mm_setzero_si128()));
    const RenderBand& q = f.band;
    // xlo + margin < hx <= xhi - margin, as hx > xlo + margin and xhi - margin + 1 > hx.
    const __m128i xlo = _mm_set1_epi32(q.columnLo() + kFurHairMargin);
    const __m128i xend = _mm_set1_epi32(q.columnHi() - kFurHairMargin + 1);
    const __m128i ylo = _mm_set1_epi32(q.drawnRowLo() + kFurHairMargin);
    const __m128i yend = _mm_set1_epi32(q.drawnRowHi() - kFurHairMargin + 1);
    auto insideLanes = [&](__m128i hx, __m128i hy) {
        return _mm_and_si128(_mm_and_si128(_mm_cmpgt_epi32(hx, xlo), _mm_cmpgt_epi32(xend, hx)),
                             _mm_and_si128(_mm_cmpgt_epi32(hy, ylo), _mm_cmpgt_epi32(yend, hy)));
    };
    const __m128i reach = _mm_set1_epi32(kHairReach);
    const bool interior =
        _mm_movemask_ps(_mm_castsi128_ps(
            _mm_and_si128(insideLanes(_mm_sub_epi32(x, reach), _mm_sub_epi32(y, reach)),
                          insideLanes(_mm_add_epi32(x, reach), _mm_add_epi32(y, reach))))) == 0xF;
    const __m128 width = _mm_set1_ps(static_cast<float>(f.target.width));
    __m128i inside[8];
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) inside[k] = _mm_setzero_si128();
#pragma GCC unroll 7
    for (int k = 0; k < kFurHairs; ++k) {
        if (((present >> k) & 1) == 0) continue;
        const __m128 spacing = _mm_set1_ps(kHairSpacing * static_cast<float>(k + 1));
        const __m128i dx = _mm_cvtps_epi32(_mm_mul_ps(spacing, n.x));
        const __m128i dy = _mm_cvtps_epi32(_mm_mul_ps(spacing, n.y));
        inside[k] =
            interior ? _mm_set1_epi32(-1) : insideLanes(_mm_add_epi32(x, dx), _mm_add_epi32(y, dy));
        const __m128i rows = _mm_cvtps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(dy), width));
        _mm_store_si128(reinterpret_cast<__m128i*>(g.index[k]),
                        _mm_add_epi32(entry, _mm_add_epi32(rows, dx)));
        _mm_store_ps(g.z[k], _mm_add_ps(z, _mm_mul_ps(spacing, n.z)));
    }
    const int low = plantedBits(hairs01, masksByLane(inside, false));
    const int high = plantedBits(hairs23, masksByLane(inside, true));
    g.planted = static_cast<std::uint32_t>(low) | (static_cast<std::uint32_t>(high) << 16);
}

void lightGroup(const TexturedAttributes* pixels, __m128i x, __m128i y, __m128i entry,
                const FurCanvas& f, LitGroup& g) {
    const phong::PixelLanes p = phong::transposed(pixels);
    // The hair bytes are read first, so that the reads are under way while the light is worked
    // out.
    alignas(16) std::int32_t texel[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(texel), furTexel(p.map));
    for (int k = 0; k < 4; ++k)
        g.hairs[k] = hairBytes(f.layers, static_cast<std::size_t>(texel[k]));
    const phong::NormalLanes n = phong::normalisedFast(p.surface);
    _mm_store_si128(reinterpret_cast<__m128i*>(g.colour), furColours(n, f.lights));
    placeHairs(x, y, entry, p.surface.z, n, f, g);
}

// The hairs of surface pixel p of a lit group, depth-tested in the order of k (two may land on
// one pixel).
void plantHairs(const LitGroup& g, int p, const FurCanvas& f) {
    const unsigned planted = (g.planted >> (8 * p)) & 0xFF;
    if (planted == 0) return;
    // Held here: the stores below could otherwise change them as far as the compiler knows.
    float* const depth = f.target.depth;
    std::uint32_t* const pixels = f.target.pixels;
    const std::uint64_t hairs = g.hairs[p];
#pragma GCC unroll 7
    for (int k = 0; k < kFurHairs; ++k) {
        if (((planted >> k) & 1) == 0) continue;
        const auto i = static_cast<std::size_t>(g.index[k][p]);
        if (g.z[k][p] < depth[i]) {
            depth[i] = g.z[k][p];
            pixels[i] = static_cast<std::uint32_t>((hairs >> (8 * k)) & 0xFF) * 32u;
        }
    }
}

// Surface pixels waiting to be lit four at a time, in the order they were visited (within a
// triangle and from one triangle to the next). A pixel joins only when it is nearer than the
// depth it has now; when the store is full (or at flush) all its groups are lit, and then the
// pixels are drawn in that order, each depth-tested again (a hair of an earlier pixel may have
// landed on it since, or an earlier visit of the same pixel drawn it) and planting its hairs
// before the next is tested. Depths only ever come nearer, so a pixel that is hidden when
// visited stays hidden, and each pixel ends as drawing the pixels one by one would leave it:
// its colour, normal and hair bytes depend on its own attributes alone. Several groups are
// gathered so that the hair bytes of many pixels are on their way at once (each pixel's are
// asked for when it joins).
class PendingFurPixels {
  public:
    static constexpr int kGroups = 4;
    static constexpr int kCapacity = 4 * kGroups;

    explicit PendingFurPixels(const FurCanvas& f) : f_(f) {}

    void add(int x, int y, std::size_t i, const TexturedAttributes& v) {
        if (!(_mm_cvtss_f32(v.v[0]) < f_.target.depth[i])) return;
        _mm_prefetch(reinterpret_cast<const char*>(f_.layers + furMapOffset(0, furTexelOf(v))),
                     _MM_HINT_T0);
        attributes_[count_] = v;
        x_[count_] = x;
        y_[count_] = y;
        index_[count_] = static_cast<std::int32_t>(i);
        if (++count_ == kCapacity) flush();
    }

    [[gnu::noinline]] void flush() {
        if (count_ == 0) return;
        // The free lanes of the last group repeat the last pixel.
        for (int k = count_; k % 4 != 0; ++k) {
            attributes_[k] = attributes_[count_ - 1];
            x_[k] = x_[count_ - 1];
            y_[k] = y_[count_ - 1];
            index_[k] = index_[count_ - 1];
        }
        auto lanes = [](const std::int32_t* v) {
            return _mm_load_si128(reinterpret_cast<const __m128i*>(v));
        };
        const int groups = (count_ + 3) / 4;
        for (int g = 0; g < groups; ++g) {
            const int first = 4 * g;
            lightGroup(attributes_ + first, lanes(x_ + first), lanes(y_ + first),
                       lanes(index_ + first), f_, lit_[g]);
        }
        float* const depth = f_.target.depth;
        std::uint32_t* const pixels = f_.target.pixels;
        for (int k = 0; k < count_; ++k) {
            const float z = _mm_cvtss_f32(attributes_[k].v[0]);
            const auto i = static_cast<std::size_t>(index_[k]);
            if (!(z < depth[i])) continue;
            const LitGroup& lit = lit_[k / 4];
            depth[i] = z;
            pixels[i] = lit.colour[k % 4];
            plantHairs(lit, k % 4, f_);
        }
        count_ = 0;
    }

  private:
    const FurCanvas& f_;
    TexturedAttributes attributes_[kCapacity];
    alignas(16) std::int32_t x_[kCapacity] = {};
    alignas(16) std::int32_t y_[kCapacity] = {};
    alignas(16) std::int32_t index_[kCapacity] = {};
    int count_ = 0;
    LitGroup lit_[kGroups];
};

// One row y of the quadrant's drawn rows: order, step by the estimate, clip, and hand the pixels
// from left to right to the pending pixels.
[[gnu::always_inline]] inline void furSpanFrame(int y, const SpanEnd<2>& a, const SpanEnd<2>& b,
                                                PendingFurPixels& pending, const FurCanvas& f) {
    const RenderBand& band = f.band;
    const SpanEnd<2>*pl = &a, *pr = &b;
    if (!frame::orderEndPointers(pl, pr, band.columnLo(), band.columnHi())) return;
    const SpanEnd<2>&left = *pl, &right = *pr;
    const frame::ClippedSpan run =
        frame::clipSpan(left.x, right.x, band.columnLo(), band.columnHi());
    const std::size_t offset = static_cast<std::size_t>(y) * f.target.width;
    // Most rows of small triangles are one pixel at the left end, which needs no step.
    if (run.skipped == 0 && run.end - run.first == 1) {
        pending.add(run.first, y, offset + static_cast<std::size_t>(run.first), left.v);
        return;
    }
    const TexturedAttributes step = stepByEstimate(left.v, right.v, right.x - left.x);
    TexturedAttributes value = left.v;
    if (run.skipped > 0)
        value = phong::plus(value, phong::times(step, static_cast<float>(run.skipped)));
    for (int x = run.first; x < run.end; ++x) {
        pending.add(x, y, offset + static_cast<std::size_t>(x), value);
        value = phong::plus(value, step);
    }
}

// The float walk with the column steps of the per-pixel routines and the attribute steps by
// the reciprocal estimate of the rows in place of the divided ones.
template <typename DrawRow>
struct FurFamily : phong::PhongFamily<PhongTexturedVertex, DrawRow> {
    using Base = phong::PhongFamily<PhongTexturedVertex, DrawRow>;
    using typename Base::Step;
    using typename Base::Vertex;

    static Step edgeStep(const Vertex& from, const Vertex& to) {
        const int dy = to.y - from.y;
        if (dy == 0) return Step{};
        return Step{frame::columnStep22_10(from, to),
                    stepByEstimate(phong::attributesOf(from), phong::attributesOf(to), dy)};
    }
};

}  // namespace

struct FurBatch::State {
    FurCanvas canvas;
    PendingFurPixels pending;

    State(const FurCanvas& c) : canvas(c), pending(canvas) {}
};

FurBatch::FurBatch(const std::uint8_t* furMaps, const PhongLightLanes& lights,
                   const FloatDepthTarget& target, const RenderBand& band) {
    static_assert(sizeof(State) <= kStateBytes && alignof(State) <= 16);
    new (storage_) State(FurCanvas{furMaps, lights, target, band});
}

FurBatch::~FurBatch() {
    finish();
    state().~State();
}

FurBatch::State& FurBatch::state() {
    return *std::launder(reinterpret_cast<State*>(storage_));
}

void FurBatch::draw(const PhongTexturedVertex& a, const PhongTexturedVertex& b,
                    const PhongTexturedVertex& c) {
    State& s = state();
    auto row = [&s](int y, const SpanEnd<2>& l, const SpanEnd<2>& r) {
        furSpanFrame(y, l, r, s.pending, s.canvas);
    };
    frame::walkTriangle(a, b, c, FurFamily<decltype(row)>{{s.canvas.band, row}});
}

void FurBatch::finish() {
    state().pending.flush();
}

void drawFurTriangle(const PhongTexturedVertex& a, const PhongTexturedVertex& b,
                     const PhongTexturedVertex& c, const std::uint8_t* furMaps,
                     const PhongLightLanes& lights, const FloatDepthTarget& target,
                     const RenderBand& band) {
    FurBatch batch(furMaps, lights, target, band);
    batch.draw(a, b, c);
}

void drawFurSpan(int y, PhongTexturedSpanEnd a, PhongTexturedSpanEnd b, const std::uint8_t* furMaps,
                 const PhongLightLanes& lights, const FloatDepthTarget& target,
                 const RenderBand& band) {
    if (y < band.drawnRowLo() || y >= band.drawnRowHi()) return;
    const FurCanvas canvas{furMaps, lights, target, band};
    PendingFurPixels pending(canvas);
    furSpanFrame(y, phong::spanEndOf(a), phong::spanEndOf(b), pending, canvas);
    pending.flush();
}

}  // namespace quorlane
