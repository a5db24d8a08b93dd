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

// The fur-map texel of a pixel: row trunc(max(s, 0)), column trunc(max(t, 0)), each wrapped
// into the layer (a NaN coordinate counts as 0).
std::int32_t furTexelOf(const TexturedAttributes& v) {
    const __m128 st = v.v[1];  // s, t, 0, 0
    const __m128i wrapped = _mm_and_si128(_mm_cvttps_epi32(_mm_max_ps(st, _mm_setzero_ps())),
                                          _mm_set1_epi32(kMapSize - 1));
    static_assert(kMapSize == 1 << 9);
    return _mm_cvtsi128_si32(
        _mm_add_epi32(_mm_slli_epi32(wrapped, 9), _mm_shuffle_epi32(wrapped, 1)));
}

// The surface colours: per channel the strongest over the lights of min(d diffuse + d^8
// specular, 255), rounded.
__m128i furColours(const phong::NormalLanes& n, const PhongLightLanes& lights) {
    using phong::lanes;
    using phong::squared;
    // The cap is applied once, to the strongest light: the light terms are finite (d is never
    // NaN), and over finite values the largest of the capped terms is the capped largest.
    const __m128 cap = _mm_set1_ps(255.0f);
    __m128 strongest[phong::kChannels] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
#pragma GCC unroll 3
    for (const PhongLightLanes::Light& l : lights.light) {
        const __m128 d = phong::lightFactor(n, l);
        const __m128 d8 = squared(squared(squared(d)));
        phong::forEachChannel([&](int c) {
            const __m128 lit = _mm_add_ps(_mm_mul_ps(d, lanes(l.diffuse[c])),
                                          _mm_mul_ps(d8, lanes(l.specular[c])));
            strongest[c] = _mm_max_ps(lit, strongest[c]);
        });
    }
    auto whole = [cap](__m128 v) { return _mm_cvtps_epi32(_mm_min_ps(v, cap)); };
    return simd::packPixels(whole(strongest[0]), whole(strongest[1]), whole(strongest[2]));
}

// The layer bytes of hairs 1 .. 7 of texel `texel` as one word, byte k - 1 for hair k (layer 7,
// the texel's eighth byte, dropped).
std::uint64_t hairBytes(const std::uint8_t* layers, std::size_t texel) {
    std::uint64_t bytes;
    std::memcpy(&bytes, layers + furMapOffset(0, texel), sizeof bytes);
    static_assert(kFurTexelLayers == 8 && kFurHairs == 7);
    return bytes & 0x00FFFFFFFFFFFFFFull;
}

// The layer bytes of four pixels' texels as one 32-bit lane per pixel and layer: entry k holds
// byte k of each pixel's eight (low, pixels 0 and 1; high, pixels 2 and 3).
void bytesByLayer(__m128i low, __m128i high, __m128i (&layer)[kFurTexelLayers]) {
    // Pixels 0 and 2, then 1 and 3, byte by byte; then all four byte by byte: bytes 4k .. 4k + 3
    // of `first` (layers 0 .. 3) and `second` (layers 4 .. 7) are layer k of pixels 0 .. 3.
    const __m128i zero = _mm_setzero_si128();
    const __m128i even = _mm_unpacklo_epi8(low, high), odd = _mm_unpackhi_epi8(low, high);
    const __m128i first = _mm_unpacklo_epi8(even, odd), second = _mm_unpackhi_epi8(even, odd);
    const __m128i words[4] = {_mm_unpacklo_epi8(first, zero), _mm_unpackhi_epi8(first, zero),
                              _mm_unpacklo_epi8(second, zero), _mm_unpackhi_epi8(second, zero)};
#pragma GCC unroll 4
    for (int w = 0; w < 4; ++w) {
        layer[2 * w] = _mm_unpacklo_epi16(words[w], zero);
        layer[2 * w + 1] = _mm_unpackhi_epi16(words[w], zero);
    }
}

