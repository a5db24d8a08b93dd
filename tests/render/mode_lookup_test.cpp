// Every mode routine against its rule, over the rows of the shading-mode table: one face whose
// three corners differ in everything (screen position, depth, view normal, texture
// coordinates) over numbered maps, where each texel holds its own row and column. For each
// mode the expected image is drawn by calling the mode's rasteriser directly with corners
// made by the dispatch rules, written out here from the rules themselves:
//   screen vertex   x, y, z rounded from the screen position (whole numbers here);
//   e, f            round(255 n.x + 255), round(255 n.y + 255) of the corner's view normal;
//   light colour    the LightMap entry in row f, column e;
//   face colour     the LightMap entry in row round(255 m.x + 255), column round(255 m.y + 255)
//                   of the mean normal m, fourth byte 0xFF (modes 1 and 10);
//   line colours    mode 9: end a in row f, column e; end b in row e, column f;
//   spot colours    mode 0: spotLightColour of the corner's position and normal with light 1
//                   of the table (its own rule is tested in tests/render/shadow_test.cpp);
//   fur corners     mode 21: those of mode 16, over fur layers that differ with row and column.
// A lookup at swapped coordinates, in the wrong map or in the wrong order then changes pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "core/fur_layout.h"
#include "model/lights.h"
#include "render/dispatch.h"
#include "render/shading_modes.h"
#include "render/spot_light.h"
#include "render_rig.h"

namespace quorlane {
namespace {

using testing::RenderRig;

// The view is small, so whole images compare cheaply. Corner x runs from 4 to 28 and y from 2 to
// 14, so the face stays clear of the view's edges and no rule depends on clipping there.
constexpr int kW = 32, kH = 16;

// Texel (row, column) of a numbered map: row << 12 | column, read through `key` (xor), which
// tells the maps apart in every byte, so that reading one map for another shows even where
// a mode multiplies two maps byte by byte.
constexpr std::uint32_t numbered(std::uint32_t key, int row, int column) {
    // Rows and columns up to 511 take 9 bits each, so the column in bits 0 to 8 and the row in
    // bits 12 to 20 do not overlap. Row 2, column 3 gives 0x2003 in the light map and, after the
    // xor with kEnvKey, 0x01A5E3E2 in the env map.
    return key ^ (static_cast<std::uint32_t>(row) << 12 | static_cast<std::uint32_t>(column));
}
// The light map keeps the plain numbers, so its fourth byte is 0. That is why faceColour has to
// set this byte itself. The three keys must stay different from each other, or a lookup in the
// wrong map could give the right pixel.
constexpr std::uint32_t kLightKey = 0, kEnvKey = 0x01A5C3E1, kTextureKey = 0x025A3C1E;

// Computed in double and cut to float at the end. The three components must not all be 0, because
// the length is a divisor and is not checked.
Vector3 unit(double x, double y, double z) {
    const double length = std::sqrt(x * x + y * y + z * z);
    return {static_cast<float>(x / length), static_cast<float>(y / length),
            static_cast<float>(z / length)};
}

// Takes a normal component from -1 .. 1 to a map coordinate 0 .. 510, with 0 landing on 255.
// nearbyint rounds to the nearest whole number, where a plain cast would cut off. For the first
// corner, n.x = 0.303 gives 332.28, so 332, and n.y = -0.505 gives 126.2, so 126.
int mapCoordinateOf(float v) {
    return static_cast<int>(std::nearbyint(255.0f * v + 255.0f));
}

// One corner as the rules see it. The screen values must be whole numbers because x(), y() and z()
// cast them without rounding, and s and t must lie in 0 .. 511 to be entries of the 512 by 512
// maps.
struct Corner {
    Vector3 screen;  // whole numbers
    Vector3 normal;
    std::int16_t s, t;
};

// The face: corners apart on the view, at different depths, each with its own normal and
// texture coordinates (s != t everywhere), all inside the map.
const std::array<Corner, 3> kCorners = {{
    {{4, 2, 5}, unit(0.3, -0.5, -0.8), 40, 300},
    {{28, 2, -3}, unit(-0.6, 0.2, -0.77), 200, 60},
    {{4, 14, 9}, unit(0.1, 0.7, -0.7), 450, 420},
}};

// Holds two frames over identical maps. One is filled through the mode table and the dispatch, the
// other by the rule for that mode, which works from kCorners and needs no mesh. Both use the same
// lights object, so a difference in the images comes from the way corners, maps or bands were
// chosen.
class ModeLookups : public ::testing::Test {
  protected:
    RenderRig rig{kW, kH};     // drawn by the dispatch
    RenderRig expect{kW, kH};  // drawn by the rules, straight into the rasterisers
    Lights lights;

