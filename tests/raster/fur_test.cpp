// Fur triangles and spans to the pixel: against a direct scalar form of the whole rule (the
// walk with reciprocal-estimate steps, the surface light, the hairs), and the edge cases: hairs
// of a normal facing the viewer on their own pixel, the hair rectangle 2 pixels inside the
// quadrant, no hair from a hidden pixel or a vanished normal, empty layers, hair colours, and
// the fur-map index (row s, column t, coordinates of 512 and more wrapped).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "core/estimates.h"
#include "core/fur_layout.h"
#include "raster/canvas.h"  // the test canvas, tests/raster
#include "raster/float_walk.h"
#include "raster/phong_lights_fixture.h"
#include "raster/pixel_normal.h"
#include "raster/raster.h"
#include "raster/spans.h"

namespace quorlane {
namespace {

using testing::FloatCanvas;
using testing::PhongLightTable;

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

FloatCanvas whiteCanvas(int w, int h) {
    return FloatCanvas(w, h, kWhite, kFloatDepthClear);
}

PhongTexturedVertex fv(int x, int y, float z, Vector3 n, int s = 0, int t = 0) {
    return PhongTexturedVertex{static_cast<std::int16_t>(x),  static_cast<std::int16_t>(y), z, n,
                               static_cast<std::uint16_t>(s), static_cast<std::uint16_t>(t)};
}

// Nine layers, all 0.
std::vector<std::uint8_t> emptyFur() {
    return std::vector<std::uint8_t>(kFurLayoutBytes, 0);
}

// Layer k at texel (row, column).
std::uint8_t& furAt(std::vector<std::uint8_t>& fur, int k, int row, int column) {
    return fur[furMapOffset(k, static_cast<std::size_t>(row) * kMapSize + column)];
}

// Every texel of layer k set to v.
void fillLayer(std::vector<std::uint8_t>& fur, int k, int v) {
    for (std::size_t i = 0; i < kFurLayerTexels; ++i)
        fur[furMapOffset(k, i)] = static_cast<std::uint8_t>(v);
}

// Lights whose surface colour is black whatever the normal, so that only hairs show.
PhongLightTable darkLights() {
    PhongLightTable table = testing::initialPhongLights();
    for (int k = 0; k < kPhongLightCount; ++k) {
        for (int i = 4; i < kPhongLightFloats; ++i) table[kPhongLightFloats * k + i] = 0.0f;
    }
    return table;
}

// ---- The rule, written out one pixel at a time ---------------------------------------------

using Attr = testing::WalkAttributes;

// The step of the fur walk: the difference times the reciprocal estimate of the distance.
Attr stepOver(const Attr& from, const Attr& to, int distance) {
    const float r = reciprocalEstimate(static_cast<float>(distance));
    return {(to.z - from.z) * r,   (to.nx - from.nx) * r, (to.ny - from.ny) * r,
            (to.nz - from.nz) * r, (to.s - from.s) * r,   (to.t - from.t) * r};
}

// What the rule met on its way, to show that a test reached the cases it is meant for.
struct Seen {
    int vanished = 0;     // drawn pixels whose normal vanished
    int hairs = 0;        // hairs drawn
    int borderHairs = 0;  // hairs left out for lying outside the hair rectangle
    int deepPixels = 0;   // drawn pixels farther than 28 pixels inside the hair rectangle
};

struct Reference {
    std::vector<std::uint8_t>& fur;
    const float* lights;
    FloatCanvas& canvas;
    RenderBand q;
    Seen* seen = nullptr;