// A group of four surface pixels, lane p for pixel p: their colours, and their hairs k = 1 ..
// 7 (entry k - 1) at (x + round(4k n.x), y + round(4k n.y)) with depth z + 4k n.z, given as the
// entry in the target and the hair's pixel value. Where pixel p plants no hair k (its layer has
// none there, or the point lies outside the hair rectangle) the hair names the pixel's own entry
// with a depth that never passes the test (NaN), so that every hair can be planted the same way
// without a branch on whether it is there. `present` has bit k - 1 set where some pixel of the
// group has hair k in its layer; the hairs of the other bits are not filled in. Every lane goes
// through the operations of one hair of the rule. A vanished normal is the zero vector: its
// hairs all land on its own pixel at its own depth, which the strict test turns away, so it
// plants none.
struct LitGroup {
    alignas(16) std::uint32_t colour[4];
    alignas(16) std::int32_t index[kFurHairs][4];
    alignas(16) float z[kFurHairs][4];
    alignas(16) std::uint32_t hair[kFurHairs][4];
    unsigned present = 0;
};

// The farthest a hair lands from its pixel along x or y: round(28 n) for a unit normal (the
// estimate leaves its length within 1 + 2^-11, a vanished one is 0).
constexpr int kHairReach = static_cast<int>(kHairSpacing) * kFurHairs;

// The hair rectangle of a quadrant in lanes, made once for a batch: a point (hx, hy) lies in it
// when xlo + margin < hx <= xhi - margin and ylo + margin < hy <= yhi - margin, tested as
// hx > xlo + margin and xhi - margin + 1 > hx (and the same for hy). Every hair of a pixel lies in
// it when the pixel lies deeper inside than a hair reaches: x - reach and x + reach both in the
// columns, which is x > xlo + margin + reach and x < xhi - margin + 1 - reach.
struct HairRectangle {
    __m128i xlo, xend, ylo, yend;
    __m128i innerXlo, innerXend, innerYlo, innerYend;
    // The row length for the 16-bit products of the hair rows (the high halves 0).
    __m128i width;

    HairRectangle(const RenderBand& q, int targetWidth)
        : xlo(_mm_set1_epi32(q.columnLo() + kFurHairMargin)),
          xend(_mm_set1_epi32(q.columnHi() - kFurHairMargin + 1)),
          ylo(_mm_set1_epi32(q.drawnRowLo() + kFurHairMargin)),
          yend(_mm_set1_epi32(q.drawnRowHi() - kFurHairMargin + 1)),
          innerXlo(_mm_set1_epi32(q.columnLo() + kFurHairMargin + kHairReach)),
          innerXend(_mm_set1_epi32(q.columnHi() - kFurHairMargin + 1 - kHairReach)),
          innerYlo(_mm_set1_epi32(q.drawnRowLo() + kFurHairMargin + kHairReach)),
          innerYend(_mm_set1_epi32(q.drawnRowHi() - kFurHairMargin + 1 - kHairReach)),
          width(_mm_set1_epi32(targetWidth & 0xFFFF)) {}

    // All ones in the lanes whose point lies in the rectangle.
    __m128i inside(__m128i hx, __m128i hy) const {
        return _mm_and_si128(_mm_and_si128(_mm_cmpgt_epi32(hx, xlo), _mm_cmpgt_epi32(xend, hx)),
                             _mm_and_si128(_mm_cmpgt_epi32(hy, ylo), _mm_cmpgt_epi32(yend, hy)));
    }
    // Whether every hair of all four pixels lies in the rectangle.
    bool holdsAllHairs(__m128i x, __m128i y) const {
        const __m128i in = _mm_and_si128(
            _mm_and_si128(_mm_cmpgt_epi32(x, innerXlo), _mm_cmpgt_epi32(innerXend, x)),
            _mm_and_si128(_mm_cmpgt_epi32(y, innerYlo), _mm_cmpgt_epi32(innerYend, y)));
        return _mm_movemask_ps(_mm_castsi128_ps(in)) == 0xF;
    }
};