    // Runs before each test of the fixture. The light directions are normalised first, since both
    // sides later read the same pixel lights. Both rigs get the same map contents, but the mesh is
    // set in `rig` alone.
    void SetUp() override {
        normalisePixelLightDirections(lights);
        for (RenderRig* r : {&rig, &expect}) {
            ASSERT_TRUE(r->maps.bump.allocate(kMapTexels));
            for (int row = 0; row < 512; ++row) {
                for (int column = 0; column < 512; ++column) {
                    const std::size_t i = static_cast<std::size_t>(row) * 512 + column;
                    r->maps.light[i] = numbered(kLightKey, row, column);
                    r->maps.env[i] = numbered(kEnvKey, row, column);
                    r->maps.texture[i] = numbered(kTextureKey, row, column);
                    // The weights 1 for the row and 2 for the column make swapped coordinates
                    // show: the two results differ whenever row and column differ modulo 3. Row 1,
                    // column 0 holds 1, while row 0, column 1 holds 2.
                    r->maps.bump[i] = static_cast<std::uint8_t>((row + 2 * column) % 3);
                    // Fur layer k has a hair where (row + 3 column + k) % 4 is not 0: which
                    // entry a pixel reads shows in which hairs it plants.
                    for (int k = 0; k < 7; ++k) {
                        // The remainder is taken before the product, so layer k holds multiples of
                        // k + 1, at most 3 * 7 = 21 in the last layer, which fits the byte.
                        r->maps.fur[furMapOffset(k, i)] =
                            static_cast<std::uint8_t>((row + 3 * column + k) % 4 * (k + 1));
                    }
                }
            }
        }
        // The positions stay zero because they are not used here. Screen positions and view
        // normals are written straight into the mesh, and the drawing below leaves out the
        // transform passes, which would overwrite them.
        rig.mesh = testing::makeMesh({{}, {}, {}}, {{{0, 1, 2}}});
        for (std::uint32_t v = 0; v < 3; ++v) {
            rig.mesh.screenPositions[v] = kCorners[v].screen;
            rig.mesh.viewVertexNormals[v] = kCorners[v].normal;
            rig.mesh.texCoords[v] = {kCorners[v].s, kCorners[v].t};
        }
        // This is deliberately not the mean of the corner normals. A flat colour looked up from it
        // would come from row 255, column 255, while the rule in faceColour reads row 238, column
        // 289.
        rig.mesh.viewFaceNormals[0] = {0, 0, -1};
        // Order and direction must match edges() below. In mode 9 the two ends of a line look up
        // their colours differently, so a reversed edge gives other colours, and at a shared
        // corner the line drawn later can cover the earlier one.
        rig.mesh.edges[0] = {0, 1};
        rig.mesh.edges[1] = {1, 2};
        rig.mesh.edges[2] = {2, 0};
        rig.mesh.edgeCount = 3;
    }

    // Replaces the lights of the rig's context with those of the fixture, which SetUp normalised.
    // Both pointers must lead to the same object, as modes read the pixel lights through one and
    // the light table through the other.
    FrameContext context(RenderRig& r) {
        FrameContext c = r.context();
        c.pixelLights = &lights.pixel;
        c.lights = &lights;
        return c;
    }
    // Goes through the steps of a frame from the clearing on, without the transforms. The order
    // matters: reserve makes room for the values, all shares must be computed before anything
    // draws from them, and a mode's setUp runs before its bands. The ASSERT leaves this helper
    // only, so the caller still goes on to compare.
    void drawByDispatch(const ShadingModeRow& row) {
        rig.setMode(shadingModeOf(row));
        const FrameContext c = context(rig);
        clearFrame(c, row);
        ASSERT_TRUE(rig.values.reserve(rig.mesh, row.values));
        for (int share = 0; share < kShareCount; ++share)
            computeFrameValues(rig.mesh, rig.maps.light.data(), row.values, rig.values, share);
        if (row.setUp != nullptr) row.setUp(c);
        dispatchBands(c, row);
    }

