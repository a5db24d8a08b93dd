// Whole triangles of the transparent main passes against a direct implementation of their
// rules: the float walk of the per-pixel routines written out (sort, edge steps, rows, spans
// clipped to the quadrant) with the one-pixel colour rules of raster/pixel_rules.h and the
// saturating add. Triangles small and large (hundreds of pixels gathered before their groups
// are shaded), across the quadrants' borders and row 0, with normals that vanish between
// opposite corners, over pixels bright enough to saturate; bit for bit.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "raster/canvas.h"
#include "raster/float_walk.h"
#include "raster/phong_lights_fixture.h"
#include "raster/pixel_rules.h"
#include "raster/raster.h"

namespace quorlane {
namespace {

constexpr int kW = 64, kH = 48;

using testing::WalkAttributes;

// The step of the transparent routines' walk: (to - from) / distance.
WalkAttributes stepByDivision(const WalkAttributes& from, const WalkAttributes& to, int distance) {
    const auto d = static_cast<float>(distance);
    return {(to.z - from.z) / d,   (to.nx - from.nx) / d, (to.ny - from.ny) / d,
            (to.nz - from.nz) / d, (to.s - from.s) / d,   (to.t - from.t) / d};
}

// Random triangles: every fourth one large, many across the quadrants' borders and the view's
// edges; a third of the corners turned opposite to another corner (their normals vanish
// somewhere between them), a few exactly zero.
std::vector<std::array<PhongTexturedVertex, 3>> randomTriangles(std::mt19937& random, int count) {
    auto real = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(random);
    };
    auto between = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    std::vector<std::array<PhongTexturedVertex, 3>> triangles(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        const int reach = i % 4 == 0 ? 40 : 9;
        const int cx = between(-4, kW + 4), cy = between(-2, kH + 2);
        for (PhongTexturedVertex& v : triangles[i]) {
            v = {static_cast<std::int16_t>(cx + between(-reach, reach)),
                 static_cast<std::int16_t>(cy + between(-reach, reach)),
                 real(0.0f, 5.0f),
                 {real(-1.0f, 1.0f), real(-1.0f, 1.0f), real(-1.0f, 0.2f)},
                 static_cast<std::uint16_t>(between(0, 600)),
                 static_cast<std::uint16_t>(between(0, 600))};
        }
        const int kind = between(0, 8);
        if (kind < 3) {
            triangles[i][1].n = {-triangles[i][0].n.x, -triangles[i][0].n.y, -triangles[i][0].n.z};
        } else if (kind == 3) {
            triangles[i][2].n = {0.0f, 0.0f, 0.0f};
        }
    }
    return triangles;
}

struct Case {
    int mode;
    int layers;  // depth entries per pixel
    int firstRow;
};

TEST(TransparentTriangles, MatchTheDirectRulesInEveryQuadrant) {
    const testing::PhongLightTable lights = testing::initialPhongLights();
    const PhongLightLanes lanes(lights.data());
    std::mt19937 random(29);
    std::vector<std::uint32_t> texture(512 * 512);
    for (std::uint32_t& t : texture) t = static_cast<std::uint32_t>(random()) & 0x00FFFFFFu;
    for (const Case& c : {Case{17, 1, 0}, Case{18, 1, 0}, Case{19, kDepthLayers, 1}}) {
        const auto triangles = randomTriangles(random, 80);
        testing::FloatCanvas vector(kW, kH, 0, kFloatDepthClear);
        vector.depth.resize(vector.depth.size() * c.layers, kFloatDepthClear);
        for (std::uint32_t& p : vector.pixels)
            p = static_cast<std::uint32_t>(random()) &
                (random() % 2 == 0 ? 0x003F3F3Fu : 0x00FFFFFFu);
        const RenderBand view(0, kH, 0, kW);
        for (const auto& t : triangles) {
            const FloatDepthCorner a{t[0].x, t[0].y, t[0].z}, b{t[1].x, t[1].y, t[1].z},
                d{t[2].x, t[2].y, t[2].z};
            if (c.layers == 1) {
                drawFrontDepthTriangle(a, b, d, vector.depth.data(), kW, kH, view);
            } else {
                drawDepthLayersTriangle(a, b, d, vector.depth.data(), kW, kH, view);
            }
        }
        testing::FloatCanvas scalar = vector;
        std::vector<int> visits(static_cast<std::size_t>(kW) * kH, 0);
        int saturated = 0, large = 0;
        for (const auto& t : triangles) {
            for (int k = 0; k < 4; ++k) {
                const RenderBand q = quadrantBand(k, kW, kH);
                if (c.mode == 17) {
                    drawGlassTriangle({t[0].x, t[0].y, t[0].z, t[0].n},
                                      {t[1].x, t[1].y, t[1].z, t[1].n},
                                      {t[2].x, t[2].y, t[2].z, t[2].n}, lanes, vector.target(), q);
                } else if (c.mode == 18) {
                    drawGlassTexturedTriangle(t[0], t[1], t[2], texture.data(), lanes,
                                              vector.target(), q);
                } else {
                    drawWeightedTriangle(t[0], t[1], t[2], texture.data(), lanes, vector.target(),
                                         q);
                }
                int pixels = 0;
                testing::walkFloatTriangle(
                    t[0], t[1], t[2], q, stepByDivision,
                    [&](int x, int y, const WalkAttributes& v) {
                        if (y < c.firstRow) return;
                        ++pixels;
                        const std::size_t p = static_cast<std::size_t>(y) * kW + x;
                        ++visits[p];
                        const float* stored = &scalar.depth[p * c.layers];
                        std::uint32_t colour = 0;
                        if (c.mode == 17) {
                            colour = testing::glassColour(v.nx, v.ny, v.nz,
                                                          testing::onFront(v.z, *stored), lights);
                        } else if (c.mode == 18) {
                            colour = testing::weightedColour(v.nx, v.ny, v.nz, v.s, v.t, 1.0f,
                                                             testing::onFront(v.z, *stored), false,
                                                             texture, lights);
                        } else {
                            const testing::LayerWeight w = testing::layerWeight(v.z, stored);
                            colour = testing::weightedColour(v.nx, v.ny, v.nz, v.s, v.t, w.weight,
                                                             w.frontAlone, false, texture, lights);
                        }
                        const std::uint32_t before = scalar.pixels[p];
                        scalar.pixels[p] = testing::addSaturated(before, colour);
                        saturated += scalar.pixels[p] != before + colour ? 1 : 0;
                    });
                large += pixels > 64 ? 1 : 0;
            }
        }
        EXPECT_EQ(vector.pixels, scalar.pixels) << "mode " << c.mode;
        EXPECT_EQ(vector.depth, scalar.depth) << "mode " << c.mode;
        // The cases the test is about occur.
        EXPECT_GT(large, 10) << "mode " << c.mode;
        EXPECT_GT(saturated, 100) << "mode " << c.mode;
        EXPECT_GT(*std::max_element(visits.begin(), visits.end()), 3) << "mode " << c.mode;
        EXPECT_EQ(c.firstRow == 0,
                  std::any_of(visits.begin(), visits.begin() + kW, [](int n) { return n > 0; }))
            << "mode " << c.mode;
    }
}

// A batch keeps the waiting pixels of one triangle for the next, so a pixel that two
// consecutive triangles cover can wait twice in the same group of four: it must get both
// colours, and the view must be what the triangles drawn one by one leave, in every quadrant,
// for each of the three families (the glass families over the nearest depths, the weighted one
// over the four layers).
template <TransparentFamily Family, typename Vertex, typename OneByOne>
void expectBatchLeavesWhatOneByOneLeaves(const char* family, int layers, const OneByOne& oneByOne,
                                         Vertex (*asVertex)(const PhongTexturedVertex&)) {
    const testing::PhongLightTable lights = testing::initialPhongLights();
    const PhongLightLanes lanes(lights.data());
    std::mt19937 random(31);
    std::vector<std::uint32_t> texture(512 * 512);
    for (std::uint32_t& t : texture) t = static_cast<std::uint32_t>(random()) & 0x00FFFFFFu;
    // Each random triangle drawn twice in a row, and tiny ones (a few pixels) three times, so
    // that the same pixel waits twice within one group of four.
    std::vector<std::array<PhongTexturedVertex, 3>> triangles;
    for (const auto& t : randomTriangles(random, 120)) {
        std::array<PhongTexturedVertex, 3> tiny = t;
        for (int v = 1; v < 3; ++v) {
            tiny[v].x = static_cast<std::int16_t>(t[0].x + static_cast<int>(random() % 5) - 2);
            tiny[v].y = static_cast<std::int16_t>(t[0].y + static_cast<int>(random() % 3) - 1);
        }
        triangles.insert(triangles.end(), {t, t, tiny, tiny, tiny});
    }
    testing::FloatCanvas batched(kW, kH, 0, kFloatDepthClear);
    for (std::uint32_t& p : batched.pixels) p = static_cast<std::uint32_t>(random()) & 0x00BFBFBFu;
    batched.depth.resize(batched.depth.size() * layers, kFloatDepthClear);
    for (const auto& t : triangles) {
        const FloatDepthCorner a{t[0].x, t[0].y, t[0].z}, b{t[1].x, t[1].y, t[1].z},
            c{t[2].x, t[2].y, t[2].z};
        if (layers == 1) {
            drawFrontDepthTriangle(a, b, c, batched.depth.data(), kW, kH, RenderBand(0, kH, 0, kW));
        } else {
            drawDepthLayersTriangle(a, b, c, batched.depth.data(), kW, kH,
                                    RenderBand(0, kH, 0, kW));
        }
    }
    testing::FloatCanvas single = batched;
    const std::vector<std::uint32_t> start = batched.pixels;
    for (int k = 0; k < 4; ++k) {
        const RenderBand q = quadrantBand(k, kW, kH);
        TransparentBatch<Family> batch(texture.data(), lanes, batched.target(), q);
        for (const auto& t : triangles) {
            batch.draw(asVertex(t[0]), asVertex(t[1]), asVertex(t[2]));
            oneByOne(asVertex(t[0]), asVertex(t[1]), asVertex(t[2]), texture.data(), lanes,
                     single.target(), q);
        }
    }
    EXPECT_EQ(batched.pixels, single.pixels) << family;
    EXPECT_EQ(batched.depth, single.depth) << family;
    // The triangles drew: most pixels of the view were added to.
    int changed = 0;
    for (std::size_t p = 0; p < start.size(); ++p) changed += single.pixels[p] != start[p] ? 1 : 0;
    EXPECT_GT(changed, kW * kH / 2) << family;
}

PhongTexturedVertex textured(const PhongTexturedVertex& v) {
    return v;
}
// The glass family's vertex: the textured one without its texture coordinates.
PhongVertex plain(const PhongTexturedVertex& v) {
    return {v.x, v.y, v.z, v.n};
}

TEST(TransparentTriangles, ABatchLeavesWhatTheTrianglesOneByOneLeave) {
    expectBatchLeavesWhatOneByOneLeaves<TransparentFamily::Glass>(
        "glass", 1,
        [](const PhongVertex& a, const PhongVertex& b, const PhongVertex& c, const std::uint32_t*,
           const PhongLightLanes& l, const FloatDepthTarget& t,
           const RenderBand& q) { drawGlassTriangle(a, b, c, l, t, q); },
        plain);
    expectBatchLeavesWhatOneByOneLeaves<TransparentFamily::TexturedGlass>(
        "textured glass", 1, drawGlassTexturedTriangle, textured);
    expectBatchLeavesWhatOneByOneLeaves<TransparentFamily::Weighted>(
        "weighted", kDepthLayers, drawWeightedTriangle, textured);
}

}  // namespace
}  // namespace quorlane