// The hair points of the group from the hair bytes of its pixels (`low` for pixels 0 and 1,
// `high` for 2 and 3); entry = (y + dy) * width + (x + dx) is taken as
// entry(x, y) + dy * width + dx, the 16-bit product exact as |dy| <= 28 and the view is at most
// 32767 wide (its columns are 16-bit screen coordinates).
void placeHairs(__m128i low, __m128i high, __m128i x, __m128i y, __m128i entry, __m128 z,
                const phong::NormalLanes& n, const HairRectangle& r, LitGroup& g) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i any = _mm_or_si128(low, high);
    g.present = static_cast<unsigned>(~_mm_movemask_epi8(
                    _mm_cmpeq_epi8(_mm_or_si128(any, _mm_srli_si128(any, 8)), zero))) &
                ((1u << kFurHairs) - 1);
    if (g.present == 0) return;
    __m128i layer[kFurTexelLayers];
    bytesByLayer(low, high, layer);
    const bool interior = r.holdsAllHairs(x, y);
    const __m128i ones = _mm_set1_epi32(-1);
#pragma GCC unroll 7
    for (int k = 0; k < kFurHairs; ++k) {
        if (((g.present >> k) & 1) == 0) continue;
        const __m128 spacing = _mm_set1_ps(kHairSpacing * static_cast<float>(k + 1));
        const __m128i dx = _mm_cvtps_epi32(_mm_mul_ps(spacing, n.x));
        const __m128i dy = _mm_cvtps_epi32(_mm_mul_ps(spacing, n.y));
        // All ones where the pixel plants no hair k: its layer has none, or the point lies
        // outside the hair rectangle.
        __m128i skipped = _mm_cmpeq_epi32(layer[k], zero);
        if (!interior) {
            const __m128i outside =
                _mm_xor_si128(r.inside(_mm_add_epi32(x, dx), _mm_add_epi32(y, dy)), ones);
            skipped = _mm_or_si128(skipped, outside);
        }
        // Rows of dy * width as 16-bit products (|dy| <= 28, width <= 32767).
        const __m128i offset = _mm_add_epi32(_mm_madd_epi16(dy, r.width), dx);
        _mm_store_si128(reinterpret_cast<__m128i*>(g.index[k]),
                        _mm_add_epi32(entry, _mm_andnot_si128(skipped, offset)));
        // All ones is a NaN.
        const __m128 zh = _mm_add_ps(z, _mm_mul_ps(spacing, n.z));
        _mm_store_ps(g.z[k], _mm_or_ps(zh, _mm_castsi128_ps(skipped)));
        _mm_store_si128(reinterpret_cast<__m128i*>(g.hair[k]), _mm_slli_epi32(layer[k], 5));
    }
}

// The texels were worked out when the pixels joined (their hair bytes asked for then).
void lightGroup(const TexturedAttributes* pixels, const std::int32_t* texels, __m128i x, __m128i y,
                __m128i entry, const FurCanvas& f, const HairRectangle& r, LitGroup& g) {
    const phong::PixelLanes p = phong::transposed(pixels);
    // The hair bytes are read first, so that the reads are under way while the light is worked
    // out.
    auto bytesOf = [&f, texels](int a, int b) {
        return _mm_set_epi64x(
            static_cast<long long>(hairBytes(f.layers, static_cast<std::size_t>(texels[b]))),
            static_cast<long long>(hairBytes(f.layers, static_cast<std::size_t>(texels[a]))));
    };
    const __m128i low = bytesOf(0, 1), high = bytesOf(2, 3);
    const phong::NormalLanes n = phong::normalisedFast(p.surface);
    _mm_store_si128(reinterpret_cast<__m128i*>(g.colour), furColours(n, f.lights));
    placeHairs(low, high, x, y, entry, p.surface.z, n, r, g);
}