    void pixel(int x, int y, const Attr& a) const {
        const std::size_t i = static_cast<std::size_t>(y) * canvas.w + x;
        if (!(a.z < canvas.depth[i])) return;
        canvas.depth[i] = a.z;
        const pixel_normal::PixelNormal pn = pixel_normal::normalisedPixel({a.nx, a.ny, a.nz});
        if (seen != nullptr) {
            seen->vanished += pn.vanished;
            seen->deepPixels += q.columnLo() + 30 < x && x + 30 <= q.columnHi() &&
                                q.drawnRowLo() + 30 < y && y + 30 <= q.drawnRowHi();
        }
        const Vector3 n = pn.n;
        std::uint32_t colour = 0;
        for (int c = 0; c < 3; ++c) {
            float strongest = 0.0f;
            for (int k = 0; k < kPhongLightCount; ++k) {
                const float* l = lights + kPhongLightFloats * k;
                const float dot = (n.x * l[0] + n.y * l[1]) + n.z * l[2];
                const float d = dot > 0.0f ? dot : 0.0f;
                const float d2 = d * d, d4 = d2 * d2, d8 = d4 * d4;
                const float lit = d * l[4 + c] + d8 * l[12 + c];
                strongest = std::max(std::min(lit, 255.0f), strongest);
            }
            colour |= static_cast<std::uint32_t>(std::nearbyint(strongest)) << (8 * c);
        }
        canvas.pixels[i] = colour;
        if (pn.vanished) return;
        const int row = static_cast<int>(std::max(a.s, 0.0f)) % 512;
        const int column = static_cast<int>(std::max(a.t, 0.0f)) % 512;
        for (int k = 1; k <= 7; ++k) {
            const std::uint8_t v = furAt(fur, k - 1, row, column);
            if (v == 0) continue;
            const float f = 4.0f * k;
            const int hx = x + static_cast<int>(std::nearbyint(f * n.x));
            const int hy = y + static_cast<int>(std::nearbyint(f * n.y));
            if (!(q.columnLo() + 2 < hx && hx <= q.columnHi() - 2 && q.drawnRowLo() + 2 < hy &&
                  hy <= q.drawnRowHi() - 2)) {
                if (seen != nullptr) ++seen->borderHairs;
                continue;
            }
            const float zh = a.z + f * n.z;
            const std::size_t h = static_cast<std::size_t>(hy) * canvas.w + hx;
            if (zh < canvas.depth[h]) {
                canvas.depth[h] = zh;
                canvas.pixels[h] = v * 32u;
                if (seen != nullptr) ++seen->hairs;
            }
        }
    }

