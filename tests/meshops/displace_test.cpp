/*
 * Checks how a 512 x 512 colour map pushes vertices along their normals, and when a vertex is left
 * alone. Each case builds a mesh with a single active vertex and a map, runs the displacement
 * once, and compares the position bit by bit with the same sum worked out here. The cases cover
 * the choice of texel for coordinates outside the map, the key colour, the restriction to vertices
 * facing the viewer, and the settings chosen by the options.
 */
#include "meshops/displace.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/mesh_fixtures.h"

namespace quorlane {
namespace {

using testing::makeMesh;
using testing::RecordingFeedback;

constexpr std::uint32_t kLastTexel = 512 * 512 - 1;

// One vertex at (0.25, 0.5, -0.75) with normal (0, 0.6, 0.8) and the given texel coordinates
// and view normal z.
Mesh oneVertex(std::int16_t u, std::int16_t v, float viewZ = -1.0f) {
    Mesh mesh = makeMesh({{0.25f, 0.5f, -0.75f}, {0, 0, 0}, {1, 0, 0}}, {{{0, 1, 2}}});
    mesh.vertexNormals[0] = {0.0f, 0.6f, 0.8f};
    mesh.viewVertexNormals[0] = {0.0f, 0.0f, viewZ};
    mesh.texCoords[0] = {u, v};
    // The mesh is made with three vertices so that its face has valid corners; lowering the count
    // afterwards leaves only vertex 0 to be displaced.
    mesh.vertexCount = 1;
    return mesh;
}

// Written as position plus normal times amount in float, so that the result can be expected to
// agree to the last bit. The term with 0.0f keeps the three coordinates in the same form.
Vector3 displaced(float amount) {
    return {0.25f + 0.0f * amount, 0.5f + 0.6f * amount, -0.75f + 0.8f * amount};
}

bool sameBits(const Vector3& a, const Vector3& b) {
    // Compares the 12 bytes of three floats, which is stricter than ==: it would tell +0 from -0
    // and allows no rounding difference.
    return std::memcmp(&a, &b, 12) == 0;
}

TEST(Displace, MovesAlongTheNormalByTheByteSumOverTheDivisor) {
    std::vector<std::uint32_t> texture(512 * 512, 0x00FFFFFF);
    const struct {
        const char* what;
        std::int16_t u, v;
        std::uint32_t texelIndex;  // where the texel under (u, v) is read
    } cases[] = {
        {"row v, column u", 3, 2, 2 * 512 + 3},
        {"u = 512 reads the next row's first texel", 512, 7, 8 * 512},
        {"v = 512 reads the last texel", 0, 512, kLastTexel},
        {"u = -1 is 65535 unsigned, an index inside the map", -1, 0, 65535},
        {"v = -1 is 65535 unsigned, far past the map", 0, -1, kLastTexel},
        {"the last texel itself", 511, 511, kLastTexel},
    };
    // The index is v x 512 + u with both taken as unsigned 16-bit values, limited to the last
    // texel. For (512, 7) that is 3584 + 512 = 4096, the start of row 8; for v = -1 it is 65535 x
    // 512, far past 262143.
    for (const auto& c : cases) {
        // Every other texel stays white, which is the default key colour, so reading the wrong
        // texel would leave the vertex unmoved and fail the check.
        std::vector<std::uint32_t> map = texture;
        map[c.texelIndex] = 0xAB102030;  // byte sum 0x10 + 0x20 + 0x30 = 96; the top byte aside
        Mesh mesh = oneVertex(c.u, c.v);
        RecordingFeedback feedback;
        displaceVertices(mesh, map.data(), DisplacementSettings{}, false, feedback);
        // 96 / 5800 is about 0.01655, so y goes from 0.5 to about 0.50993 and z from -0.75 to
        // about -0.73676.
        EXPECT_TRUE(sameBits(mesh.positions[0], displaced(96.0f / 5800.0f))) << c.what;
        EXPECT_EQ(feedback.statuses, std::vector<std::string>{"Making displacement .."});
        EXPECT_EQ(feedback.clears, 1);
    }
}

TEST(Displace, TheKeyColourAndPosiLeaveVerticesWhereTheyAre) {
    // The key is compared without the top byte, so 0xFFFFFFFF still matches a white key. The two
    // zero cases show that the sign bit of z decides who faces the viewer: -0 moves and +0 does
    // not, which a plain z < 0 would not tell apart.
    const struct {
        const char* what;
        std::uint32_t texel, key;
        bool frontOnly;
        float viewZ;
        float amount;  // -1: not moved at all
    } cases[] = {
        {"white with key white", 0xFFFFFFFF, 0x00FFFFFF, false, -1, -1},
        {"black with key white moves by 0", 0x00000000, 0x00FFFFFF, false, -1, 0},
        {"black with key black", 0xFF000000, 0x00000000, false, -1, -1},
        {"white with key black", 0x00FFFFFF, 0x00000000, false, -1, 765.0f / 5800.0f},
        {"posi: normal away from the viewer", 0x00808080, 0x00FFFFFF, true, 0.5f, -1},
        {"posi: z of +0", 0x00808080, 0x00FFFFFF, true, 0.0f, -1},
        {"posi: z of -0 faces the viewer", 0x00808080, 0x00FFFFFF, true, -0.0f, 384.0f / 5800.0f},
        {"whol: every vertex", 0x00808080, 0x00FFFFFF, false, 0.5f, 384.0f / 5800.0f},
    };
    for (const auto& c : cases) {
        // The whole map has one colour, so the texture coordinates play no part in these cases.
        std::vector<std::uint32_t> map(512 * 512, c.texel);
        Mesh mesh = oneVertex(100, 200, c.viewZ);
        const Vector3 before = mesh.positions[0];
        RecordingFeedback feedback;
        displaceVertices(mesh, map.data(), {c.key, 5800.0f}, c.frontOnly, feedback);
        // A negative amount stands for a vertex that is skipped. An amount of 0 is a vertex that
        // is processed but gets a byte sum of zero, and so ends in the same place.
        const Vector3 expected = c.amount < 0 ? before : displaced(c.amount);
        EXPECT_TRUE(sameBits(mesh.positions[0], expected)) << c.what;
    }
}

TEST(Displace, SettingsFollowTheOptions) {
    EXPECT_EQ(DisplacementSettings{}.divisor, 5800.0f);
    EXPECT_EQ(DisplacementSettings{}.keyColour, 0x00FFFFFFu);
    // The entries are in the order of the option numbers 0 to 3; a larger divisor means a smaller
    // displacement. None of them equals the default of 5800.
    const float divisors[] = {6800.0f, 13000.0f, 30000.0f, 60000.0f};
    for (std::uint8_t option = 0; option < 4; ++option) {
        EXPECT_EQ(displacementDivisor(option), divisors[option]);
    }
    EXPECT_EQ(displacementKeyColour(kColourWhite), 0x00FFFFFFu);
    EXPECT_EQ(displacementKeyColour(kColourBlack), 0x00000000u);
}

}  // namespace
}  // namespace quorlane