// The hairs of surface pixel p of a lit group, depth-tested in the order of k (two may land on
// one pixel). Each present hair reads and rewrites its entry whether it passes or not (a hair
// that is not there names the pixel's own entry and fails), so that nothing here branches on
// the outcome of a test.
void plantHairs(const LitGroup& g, int p, const FurCanvas& f) {
    // Held here: the stores below could otherwise change them as far as the compiler knows.
    float* const depth = f.target.depth;
    std::uint32_t* const pixels = f.target.pixels;
    const unsigned present = g.present;
#pragma GCC unroll 7
    for (int k = 0; k < kFurHairs; ++k) {
        if (((present >> k) & 1) == 0) continue;
        const auto i = static_cast<std::size_t>(g.index[k][p]);
        const __m128 zh = _mm_load_ss(&g.z[k][p]);
        const __m128 stored = _mm_load_ss(depth + i);
        // The pixel is read before the depth is written (see simd::storeBothMasked).
        const __m128i before = _mm_cvtsi32_si128(static_cast<int>(pixels[i]));
        const __m128i passes = _mm_castps_si128(_mm_cmplt_ss(zh, stored));
        _mm_store_ss(depth + i, _mm_min_ss(zh, stored));
        const __m128i hair = _mm_cvtsi32_si128(static_cast<int>(g.hair[k][p]));
        pixels[i] =
            static_cast<std::uint32_t>(_mm_cvtsi128_si32(simd::select(passes, hair, before)));
    }
}

// Surface pixels waiting to be lit four at a time, in the order they were visited (within a
// triangle and from one triangle to the next). A pixel joins only when it is nearer than the
// depth it has now. Once a triangle ends with at least kBatch pixels waiting (or when the store
// is full, or at the end) the waiting pixels are drawn in that order, a group of four at a time:
// the group is lit, and then each of its pixels is depth-tested again (a hair of an earlier pixel
// may have landed on it since, or an earlier visit of the same pixel drawn it) and plants its
// hairs before the next is tested. Depths only ever come nearer, so a pixel that is hidden when
// visited stays hidden, and each pixel ends as drawing the pixels one by one would leave it: its
// colour, normal and hair bytes depend on its own attributes alone. Only whole groups are drawn
// before the end; the last pixels of a group that is not yet full wait for the next. Many pixels
// are gathered so that the hair bytes of each are on their way (asked for when it joins) long
// before its group is lit, and the walk adds pixels without a call in its loops.
class PendingFurPixels {
  public:
    static constexpr int kBatch = 16;
    static constexpr int kCapacity = 64;

    explicit PendingFurPixels(const FurCanvas& f) : f_(f), rectangle_(f.band, f.target.width) {}

    int room() const { return kCapacity - count_; }

    // One pixel of row y at entry i; there must be room.
    void add(int x, int y, std::size_t i, const TexturedAttributes& v) {
        int count = count_;
        put(count, x, y, i, v);
        count_ = count;
    }
    // Pixels x .. last - 1 of row y (their entries from `entry` on), from the attributes value,
    // stepped by step after each; there must be room for them all. The count is held here: the
    // stores to the pixel lists could change the member as far as the compiler knows, and
    // reading it back after each pixel would chain the pixels one after the other.
    void addRun(int x, int last, int y, std::size_t entry, TexturedAttributes& value,
                const TexturedAttributes& step) {
        int count = count_;
        for (; x < last; ++x, ++entry) {
            put(count, x, y, entry, value);
            value = phong::plus(value, step);
        }
        count_ = count;
    }

    // At the end of a triangle.
    void drawIfMany() {
        if (count_ >= kBatch) drawGroups(count_ / 4);
    }
    // When the store is full. Called from inside the walk of a triangle, where the edges and the
    // span hold a dozen vector registers: with the calling convention that keeps xmm6 to xmm15
    // across a call, this (rare) call saves them itself, instead of the walk storing and
    // reloading them around every row in case it comes.
    [[gnu::noinline, gnu::ms_abi]] void makeRoom() { drawGroups(count_ / 4); }
    // Every waiting pixel; the free lanes of the last group repeat its last pixel.
    void flush() {
        if (count_ == 0) return;
        for (int k = count_; k % 4 != 0; ++k) copy(count_ - 1, k);
        drawGroups((count_ + 3) / 4);
    }