    void triangle(const PhongTexturedVertex& a, const PhongTexturedVertex& b,
                  const PhongTexturedVertex& c) const {
        testing::walkFloatTriangle(a, b, c, q, stepOver,
                                   [this](int x, int y, const Attr& v) { pixel(x, y, v); });
    }
};

Vector3 randomUnit(std::mt19937& random) {
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    Vector3 n{u(random), u(random), -0.3f - std::abs(u(random))};
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    return {n.x / length, n.y / length, n.z / length};
}

// Fur maps of random bytes: in every layer a third of them 0, or laid out as the start-up
// noise is (layers 0 to 3 any byte, 4 and 5 all 0, 6 only 0 or 1), with layers 7 and 8 never 0
// (the routine must not read them).
std::vector<std::uint8_t> randomFur(std::mt19937& random, bool likeStartUp) {
    std::vector<std::uint8_t> fur(kFurLayoutBytes);
    for (int k = 0; k < kFurLayers; ++k) {
        for (std::size_t i = 0; i < kFurLayerTexels; ++i) {
            const std::uint32_t r = random();
            std::uint8_t v = static_cast<std::uint8_t>(r % 3 == 0 ? 0 : r >> 8);
            if (k >= 7) v = static_cast<std::uint8_t>(1 + r % 255);
            if (likeStartUp && k >= 4 && k <= 6) v = static_cast<std::uint8_t>(k == 6 ? r & 1 : 0);
            fur[furMapOffset(k, i)] = v;
        }
    }
    return fur;
}

// Random triangles in each quadrant, drawn one after the other on one canvas, against the
// direct rule, pixels and depths: in a small view, where most hairs meet the quadrant's
// margin, and in a larger one, where many pixels lie deeper inside the quadrant than a hair
// reaches; over fur maps of random bytes and maps like the start-up noise; with texture
// coordinates up to 700 (wrapping from 512), normals facing every way, and every fifth
// triangle with corner normals too short to normalise (they vanish: lit black, no hairs). The
// same triangles drawn through one batch leave the same pixels and depths once it has ended.
TEST(FurTriangle, MatchesTheDirectRuleInEveryQuadrant) {
    struct Case {
        int w, h;
        bool likeStartUp;
        int trials;
    };
    const Case cases[] = {
        {48, 40, false, 60}, {48, 40, true, 40}, {200, 160, false, 24}, {200, 160, true, 24}};
    std::mt19937 random(21);
    const PhongLightTable table = testing::initialPhongLights();
    const PhongLightLanes lanes(table.data());
    for (const Case& c : cases) {
        std::vector<std::uint8_t> fur = randomFur(random, c.likeStartUp);
        std::uniform_int_distribution<int> x(-8, c.w + 8), y(-8, c.h + 8), st(0, 700);
        std::uniform_real_distribution<float> z(-30.0f, 30.0f), any(-1.0f, 1.0f);
        Seen seen;
        for (int trial = 0; trial < c.trials; ++trial) {
            const RenderBand q = quadrantBand(trial % 4, c.w, c.h);
            FloatCanvas got = whiteCanvas(c.w, c.h), want = whiteCanvas(c.w, c.h);
            FloatCanvas batched = whiteCanvas(c.w, c.h);
            const Reference reference{fur, table.data(), want, q, &seen};
            {
                FurBatch batch(fur.data(), lanes, batched.target(), q);
                for (int t = 0; t < 4; ++t) {
                    PhongTexturedVertex v[3];
                    for (PhongTexturedVertex& corner : v) {
                        Vector3 n = randomUnit(random);
                        if (t == 1) n = {any(random), any(random), any(random)};
                        if ((4 * trial + t) % 5 == 0)
                            n = {n.x * 1e-20f, n.y * 1e-20f, n.z * 1e-20f};
                        corner = fv(x(random), y(random), z(random), n, st(random), st(random));
                    }
                    drawFurTriangle(v[0], v[1], v[2], fur.data(), lanes, got.target(), q);
                    batch.draw(v[0], v[1], v[2]);
                    reference.triangle(v[0], v[1], v[2]);
                }
            }
            ASSERT_EQ(got.pixels, want.pixels) << c.w << " trial " << trial;
            ASSERT_EQ(got.depth, want.depth) << c.w << " trial " << trial;
            ASSERT_EQ(batched.pixels, want.pixels) << c.w << " trial " << trial;
            ASSERT_EQ(batched.depth, want.depth) << c.w << " trial " << trial;
        }
        EXPECT_GT(seen.vanished, 0) << c.w;
        EXPECT_GT(seen.hairs, 0) << c.w;
        EXPECT_GT(seen.borderHairs, 0) << c.w;
        if (c.w > 100) {
            EXPECT_GT(seen.deepPixels, 0);
        }
    }
}

// A span of pixels facing the viewer, (0, 0, -1): every hair lands on its own pixel, each 4
// nearer than the last, and the pixel ends with the colour of the last layer that has a hair
// there (layer 5, hair 6, v = 6; layer 6 has none).
TEST(FurSpan, HairsOfANormalFacingTheViewerStayOnTheirPixel) {
    FloatCanvas canvas = whiteCanvas(32, 16);
    std::vector<std::uint8_t> fur = emptyFur();
    for (int k = 0; k < 6; ++k) fillLayer(fur, k, k + 1);
    const PhongLightTable table = testing::initialPhongLights();
    drawFurSpan(8, {10, 5.0f, {0, 0, -1}, 3, 4}, {14, 5.0f, {0, 0, -1}, 3, 4}, fur.data(),
                PhongLightLanes(table.data()), canvas.target(), RenderBand(0, 16, 0, 32));
    for (int x = 10; x < 14; ++x) {
        EXPECT_EQ(canvas.pixel(x, 8), 6u * 32) << x;
        // Six hairs of 4 each, within the estimate of the unit length.
        EXPECT_NEAR(canvas.depthAt(x, 8), 5.0f - 24.0f, 24.0f * kEstimateRelativeBound) << x;
    }
    for (int x : {9, 14}) EXPECT_EQ(canvas.pixel(x, 8), kWhite) << x;
    for (int x = 0; x < 32; ++x) {
        EXPECT_EQ(canvas.pixel(x, 7), kWhite);
        EXPECT_EQ(canvas.pixel(x, 9), kWhite);
    }
}

// A hair lands only where xlo + 2 < x <= xhi - 2 and ylo + 2 < y <= yhi - 2: a surface pixel in
// each corner of the quadrant with hairs 4 .. 28 pixels out along each axis direction plants
// only the hairs inside that rectangle, whichever way they point.
TEST(FurSpan, PlantsNoHairWithinTwoPixelsOfTheQuadrantBorder) {
    constexpr int kW = 80, kH = 80;
    const RenderBand q(40, 80, 0, 40);  // quadrant 2: rows 40 .. 79, columns 0 .. 39
    std::vector<std::uint8_t> fur = emptyFur();
    for (int k = 0; k < 7; ++k) fillLayer(fur, k, 1);
    const PhongLightLanes lanes(darkLights().data());
    const std::vector<std::pair<Vector3, std::pair<int, int>>> cases = {
        {{1, 0, 0}, {10, 60}},  {{-1, 0, 0}, {30, 60}}, {{0, 1, 0}, {20, 50}},
        {{0, -1, 0}, {20, 70}}, {{1, 0, 0}, {0, 41}},
    };
    for (const auto& [n, at] : cases) {
        FloatCanvas canvas = whiteCanvas(kW, kH);
        const auto [x, y] = at;
        drawFurSpan(y, {x, 0.0f, n, 0, 0}, {x + 1, 0.0f, n, 0, 0}, fur.data(), lanes,
                    canvas.target(), q);
        int hairs = 0;
        for (int hy = 0; hy < kH; ++hy) {
            for (int hx = 0; hx < kW; ++hx) {
                if (canvas.pixel(hx, hy) != 32u) continue;
                ++hairs;
                EXPECT_TRUE(q.columnLo() + 2 < hx && hx <= q.columnHi() - 2) << hx << "," << hy;
                EXPECT_TRUE(q.drawnRowLo() + 2 < hy && hy <= q.drawnRowHi() - 2) << hx << "," << hy;
            }
        }
        // Hairs at 4k out along the axis, those from 4 up to the margin.
        const int room = n.x > 0   ? (q.columnHi() - 2) - x
                         : n.x < 0 ? x - (q.columnLo() + 3)
                         : n.y > 0 ? (q.drawnRowHi() - 2) - y
                                   : y - (q.drawnRowLo() + 3);
        const bool rowInside = y > q.drawnRowLo() + 2;
        const int want = n.x != 0 && !rowInside ? 0 : std::min(7, std::max(room, 0) / 4);
        EXPECT_EQ(hairs, want) << n.x << "," << n.y << " at " << x << "," << y;
    }
}

// Hair 7 lands 28 pixels out, the farthest a hair reaches: a pixel 28 pixels or more inside the
// hair rectangle plants it, one a pixel nearer the border does not, along each axis direction
// (the routine knows every hair of a pixel that deep inside lies in the rectangle without
// testing them one by one).
TEST(FurSpan, HairsAtTheFullReachStopAtTheHairRectangle) {
    constexpr int kW = 128, kH = 128;
    const RenderBand q = quadrantBand(3, kW, kH);  // rows 64 .. 127, columns 64 .. 127
    std::vector<std::uint8_t> fur = emptyFur();
    fillLayer(fur, 6, 1);
    const PhongLightLanes lanes(darkLights().data());
    struct Case {
        Vector3 n;
        int dx, dy;
    };
    const Case cases[] = {
        {{1, 0, 0}, 1, 0}, {{-1, 0, 0}, -1, 0}, {{0, 1, 0}, 0, 1}, {{0, -1, 0}, 0, -1}};
    for (const Case& c : cases) {
        for (int along = 90; along <= 102; ++along) {
            const int x = c.dx != 0 ? along : 96, y = c.dy != 0 ? along : 96;
            const int hx = x + 28 * c.dx, hy = y + 28 * c.dy;
            const bool inside = q.columnLo() + 2 < hx && hx <= q.columnHi() - 2 &&
                                q.drawnRowLo() + 2 < hy && hy <= q.drawnRowHi() - 2;
            FloatCanvas canvas = whiteCanvas(kW, kH);
            drawFurSpan(y, {x, 0.0f, c.n, 0, 0}, {x + 1, 0.0f, c.n, 0, 0}, fur.data(), lanes,
                        canvas.target(), q);
            FloatCanvas want = whiteCanvas(kW, kH);
            want.pixel(x, y) = 0;
            if (inside) want.pixel(hx, hy) = 32;
            EXPECT_EQ(canvas.picture(), want.picture()) << c.dx << "," << c.dy << " at " << along;
        }
    }
}

// A pixel hidden behind a nearer depth plants no hair; a vanished normal (too short for the
// estimate) is lit as facing no light, black, and plants none either.
TEST(FurSpan, HiddenPixelsAndVanishedNormalsPlantNoHair) {
    std::vector<std::uint8_t> fur = emptyFur();
    for (int k = 0; k < 7; ++k) fillLayer(fur, k, 3);
    const PhongLightTable table = testing::initialPhongLights();
    const PhongLightLanes lanes(table.data());
    const RenderBand view(0, 40, 0, 60);
    {
        FloatCanvas canvas = whiteCanvas(60, 40);
        canvas.depthAt(10, 20) = -100.0f;
        drawFurSpan(20, {10, 0.0f, {1, 0, 0}, 0, 0}, {11, 0.0f, {1, 0, 0}, 0, 0}, fur.data(), lanes,
                    canvas.target(), view);
        EXPECT_EQ(canvas.picture(), whiteCanvas(60, 40).picture());
    }
    for (const Vector3 n : {Vector3{1e-20f, 0, 0}, Vector3{0, 0, 0}, Vector3{0, -1e-23f, 1e-22f}}) {
        FloatCanvas canvas = whiteCanvas(60, 40);
        drawFurSpan(20, {10, 0.0f, n, 0, 0}, {11, 0.0f, n, 0, 0}, fur.data(), lanes,
                    canvas.target(), view);
        EXPECT_EQ(canvas.pixel(10, 20), 0u) << n.x;
        canvas.pixel(10, 20) = kWhite;
        EXPECT_EQ(canvas.picture(), whiteCanvas(60, 40).picture()) << n.x;
    }
}

// The layers of the start-up noise where layers 4 and 5 are all 0: a pixel whose normal points
// along +x plants hairs 4 to 16 and 28 pixels out where those layers have them, and never at 20
// or 24. Hair colours depend on the value alone: v = 1 is blue 32, v = 8 green 1 and blue 0.
TEST(FurSpan, EmptyLayersPlantNothingAndHairColoursFollowTheValue) {
    std::vector<std::uint8_t> fur = emptyFur();
    const std::uint8_t values[7] = {1, 8, 255, 2, 0, 0, 1};
    for (int k = 0; k < 7; ++k) fillLayer(fur, k, values[k]);
    FloatCanvas canvas = whiteCanvas(60, 20);
    drawFurSpan(10, {10, 0.0f, {1, 0, 0}, 0, 0}, {11, 0.0f, {1, 0, 0}, 0, 0}, fur.data(),
                PhongLightLanes(darkLights().data()), canvas.target(), RenderBand(0, 20, 0, 60));
    EXPECT_EQ(canvas.pixel(14, 10), 0x00000020u);
    EXPECT_EQ(canvas.pixel(18, 10), 0x00000100u);
    EXPECT_EQ(canvas.pixel(22, 10), 255u * 32);
    EXPECT_EQ(canvas.pixel(26, 10), 0x00000040u);
    EXPECT_EQ(canvas.pixel(30, 10), kWhite);
    EXPECT_EQ(canvas.pixel(34, 10), kWhite);
    EXPECT_EQ(canvas.pixel(38, 10), 0x00000020u);
}

// A layer is read at row s and column t of the coordinates; 0 .. 511 address exactly that
// entry, 512 and more wrap round the layer.
TEST(FurSpan, ReadsRowSColumnTAndWrapsFromFiveHundredAndTwelve) {
    std::vector<std::uint8_t> fur = emptyFur();
    furAt(fur, 0, 3, 7) = 5;
    furAt(fur, 0, 511, 0) = 6;
    struct Case {
        int s, t;
        std::uint32_t hair;
    };
    const std::vector<Case> cases = {
        {3, 7, 5 * 32},    {7, 3, kWhite},   {515, 7, 5 * 32},   {3, 519, 5 * 32},
        {1027, 7, 5 * 32}, {511, 0, 6 * 32}, {511, 512, 6 * 32}, {4, 7, kWhite},
    };
    for (const Case& c : cases) {
        FloatCanvas canvas = whiteCanvas(30, 20);
        drawFurSpan(10, {10, 0.0f, {1, 0, 0}, static_cast<float>(c.s), static_cast<float>(c.t)},
                    {11, 0.0f, {1, 0, 0}, static_cast<float>(c.s), static_cast<float>(c.t)},
                    fur.data(), PhongLightLanes(darkLights().data()), canvas.target(),
                    RenderBand(0, 20, 0, 30));
        EXPECT_EQ(canvas.pixel(14, 10), c.hair) << c.s << "," << c.t;
    }
}

}  // namespace
}  // namespace quorlane