    // ---- The rules -------------------------------------------------------------------------

    static std::int16_t x(int v) { return static_cast<std::int16_t>(kCorners[v].screen.x); }
    static std::int16_t y(int v) { return static_cast<std::int16_t>(kCorners[v].screen.y); }
    static std::int16_t z(int v) { return static_cast<std::int16_t>(kCorners[v].screen.z); }
    // e is the column and f the row of the light map entry. The corners have (e, f) = (332, 126),
    // (101, 306) and (281, 434).
    static std::int16_t e(int v) {
        return static_cast<std::int16_t>(mapCoordinateOf(kCorners[v].normal.x));
    }
    static std::int16_t f(int v) {
        return static_cast<std::int16_t>(mapCoordinateOf(kCorners[v].normal.y));
    }
    // Carries both coordinate pairs, s and t for the maps laid on the surface and e and f for the
    // one looked up by the normal. All four have the same type, so an exchange would compile and
    // show only in the pixels.
    static TexEnvVertex texEnv(int v) {
        return {x(v), y(v), z(v), kCorners[v].s, kCorners[v].t, e(v), f(v)};
    }
    std::uint32_t lightAt(int row, int column) const {
        return expect.maps.light[static_cast<std::size_t>(row) * 512 + column];
    }
    std::uint32_t light(int v) const { return lightAt(f(v), e(v)); }
    // Byte k of the colour, counted from the lowest: 0 is blue, 1 green, 2 red. The first corner's
    // light entry 0x0007E14C gives 76, 225 and 7.
    std::uint16_t channel(std::uint32_t colour, int k) const {
        return static_cast<std::uint16_t>((colour >> (8 * k)) & 0xFF);
    }
    // The row comes from x and the column from y, the other way round from light(). The mean is
    // not brought back to unit length: its x of -0.066 gives row 238 and its y of 0.133 gives
    // column 289, so the colour is 0xFF0EE121.
    std::uint32_t faceColour() const {
        float mx = 0, my = 0;
        for (const Corner& c : kCorners) {
            mx += c.normal.x;
            my += c.normal.y;
        }
        return lightAt(mapCoordinateOf(mx / 3.0f), mapCoordinateOf(my / 3.0f)) | 0xFF000000u;
    }
    // Shares its depth storage with floatTarget, which reads the same memory as float. A rule must
    // take the target that fits the depth its rasteriser writes, or the bits compared at the end
    // mean something else.
    RenderTarget fixedTarget() {
        return {expect.frame.view.data(),
                reinterpret_cast<std::int32_t*>(expect.frame.depth.data()), kW, kH};
    }
    FloatDepthTarget floatTarget() {
        return {expect.frame.view.data(), reinterpret_cast<float*>(expect.frame.depth.data()), kW,
                kH};
    }
    static PhongVertex phongCorner(int v) {
        return PhongVertex{x(v), y(v), kCorners[v].screen.z, kCorners[v].normal};
    }
    static PhongTexturedVertex phongTexturedCorner(int v) {
        return PhongTexturedVertex{x(v),
                                   y(v),
                                   kCorners[v].screen.z,
                                   kCorners[v].normal,
                                   static_cast<std::uint16_t>(kCorners[v].s),
                                   static_cast<std::uint16_t>(kCorners[v].t)};
    }
    static FloatDepthCorner depthCorner(int v) {
        return FloatDepthCorner{x(v), y(v), kCorners[v].screen.z};
    }
    // Views the array of pixel lights as a plain run of floats, the form from which
    // PhongLightLanes is built. The pointer leads into the fixture's own lights and is valid as
    // long as the fixture.
    const float* lightLanes() const { return reinterpret_cast<const float*>(lights.pixel.data()); }
    // The nearest-depth pre-pass of modes 17 and 18 over the whole view.
    void frontDepths() {
        // Runs once over the whole view and must be finished before the first band is shaded,
        // because the glass triangles are drawn against these depths. The band's arguments are
        // first row, end row, first column, end column.
        drawFrontDepthTriangle(depthCorner(0), depthCorner(1), depthCorner(2), floatTarget().depth,
                               kW, kH, RenderBand(0, kH, 0, kW));
    }
    // Calls draw(band) for every band of the layout, whole (the halves not split in rows).
    template <typename Draw>
    void forEachWholeBand(WorkerLayout layout, Draw draw) {
        // Drawing by bands, not in one piece, keeps what a rasteriser does at a band's border in
        // the expected image, such as the strip without hairs in mode 21. The long side of the
        // face runs from (28, 2) to (4, 14) through (16, 8), the middle of the view, so the face
        // reaches into several bands.
        if (layout == WorkerLayout::Quadrants) {
            for (int k = 0; k < 4; ++k) draw(quadrantBand(k, kW, kH));
        } else {
            // Each layout other than Quadrants that reaches this point is drawn as two halves. The
            // rules drawn on the calling thread alone ignore their layout argument and do not come
            // here.
            for (int k = 0; k < 2; ++k) draw(halvesBand(k, kW, kH));
        }
    }
    template <typename Vertex, typename Make, typename Draw>
    void triangle(WorkerLayout layout, Make make, Draw draw) {
        // The corners are made once and handed unchanged to each band, so all bands step along the
        // same edges. Vertex has to be named by the caller, since it cannot be deduced from the
        // arguments.
        const Vertex a = make(0), b = make(1), c = make(2);
        forEachWholeBand(layout, [&](const RenderBand& band) { draw(a, b, c, band); });
    }
    // Calls draw(a, b) for the face's three edges.
    template <typename Draw>
    void edges(Draw draw) {
        for (const auto& [a, b] : {std::pair{0, 1}, std::pair{1, 2}, std::pair{2, 0}}) draw(a, b);
    }
    // The line routines of modes 9 and 13 receive the view and its width but no height, so an end
    // outside has to be ruled out before the call. Mode 14 needs the same test for its direct
    // write.
    bool inView(int v) const { return x(v) >= 0 && x(v) < kW && y(v) >= 0 && y(v) < kH; }