  private:
    // The pixel is written to the next free place whether it joins or not and kept only when it
    // joins, so that nothing branches on its depth test (about one visit in six fails it, as
    // good as at random).
    void put(int& count, int x, int y, std::size_t i, const TexturedAttributes& v) {
        const bool joins = _mm_cvtss_f32(v.v[0]) < f_.target.depth[i];
        const std::int32_t texel = furTexelOf(v);
        _mm_prefetch(reinterpret_cast<const char*>(
                         f_.layers + furMapOffset(0, static_cast<std::size_t>(texel))),
                     _MM_HINT_T0);
        attributes_[count] = v;
        texel_[count] = texel;
        x_[count] = x;
        y_[count] = y;
        index_[count] = static_cast<std::int32_t>(i);
        count += joins;
    }

    void copy(int from, int to) {
        attributes_[to] = attributes_[from];
        texel_[to] = texel_[from];
        x_[to] = x_[from];
        y_[to] = y_[from];
        index_[to] = index_[from];
    }

    // Draws the first `groups` groups (at most count_ pixels) and moves the pixels after them to
    // the front.
    [[gnu::noinline]] void drawGroups(int groups) {
        auto lanes = [](const std::int32_t* v) {
            return _mm_load_si128(reinterpret_cast<const __m128i*>(v));
        };
        // Held here: the stores below could otherwise change them as far as the compiler knows.
        float* const depth = f_.target.depth;
        std::uint32_t* const pixels = f_.target.pixels;
        const int count = count_;
        LitGroup lit;
        for (int g = 0; g < groups; ++g) {
            const int first = 4 * g;
            lightGroup(attributes_ + first, texel_ + first, lanes(x_ + first), lanes(y_ + first),
                       lanes(index_ + first), f_, rectangle_, lit);
            // Lane by lane, so that every lane's place in the group is a constant.
#pragma GCC unroll 4
            for (int p = 0; p < 4; ++p) {
                const int k = first + p;
                if (k == count) break;
                const float z = _mm_cvtss_f32(attributes_[k].v[0]);
                const auto i = static_cast<std::size_t>(index_[k]);
                if (!(z < depth[i])) continue;
                depth[i] = z;
                pixels[i] = lit.colour[p];
                plantHairs(lit, p, f_);
            }
        }
        const int drawn = std::min(count, 4 * groups);
        for (int k = drawn; k < count; ++k) copy(k, k - drawn);
        count_ = count - drawn;
    }

    const FurCanvas& f_;
    const HairRectangle rectangle_;
    // kCapacity is a whole number of groups, so the lanes that repeat the last pixel fit too.
    static_assert(kCapacity % 4 == 0);
    TexturedAttributes attributes_[kCapacity];
    alignas(16) std::int32_t x_[kCapacity] = {};
    alignas(16) std::int32_t y_[kCapacity] = {};
    alignas(16) std::int32_t index_[kCapacity] = {};
    std::int32_t texel_[kCapacity] = {};
    int count_ = 0;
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
        if (pending.room() == 0) [[unlikely]]
            pending.makeRoom();
        pending.add(run.first, y, offset + static_cast<std::size_t>(run.first), left.v);
        return;
    }
    const TexturedAttributes step = stepByEstimate(left.v, right.v, right.x - left.x);
    TexturedAttributes value = left.v;
    if (run.skipped > 0)
        value = phong::plus(value, phong::times(step, static_cast<float>(run.skipped)));
    // In runs that fit the room left, so that the loop over the pixels makes no call.
    for (int x = run.first;;) {
        const int last = std::min(run.end, x + pending.room());
        pending.addRun(x, last, y, offset + static_cast<std::size_t>(x), value, step);
        x = last;
        if (x == run.end) return;
        pending.makeRoom();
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
    s.pending.drawIfMany();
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
