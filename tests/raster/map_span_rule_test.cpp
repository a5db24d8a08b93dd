// The texture and bump spans (and the backdrop's four-wide textured span) against direct
// one-pixel-at-a-time implementations of their rules (the one scalar reference of each family), on
// random spans over random maps and random depth contents (with many ties). Buffers must match bit
// for bit; the lit span's steps are divided four at a time, in double precision or, for values too
// large for that, one by one.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "raster/canvas.h"  // the test canvas, tests/raster
#include "raster/map_fixture.h"
#include "raster/raster.h"
#include "raster/spans.h"

namespace quorlane {
namespace {

using testing::FixedCanvas;
using testing::kTexels;

constexpr int kWidth = 37, kHeight = 3;
constexpr std::uint32_t kMask = kTexels - 1;

std::int32_t wrap(std::int64_t v) {
    return static_cast<std::int32_t>(v);
}

// (right - left) / dx truncated, and the same rounded in single precision (ties to even).
std::int32_t truncatedStep(std::int32_t left, std::int32_t right, int dx) {
    return wrap((std::int64_t{right} - left) / dx);
}
std::int32_t roundedStep(std::int32_t left, std::int32_t right, int dx) {
    return static_cast<std::int32_t>(
        std::nearbyint(static_cast<float>(std::int64_t{right} - left) / static_cast<float>(dx)));
}

std::uint32_t texel(const std::vector<std::uint32_t>& map, std::int32_t s, std::int32_t t) {
    return map[(static_cast<std::uint32_t>(t >> 8) * 512 + static_cast<std::uint32_t>(s >> 8)) &
               kMask];
}

std::uint32_t modulate(std::uint32_t a, std::uint32_t b) {
    std::uint32_t p = 0;
    for (int k = 0; k < 4; ++k)
        p |= ((((a >> (8 * k)) & 0xFF) * ((b >> (8 * k)) & 0xFF)) >> 8) << (8 * k);
    return p;
}

std::uint32_t bumped(std::int32_t s, std::int32_t t, std::int32_t e, std::int32_t f,
                     const std::vector<std::uint32_t>& env, const std::vector<std::uint8_t>& bump) {
    const std::uint32_t i =
        static_cast<std::uint32_t>(t >> 8) * 512 + static_cast<std::uint32_t>(s >> 8);
    const int dh = bump[(i - 1) & kMask] - bump[(i + 1) & kMask];
    const int dv = bump[(i - 512) & kMask] - bump[(i + 512) & kMask];
    const int column = (f >> 8) + dh, row = (e >> 8) + dv;
    if (column < 0 || column >= 512 || row < 0 || row >= 512) return 0;
    return env[static_cast<std::size_t>(row) * 512 + column];
}

// Orders the ends and visits the columns of the row, handing draw the column and the number
// of steps from the left end; the depth rule is the caller's.
template <typename End, typename Draw>
void visitColumns(End l, End r, int width, Draw draw) {
    if (l.x == r.x) return;
    if (l.x > r.x) std::swap(l, r);
    if (l.x >= width || r.x <= 0) return;
    for (int x = std::max(l.x, 0); x < std::min(r.x, width); ++x) draw(l, r, x, x - l.x);
}

// The value after k steps, modulo 2^32.
std::int32_t at(std::int32_t v, std::int32_t step, int k) {
    return wrap(std::int64_t{v} + std::int64_t{step} * k);
}

void writeIfNearer(FixedCanvas& c, int x, int y, std::int32_t z, std::uint32_t colour) {
    if (z < c.depthAt(x, y)) {
        c.depthAt(x, y) = z;
        c.pixel(x, y) = colour;
    }
}

struct Maps {
    std::vector<std::uint32_t> env, texture;
    std::vector<std::uint8_t> bump;
};

void referenceTexturedSpan(int y, const TexturedSpanEnd& a, const TexturedSpanEnd& b, const Maps& m,
                           FixedCanvas& c) {
    visitColumns(a, b, c.w, [&](const TexturedSpanEnd& l, const TexturedSpanEnd& r, int x, int k) {
        const int dx = r.x - l.x;
        auto value = [&](Fix24_8 lv, Fix24_8 rv) {
            return at(lv.raw, truncatedStep(lv.raw, rv.raw, dx), k);
        };
        writeIfNearer(c, x, y, value(l.z, r.z), texel(m.texture, value(l.s, r.s), value(l.t, r.t)));
    });
}

void referenceBumpSpan(int y, const TexEnvSpanEnd& a, const TexEnvSpanEnd& b, const Maps& m,
                       FixedCanvas& c) {
    visitColumns(a, b, c.w, [&](const TexEnvSpanEnd& l, const TexEnvSpanEnd& r, int x, int k) {
        const int dx = r.x - l.x;
        const std::int32_t z = at(l.z.raw, truncatedStep(l.z.raw, r.z.raw, dx), k);
        auto value = [&](Fix24_8 lv, Fix24_8 rv) {
            return at(lv.raw, roundedStep(lv.raw, rv.raw, dx), k);
        };
        writeIfNearer(c, x, y, z,
                      bumped(value(l.s, r.s), value(l.t, r.t), value(l.e, r.e), value(l.f, r.f),
                             m.env, m.bump));
    });
}

void referenceDoubleTexturedSpan(int y, const TexEnvSpanEnd& a, const TexEnvSpanEnd& b,
                                 const Maps& m, FixedCanvas& c) {
    visitColumns(a, b, c.w, [&](const TexEnvSpanEnd& l, const TexEnvSpanEnd& r, int x, int k) {
        const int dx = r.x - l.x;
        const std::int32_t z = at(l.z.raw, truncatedStep(l.z.raw, r.z.raw, dx), k);
        auto value = [&](Fix24_8 lv, Fix24_8 rv) {
            return at(lv.raw, roundedStep(lv.raw, rv.raw, dx), k);
        };
        const std::uint32_t colour = modulate(texel(m.texture, value(l.s, r.s), value(l.t, r.t)),
                                              texel(m.env, value(l.e, r.e), value(l.f, r.f)));
        writeIfNearer(c, x, y, z, colour | 0xFF000000u);
    });
}

void referenceBumpTexturedSpan(int y, const BumpTexturedSpanEnd& a, const BumpTexturedSpanEnd& b,
                               const Maps& m, FixedCanvas& c) {
    visitColumns(
        a, b, c.w, [&](const BumpTexturedSpanEnd& l, const BumpTexturedSpanEnd& r, int x, int k) {
            const int dx = r.x - l.x;
            auto value = [&](Fix24_8 lv, Fix24_8 rv) {
                return at(lv.raw, roundedStep(lv.raw, rv.raw, dx), k);
            };
            const std::uint32_t env = bumped(value(l.s, r.s), value(l.t, r.t), value(l.e, r.e),
                                             value(l.f, r.f), m.env, m.bump);
            writeIfNearer(c, x, y, value(l.z, r.z),
                          modulate(env, texel(m.texture, value(l.s2, r.s2), value(l.t2, r.t2))));
        });
}

// Each channel (texel * (light >> 8)) >> 8, the product taken in a 16-bit lane. No clamp: a
// light of 0..255 keeps the product within 255 * 255; a light beyond it (which no vertex
// light of 0..255 gives) wraps with the lane, 2^16, rather than saturating anywhere.
std::uint32_t lit(std::uint32_t texel, std::int32_t b, std::int32_t g, std::int32_t r) {
    std::uint32_t p = 0;
    const std::int32_t light[3] = {b >> 8, g >> 8, r >> 8};
    for (int k = 0; k < 3; ++k) {
        const auto product = static_cast<std::uint16_t>(((texel >> (8 * k)) & 0xFF) *
                                                        static_cast<std::uint32_t>(light[k]));
        p |= static_cast<std::uint32_t>(product >> 8) << (8 * k);
    }
    return p;
}

void referenceLitTexturedSpan(int y, const LitTexturedSpanEnd& a, const LitTexturedSpanEnd& b,
                              const Maps& m, FixedCanvas& c) {
    visitColumns(
        a, b, c.w, [&](const LitTexturedSpanEnd& l, const LitTexturedSpanEnd& r, int x, int k) {
            const int dx = r.x - l.x;
            auto value = [&](std::int32_t lv, std::int32_t rv) {
                return at(lv, truncatedStep(lv, rv, dx), k);
            };
            const std::uint32_t t =
                texel(m.texture, value(l.s.raw, r.s.raw), value(l.t.raw, r.t.raw));
            writeIfNearer(
                c, x, y, value(l.z.raw, r.z.raw),
                lit(t, value(l.b.raw, r.b.raw), value(l.g.raw, r.g.raw), value(l.r.raw, r.r.raw)));
        });
}

class RandomMapSpans : public ::testing::Test {
  protected:
    RandomMapSpans() {
        maps_.env.resize(kTexels);
        maps_.texture.resize(kTexels);
        maps_.bump.resize(kTexels);
        for (std::uint32_t& v : maps_.env) v = static_cast<std::uint32_t>(rng_());
        for (std::uint32_t& v : maps_.texture) v = static_cast<std::uint32_t>(rng_());
        // Small heights mostly, so that most lookups stay in the map; a few large ones.
        for (std::uint8_t& v : maps_.bump) {
            v = static_cast<std::uint8_t>(any(0, 9) == 0 ? any(0, 255) : any(0, 3));
        }
    }
    int any(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    // Columns well past both sides; every third span is one to six pixels long.
    std::pair<int, int> columns(int trial) {
        const int a = any(-12, kWidth + 12);
        if (trial % 3 != 0) return {a, any(-12, kWidth + 12)};
        return {a, a + (trial % 2 == 0 ? 1 : -1) * any(1, 6)};
    }
    // A map coordinate in 8.8: near the map or, now and then, anywhere in 16 bits.
    Fix24_8 coordinate() {
        return Fix24_8::fromRaw(any(0, 7) == 0 ? any(-32768 * 256, 32767 * 256)
                                               : any(-3 * 256, 515 * 256));
    }
    // Depths of the span ends and of the canvas from one range: wide, or in every other trial
    // so narrow that equal depths are common.
    Fix24_8 depth() { return Fix24_8::fromRaw(any(-depthRange_, depthRange_)); }
    // A light value in 0..255 mostly, now and then far outside it or anywhere in 32 bits.
    Fix24_8 light() {
        switch (any(0, 7)) {
            case 0:
                return Fix24_8::fromRaw(any(-(1 << 24), 1 << 24));
            case 1:
                return Fix24_8::fromRaw(any(INT32_MIN, INT32_MAX));
            default:
                return Fix24_8::fromRaw(any(0, 255 * 256));
        }
    }

    // Draws one row with the routine and with the reference on a copy, over random depths in
    // the range of the span's own, and expects both buffers to match.
    template <typename Routine, typename Reference>
    void expectSameRow(int trial, Routine routine, Reference reference) {
        FixedCanvas fast(kWidth, kHeight, 0x00ABCDEFu, 0);
        for (std::int32_t& d : fast.depth) d = any(-depthRange_, depthRange_);
        FixedCanvas slow = fast;
        const int y = any(0, kHeight - 1);
        routine(y, fast);
        reference(y, slow);
        EXPECT_EQ(fast.pixels, slow.pixels) << trial;
        EXPECT_EQ(fast.depth, slow.depth) << trial;
    }
    // Draws 6000 random rows, each between two ends that `end` makes for random columns.
    template <typename MakeEnd, typename Routine, typename Reference>
    void expectSameRows(MakeEnd end, Routine routine, Reference reference) {
        for (int trial = 0; trial < 6000 && !HasFailure(); ++trial) {
            depthRange_ = trial % 2 == 0 ? 3000 : 40;
            const auto [xa, xb] = columns(trial);
            const auto a = end(xa);
            const auto b = end(xb);
            expectSameRow(
                trial, [&](int y, FixedCanvas& c) { routine(y, a, b, c); },
                [&](int y, FixedCanvas& c) { reference(y, a, b, maps_, c); });
        }
    }
    static constexpr RenderBand kBand{0, kHeight, 0, kWidth};
    std::mt19937 rng_{20261223};
    Maps maps_;
    int depthRange_ = 3000;
};

// The one-pixel span of modes 3 and 5 and the four-wide one of the backdrop: the same rule.
TEST_F(RandomMapSpans, TexturedAndBackdropSpansMatchTheScalarRule) {
    using Span = void (*)(int, TexturedSpanEnd, TexturedSpanEnd, const std::uint32_t*,
                          const RenderTarget&, const RenderBand&);
    for (const Span span : {Span{drawTexturedSpan}, Span{drawBackdropSpan}}) {
        expectSameRows(
            [&](int x) {
                return TexturedSpanEnd{x, depth(), coordinate(), coordinate()};
            },
            [&](int y, const TexturedSpanEnd& a, const TexturedSpanEnd& b, FixedCanvas& c) {
                span(y, a, b, maps_.texture.data(), c.target(), kBand);
            },
            referenceTexturedSpan);
    }
}

TEST_F(RandomMapSpans, BumpSpanMatchesTheScalarRule) {
    expectSameRows(
        [&](int x) {
            return TexEnvSpanEnd{x,           depth(), coordinate(), coordinate(), coordinate(),
                                 coordinate()};
        },
        [&](int y, const TexEnvSpanEnd& a, const TexEnvSpanEnd& b, FixedCanvas& c) {
            drawBumpSpan(y, a, b, maps_.env.data(), maps_.bump.data(), c.target(), kBand);
        },
        referenceBumpSpan);
}

TEST_F(RandomMapSpans, DoubleTexturedSpanMatchesTheScalarRule) {
    expectSameRows(
        [&](int x) {
            return TexEnvSpanEnd{x,           depth(), coordinate(), coordinate(), coordinate(),
                                 coordinate()};
        },
        [&](int y, const TexEnvSpanEnd& a, const TexEnvSpanEnd& b, FixedCanvas& c) {
            drawDoubleTexturedSpan(y, a, b, maps_.texture.data(), maps_.env.data(), c.target(),
                                   kBand);
        },
        referenceDoubleTexturedSpan);
}

TEST_F(RandomMapSpans, BumpTexturedSpanMatchesTheScalarRule) {
    expectSameRows(
        [&](int x) {
            return BumpTexturedSpanEnd{x,
                                       depth(),
                                       coordinate(),
                                       coordinate(),
                                       coordinate(),
                                       coordinate(),
                                       coordinate(),
                                       coordinate()};
        },
        [&](int y, const BumpTexturedSpanEnd& a, const BumpTexturedSpanEnd& b, FixedCanvas& c) {
            drawBumpTexturedSpan(y, a, b, maps_.env.data(), maps_.bump.data(), maps_.texture.data(),
                                 c.target(), kBand);
        },
        referenceBumpTexturedSpan);
}

TEST_F(RandomMapSpans, LitTexturedSpanMatchesTheScalarRule) {
    expectSameRows(
        [&](int x) {
            return LitTexturedSpanEnd{
                x,           Fix25_7::fromRaw(depth().raw), light(), light(), light(), coordinate(),
                coordinate()};
        },
        [&](int y, const LitTexturedSpanEnd& a, const LitTexturedSpanEnd& b, FixedCanvas& c) {
            drawLitTexturedSpan(y, a, b, maps_.texture.data(), c.target(), kBand);
        },
        referenceLitTexturedSpan);
}

}  // namespace
}  // namespace quorlane