    // The expected image of each mode that has a routine, by the rules above.
    using Rule = std::function<void(ModeLookups&, WorkerLayout)>;
    static const std::map<int, Rule>& rules();
};

GouraudLineEnd lineEnd(int v, std::uint32_t colour) {
    // Splits the colour into float channels for interpolation, lowest byte first. The fourth lane
    // is a constant 1 and the colour's fourth byte is dropped: 0x0007E14C becomes 76, 225, 7, 1.
    return {static_cast<int>(kCorners[v].screen.x),
            static_cast<int>(kCorners[v].screen.y),
            {static_cast<float>(colour & 0xFF), static_cast<float>((colour >> 8) & 0xFF),
             static_cast<float>((colour >> 16) & 0xFF), 1.0f}};
}

const std::map<int, ModeLookups::Rule>& ModeLookups::rules() {
    using L = WorkerLayout;
    using M = ModeLookups;
    // Built on the first call and kept, keyed by the mode number, so the order of the entries has
    // no effect. A new mode with a routine needs an entry here, or the test below reports it.
    static const std::map<int, Rule> table = {
        {0,
         [](M& m, L layout) {
             m.triangle<GouraudVertex>(
                 layout,
                 [&](int v) {
                     const SpotColour l = spotLightColour(kCorners[v].screen, kCorners[v].normal,
                                                          m.lights.table[0], m.lights.shadow.spot);
                     return GouraudVertex{x(v),
                                          y(v),
                                          static_cast<std::uint16_t>(l.blue),
                                          static_cast<std::uint16_t>(l.green),
                                          static_cast<std::uint16_t>(l.red),
                                          z(v)};
                 },
                 [&](auto& a, auto& b, auto& c, const RenderBand& band) {
                     drawGouraudTriangle(a, b, c, m.fixedTarget(), band);
                 });
         }},
        {21,
         [](M& m, L layout) {
             // The lanes are built once, before the bands, and shared by them through the capture.
             // The corners are those of the textured Phong mode, but the map handed over is the
             // fur map in place of the texture.
             const PhongLightLanes lanes(m.lightLanes());
             m.triangle<PhongTexturedVertex>(
                 layout, phongTexturedCorner,
                 [&](auto& a, auto& b, auto& c, const RenderBand& band) {
                     drawFurTriangle(a, b, c, m.expect.maps.fur.data(), lanes, m.floatTarget(),
                                     band);
                 });
         }},
        {1,
         [](M& m, L layout) {
             m.triangle<FlatVertex>(
                 layout,
                 [](int v) {
                     return FlatVertex{x(v), y(v), z(v)};
                 },
                 [&](auto& a, auto& b, auto& c, const RenderBand& band) {
                     drawFlatTriangle(a, b, c, m.faceColour(), m.fixedTarget(), band);
                 });
         }},
        {2,
         [](M& m, L layout) {
             m.triangle<GouraudVertex>(
                 layout,
                 [&](int v) {
                     // The colour is looked up at the corner and then interpolated over the face,
                     // so the light map is read three times for the face and not once per pixel.
                     const std::uint32_t l = m.light(v);
                     return GouraudVertex{
                         x(v), y(v), m.channel(l, 0), m.channel(l, 1), m.channel(l, 2), z(v)};
                 },
                 [&](auto& a, auto& b, auto& c, const RenderBand& band) {
                     drawGouraudTriangle(a, b, c, m.fixedTarget(), band);
                 });
         }},
        {3,
         [](M& m, L layout) {
             m.triangle<TexturedVertex>(
                 layout,
                 [](int v) {
                     return TexturedVertex{x(v), y(v), z(v), e(v), f(v)};
                 },
                 [&](auto& a, auto& b, auto& c, const RenderBand& band) {
                     // Here e and f take the place of texture coordinates, so the env map is read
                     // per pixel at coordinates interpolated from the normals. Mode 5 uses the
                     // same rasteriser with s, t and the texture.
                     drawTexturedTriangle(a, b, c, m.expect.maps.env.data(), m.fixedTarget(), band);
                 });
         }},
        {4,
         [](M& m, L layout) {
             m.triangle<TexEnvVertex>(
                 layout, texEnv, [&](auto& a, auto& b, auto& c, const RenderBand& band) {
                     drawBumpTriangle(a, b, c, m.expect.maps.env.data(), m.expect.maps.bump.data(),
                                      m.fixedTarget(), band);
                 });
         }},
        {5,
         [](M& m, L layout) {
             m.triangle<TexturedVertex>(
                 layout,
                 [](int v) {
                     return TexturedVertex{x(v), y(v), z(v), kCorners[v].s, kCorners[v].t};
                 },
                 [&](auto& a, auto& b, auto& c, const RenderBand& band) {
                     drawTexturedTriangle(a, b, c, m.expect.maps.texture.data(), m.fixedTarget(),
                                          band);
                 });
         }},
        {6,
         [](M& m, L layout) {
             m.triangle<LitTexturedVertex>(
                 layout,
                 [&](int v) {
                     // Two lookups with different coordinates meet here: the light colour is taken
                     // at the corner by e and f, while s and t go on to the rasteriser for the
                     // texture.
                     const std::uint32_t l = m.light(v);
                     return LitTexturedVertex{x(v),
                                              y(v),
                                              z(v),
                                              m.channel(l, 0),
                                              m.channel(l, 1),
                                              m.channel(l, 2),
                                              kCorners[v].s,
                                              kCorners[v].t};
                 },
                 [&](auto& a, auto& b, auto& c, const RenderBand& band) {
                     drawLitTexturedTriangle(a, b, c, m.expect.maps.texture.data(), m.fixedTarget(),
                                             band);
                 });
         }},
        {7,
         [](M& m, L layout) {
             m.triangle<TexEnvVertex>(
                 layout, texEnv, [&](auto& a, auto& b, auto& c, const RenderBand& band) {
                     // The texture belongs to s and t and comes first, the env map belongs to e
                     // and f. Both maps have the same texel type, so the different keys are what
                     // makes an exchange visible.
                     drawDoubleTexturedTriangle(a, b, c, m.expect.maps.texture.data(),
                                                m.expect.maps.env.data(), m.fixedTarget(), band);
                 });
         }},
        {8,
         [](M& m, L layout) {
             m.triangle<BumpTexturedVertex>(
                 layout,
                 [](int v) {
                     // s and t appear twice, before and after e and f, because the mesh has one
                     // pair of texture coordinates per vertex and both the bump map and the
                     // texture use it.
                     return BumpTexturedVertex{x(v),          y(v),          z(v),
                                               kCorners[v].s, kCorners[v].t, e(v),
                                               f(v),          kCorners[v].s, kCorners[v].t};
                 },
                 [&](auto& a, auto& b, auto& c, const RenderBand& band) {
                     drawBumpTexturedTriangle(a, b, c, m.expect.maps.env.data(),
                                              m.expect.maps.bump.data(),
                                              m.expect.maps.texture.data(), m.fixedTarget(), band);
                 });
         }},
        {9,
         [](M& m, L) {
             m.edges([&](int a, int b) {
                 if (!m.inView(a) || !m.inView(b)) return;
                 // A corner has two colours, depending on whether it starts or ends the edge. The
                 // second corner ends edge 0-1 with the entry in row 101, column 306, and starts
                 // edge 1-2 with the one in row 306, column 101.
                 drawGouraudLine(lineEnd(a, m.lightAt(f(a), e(a))),
                                 lineEnd(b, m.lightAt(e(b), f(b))), m.expect.frame.view.data(), kW);
             });
         }},
        {10,
         [](M& m, L) {
             auto corner = [](int v) { return FloatDepthCorner{x(v), y(v), kCorners[v].screen.z}; };
             // Takes no band: one call fills the whole face. The colour is that of mode 1, but the
             // depth is kept as float.
             fillFloatDepthTriangle(corner(0), corner(1), corner(2), m.faceColour(),
                                    m.floatTarget());
         }},
        {11,
         [](M& m, L) {
             auto end = [](int v) { return TexturedLineEnd{x(v), y(v), z(v), e(v), f(v)}; };
             m.edges([&](int a, int b) {
                 // The target carries the height as well as the width, so this rule passes on each
                 // edge without the inView test of modes 9 and 13.
                 drawTexturedLine(end(a), end(b), m.expect.maps.env.data(), m.fixedTarget());
             });
         }},
        {12,
         [](M& m, L) {
             auto end = [](int v) {
                 return TexturedLineEnd{x(v), y(v), z(v), kCorners[v].s, kCorners[v].t};
             };
             m.edges([&](int a, int b) {
                 drawTexturedLine(end(a), end(b), m.expect.maps.texture.data(), m.fixedTarget());
             });
         }},
        {13,
         [](M& m, L) {
             m.edges([&](int a, int b) {
                 if (!m.inView(a) || !m.inView(b)) return;
                 drawSimpleLine(x(a), y(a), x(b), y(b), 0x0000FF00, m.expect.frame.view.data(), kW);
             });
         }},
        {14,
         [](M& m, L) {
             for (int v = 0; v < 3; ++v) {
                 // Writes exactly one pixel per corner and no depth. With a width of 32 the
                 // corners land at entries 68, 92 and 452.
                 if (m.inView(v)) m.expect.frame.view[y(v) * kW + x(v)] = 0x00FFFFFF;
             }
         }},
        {15,
         [](M& m, L layout) {
             const PhongLightLanes lanes(reinterpret_cast<const float*>(m.lights.pixel.data()));
             // This rule only reads the second depth buffer and draws nothing into it, so the
             // triangle is tested against what the frame already holds there.
             const auto* depth2 = reinterpret_cast<const float*>(m.expect.frame.depth2.data());
             m.triangle<PhongVertex>(
                 layout,
                 [](int v) {
                     return PhongVertex{x(v), y(v), kCorners[v].screen.z, kCorners[v].normal};
                 },
                 [&](auto& a, auto& b, auto& c, const RenderBand& band) {
                     drawPhongTriangle(a, b, c, 0x00AA3333u, lanes, depth2, m.floatTarget(), band);
                 });
         }},
        {16,
         [](M& m, L layout) {
             const PhongLightLanes lanes(reinterpret_cast<const float*>(m.lights.pixel.data()));
             m.triangle<PhongTexturedVertex>(
                 layout,
                 [](int v) {
                     return PhongTexturedVertex{x(v),
                                                y(v),
                                                kCorners[v].screen.z,
                                                kCorners[v].normal,
                                                static_cast<std::uint16_t>(kCorners[v].s),
                                                static_cast<std::uint16_t>(kCorners[v].t)};
                 },
                 [&](auto& a, auto& b, auto& c, const RenderBand& band) {
                     drawPhongTexturedTriangle(a, b, c, m.expect.maps.texture.data(), lanes,
                                               m.floatTarget(), band);
                 });
         }},
        {17,
         [](M& m, L layout) {
             m.frontDepths();
             const PhongLightLanes lanes(m.lightLanes());
             m.triangle<PhongVertex>(layout, phongCorner,
                                     [&](auto& a, auto& b, auto& c, const RenderBand& band) {
                                         drawGlassTriangle(a, b, c, lanes, m.floatTarget(), band);
                                     });
         }},
        {18,
         [](M& m, L layout) {
             m.frontDepths();
             const PhongLightLanes lanes(m.lightLanes());
             m.triangle<PhongTexturedVertex>(
                 layout, phongTexturedCorner,
                 [&](auto& a, auto& b, auto& c, const RenderBand& band) {
                     drawGlassTexturedTriangle(a, b, c, m.expect.maps.texture.data(), lanes,
                                               m.floatTarget(), band);
                 });
         }},
        {19,
         [](M& m, L layout) {
             // The layers must be complete over the whole view before any band is weighted, so
             // this pass is not split into bands.
             drawDepthLayersTriangle(depthCorner(0), depthCorner(1), depthCorner(2),
                                     m.floatTarget().depth, kW, kH, RenderBand(0, kH, 0, kW));
             const PhongLightLanes lanes(m.lightLanes());
             m.triangle<PhongTexturedVertex>(
                 layout, phongTexturedCorner,
                 [&](auto& a, auto& b, auto& c, const RenderBand& band) {
                     drawWeightedTriangle(a, b, c, m.expect.maps.texture.data(), lanes,
                                          m.floatTarget(), band);
                 });
         }},
        {20,
         [](M& m, L) {
             // Count, list starts in pixel order, lists of the far depth, then per quadrant
             // collect and shade.
             std::vector<std::uint8_t> counts(kW * kH, 0);
             // The counts have to be final for the whole view before the lists are laid out, since
             // each list starts where the previous ones end.
             countFragments(depthCorner(0), depthCorner(1), depthCorner(2), counts.data(), kW, kH,
                            RenderBand(0, kH, 0, kW));
             std::vector<std::uint32_t> starts(kW * kH);
             std::uint32_t position = 0;
             for (int p = 0; p < kW * kH; ++p) {
                 // The start is stored before the pixel's own count is added. Counts of 0, 1, 1, 0
                 // give starts 0, 0, 1, 2 and leave position at 2, the total number of depths to
                 // hold.
                 starts[p] = position;
                 position += counts[p];
             }
             std::vector<float> depths(position, 60000.1f);
             const FragmentLists lists{counts.data(), starts.data(), depths.data(), kW, kH};
             const PhongLightLanes lanes(m.lightLanes());
             // Collecting fills the lists that shading reads, so it is finished for all four
             // quadrants first. Both loops use the same corners and quadrants as the count, so the
             // fragments match the room reserved for them.
             for (int k = 0; k < 4; ++k) {
                 collectFragmentDepths(depthCorner(0), depthCorner(1), depthCorner(2), lists,
                                       quadrantBand(k, kW, kH));
             }
             for (int k = 0; k < 4; ++k) {
                 shadeFragments(phongTexturedCorner(0), phongTexturedCorner(1),
                                phongTexturedCorner(2), lists, m.expect.maps.texture.data(), lanes,
                                m.expect.frame.view.data(), quadrantBand(k, kW, kH));
             }
         }},
    };
    return table;
}

TEST_F(ModeLookups, EveryModeWithARoutineDrawsWhatItsRuleDraws) {
    int checked = 0;
    for (const ShadingModeRow& row : kShadingModes) {
        // Rows without a routine draw no object and need no rule.
        if (!drawsObject(row)) continue;
        const int mode = shadingModeOf(row);
        const auto rule = rules().find(mode);
        if (rule == rules().end()) {
            // Reports the mode and goes on, so that one forgotten rule does not hide the results
            // of the modes after it.
            ADD_FAILURE() << "mode " << mode << " has a routine but no rule in this test";
            continue;
        }
        // The modes that clear only the depths their faces can reach leave the rest as it was:
        // both sides start from the cleared value, so that all of it compares.
        if (row.depthLayers == 0) {
            for (RenderRig* r : {&rig, &expect}) {
                std::fill(r->frame.depth.begin(), r->frame.depth.end(), row.depthClearBits());
            }
        }
        drawByDispatch(row);
        // The expected side gets the same mode and the same clearing before its rule draws. Both
        // rigs live through the whole loop, so anything a mode does not clear is left over from
        // the modes before it.
        expect.setMode(mode);
        clearFrame(context(expect), row);
        rule->second(*this, row.layout);
        const std::size_t pixels = static_cast<std::size_t>(kW) * kH;
        // Copied into vectors because these compare by value and are printed by EXPECT_EQ when
        // they differ.
        const std::vector<std::uint32_t> got(rig.frame.view.begin(), rig.frame.view.end());
        const std::vector<std::uint32_t> want(expect.frame.view.begin(), expect.frame.view.end());
        // Guards against two empty images passing as equal. The limit is 2 because mode 14 draws
        // just three points and must still pass.
        EXPECT_GT(std::count_if(want.begin(), want.end(), [](std::uint32_t p) { return p != 0; }),
                  2)
            << "mode " << mode << ": the rule draws next to nothing";
        EXPECT_EQ(got, want) << "mode " << mode << " \"" << row.name << "\"";
        // Compares the first 32 * 16 = 512 entries, one view of depths, and not what the buffer
        // may hold beyond them. The expected buffer must be at least as long, as this form of
        // std::equal does not check it.
        EXPECT_TRUE(std::equal(rig.frame.depth.begin(), rig.frame.depth.begin() + pixels,
                               expect.frame.depth.begin()))
            << "mode " << mode << " depth";
        ++checked;
    }
    // Together with the failure for a missing rule this makes the match two-way: each drawing mode
    // has a rule, and no rule is left without a mode that used it.
    EXPECT_EQ(checked, static_cast<int>(rules().size())) << "a rule for a mode without routine";
}

// The corners differ where a swapped or misplaced lookup would show: s != t, e != f and the
// two line-end orders of mode 9 name different entries at every corner.
TEST_F(ModeLookups, TheCornersTellEveryLookupApart) {
    // Keeps kCorners fit for the test above when its numbers are changed. The inner loop compares
    // each pair of corners once, so that taking a value from the wrong corner also changes the
    // lookup.
    for (int v = 0; v < 3; ++v) {
        EXPECT_NE(kCorners[v].s, kCorners[v].t) << v;
        EXPECT_NE(e(v), f(v)) << v;
        for (int w = 0; w < v; ++w) {
            EXPECT_NE(kCorners[v].s, kCorners[w].s);
            EXPECT_NE(e(v), e(w));
            EXPECT_NE(f(v), f(w));
        }
    }
}

}  // namespace
}  // namespace quorlane
