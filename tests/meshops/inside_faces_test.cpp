#include "meshops/inside_faces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "meshops/inside_face_views.h"
#include "meshops/prepare_object.h"
#include "model/builtin_objects.h"
#include "model/file_3ds.h"
#include "model/object_load.h"
#include "model/object_file.h"
#include "support/literal_inside_faces.h"
#include "support/mesh_fixtures.h"

namespace quorlane {
namespace {

using testing::makeMesh;
using testing::RecordingFeedback;

std::vector<std::vector<std::uint32_t>> facesOf(const Mesh& m) {
    std::vector<std::vector<std::uint32_t>> r;
    for (std::uint32_t f = 0; f < m.faceCount; ++f)
        r.push_back({m.faces[f].v[0], m.faces[f].v[1], m.faces[f].v[2]});
    return r;
}

struct CornerCase {
    Vector3 rotated;
    int row, column;
};

TEST(InsideFaceViews, CornersRoundTiesToEvenAndSaturate) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const CornerCase cases[] = {
        {{0, 0, 0}, 500, 500},
        {{1.5f / 490, 2.5f / 490, 0}, 502, 502},  // 501.5 and 502.5 both go to 502
        {{-0.5f / 490, 0.49f / 490, 0}, 500, 500},
        {{1, -1, 0}, 990, 10},
        {{100, -100, 0}, 32767, -32768},
        {{1e12f, -1e12f, 0}, 32767, -32768},  // beyond 32 bits as well
        {{nan, 0, 0}, -32768, 500},
    };
    for (const CornerCase& c : cases) {
        SCOPED_TRACE(c.row);
        const FloatDepthCorner corner = idImageCorner(c.rotated);
        EXPECT_EQ(corner.y, c.row);
        EXPECT_EQ(corner.x, c.column);
        EXPECT_EQ(corner.y, testing::literalIdImageCoordinate(490.0f * c.rotated.x + 500.0f));
    }
    EXPECT_EQ(idImageCorner({0, 0, 0.25f}).z, 490.0f * 0.25f + 500.0f);
}

TEST(InsideFaceViews, TheViewsRunThroughTheQuarterTurnsWithTheLastAngleInnermost) {
    // View 1 turns about x by a quarter (ax = c = 64 steps): y goes to z.
    const Mat3 r = insideFaceViewRotation(1);
    EXPECT_NEAR(r.m[1][2], 1.0f, 1e-6f);
    // View 25 turns about z (az = a = 64 steps): x goes to y.
    EXPECT_NEAR(insideFaceViewRotation(25).m[0][1], 1.0f, 1e-6f);
    // View 124 is four quarter turns about each axis: the identity up to rounding, not exactly.
    const Mat3 full = insideFaceViewRotation(124);
    EXPECT_NEAR(full.m[0][0], 1.0f, 1e-6f);
    EXPECT_NE(full.m[0][1], 0.0f);
}

// An axis-aligned cube of half side h as 12 triangles, vertices from `first`.
void addCube(std::vector<Vector3>& p, std::vector<Face>& f, float h) {
    const std::uint32_t o = static_cast<std::uint32_t>(p.size());
    for (int i = 0; i < 8; ++i) p.push_back({i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h});
    const std::uint32_t quads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                       {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& q : quads) {
        f.push_back({{o + q[0], o + q[1], o + q[2]}});
        f.push_back({{o + q[0], o + q[2], o + q[3]}});
    }
}

struct InsideCase {
    const char* name;
    std::vector<Vector3> positions;
    std::vector<Face> faces;
    std::vector<std::uint32_t> keptFaces;  // old face numbers, in order
};

std::vector<InsideCase> handMadeCases() {
    std::vector<InsideCase> cases;
    {
        InsideCase c{"a cube inside a cube loses the inner 12 faces", {}, {}, {}};
        addCube(c.positions, c.faces, 1.0f);
        addCube(c.positions, c.faces, 0.4f);
        for (std::uint32_t f = 0; f < 12; ++f) c.keptFaces.push_back(f);
        cases.push_back(c);
    }
    cases.push_back({"a flat square in z = 0 keeps both faces",
                     {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}},
                     {{{0, 1, 2}}, {{0, 2, 3}}},
                     {0, 1}});
    cases.push_back({"a sliver thinner than a cell goes, a face beside it stays",
                     {{-0.9f, -0.9f, 0.5f},
                      {0.9f, 0.9f, 0.5f},
                      {0.9f, 0.9005f, 0.5f},
                      {-1, -1, -1},
                      {0, -1, -1},
                      {-1, 0, -1}},
                     {{{0, 1, 2}}, {{3, 4, 5}}},
                     {1}});
    {
        // A face on the floor of a closed box is hidden from every view.
        InsideCase c{"a face inside a closed box goes", {}, {}, {}};
        addCube(c.positions, c.faces, 1.0f);
        c.positions.insert(c.positions.end(),
                           {{-0.5f, -0.5f, -0.9f}, {0.5f, -0.5f, -0.9f}, {0, 0.5f, -0.9f}});
        c.faces.push_back({{8, 9, 10}});
        for (std::uint32_t f = 0; f < 12; ++f) c.keptFaces.push_back(f);
        cases.push_back(c);
    }
    return cases;
}

TEST(RemoveInsideFaces, KeepsTheFacesSeenFromOutside) {
    WorkerPool pool(4);
    for (const InsideCase& c : handMadeCases()) {
        SCOPED_TRACE(c.name);
        Mesh mesh = makeMesh(c.positions, c.faces);
        RecordingFeedback feedback;
        ASSERT_TRUE(removeInsideFaces(mesh, pool, feedback));
        std::vector<std::vector<std::uint32_t>> expected;
        for (std::uint32_t f : c.keptFaces)
            expected.push_back({c.faces[f].v[0], c.faces[f].v[1], c.faces[f].v[2]});
        EXPECT_EQ(facesOf(mesh), expected);
        EXPECT_EQ(mesh.vertexCount, c.positions.size());  // vertices are the caller's
        ASSERT_FALSE(feedback.statuses.empty());
        EXPECT_EQ(feedback.statuses[0], "Remove inside faces ..");
        EXPECT_EQ(feedback.clears, 1);
    }
}

enum class Spread { Box, Ties, FarDepths };

// Random small triangles, so that many overlap and many are hidden: spread over the unit box;
// on coordinates that put rows and columns half-way between cells (and on 0); or near the axis
// on row ties at depths of about 1e12, where the tiny entries of a full turn's matrix move a
// corner by a cell, so views of the same quarter-turn rotation draw different images.
Mesh randomTriangles(std::mt19937& generator, std::uint32_t faces, Spread spread) {
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_int_distribution<int> cell(-480, 480);
    auto tie = [&] {
        const int k = cell(generator);
        return k % 7 == 0 ? 0.0f : (static_cast<float>(k) + 0.5f) / 490.0f;
    };
    std::vector<Vector3> positions;
    std::vector<Face> list;
    for (std::uint32_t f = 0; f < faces; ++f) {
        const std::uint32_t o = static_cast<std::uint32_t>(positions.size());
        const Vector3 centre =
            spread == Spread::FarDepths
                ? Vector3{0.01f * unit(generator), 0.01f * unit(generator), 1e12f * unit(generator)}
                : Vector3{unit(generator), unit(generator), unit(generator)};
        const float reach = spread == Spread::FarDepths ? 0.005f : 0.1f;
        const float depthReach = spread == Spread::FarDepths ? 1e11f : 0.1f;
        for (int k = 0; k < 3; ++k) {
            positions.push_back({centre.x + reach * unit(generator),
                                 centre.y + reach * unit(generator),
                                 centre.z + depthReach * unit(generator)});
            if (spread == Spread::Ties) positions.back() = {tie(), centre.y, tie()};
            // Rows on ties near the middle, where a shift of 1e-7 decides the rounding.
            if (spread == Spread::FarDepths)
                positions.back().x = (static_cast<float>(cell(generator) % 6) + 0.5f) / 490.0f;
        }
        list.push_back({{o, o + 1, o + 2}});
    }
    return makeMesh(positions, list);
}

// Runs the tool and the view-by-view rule on copies of the mesh, compares the faces they keep
// and returns how many that is.
std::uint32_t expectSameAsTheRule(const Mesh& mesh, WorkerPool& pool) {
    auto copy = [&] {
        return makeMesh({mesh.positions.begin(), mesh.positions.begin() + mesh.vertexCount},
                        {mesh.faces.begin(), mesh.faces.begin() + mesh.faceCount});
    };
    Mesh fast = copy(), literal = copy();
    RecordingFeedback feedback;
    EXPECT_TRUE(removeInsideFaces(fast, pool, feedback));
    testing::literalRemoveInsideFaces(literal);
    EXPECT_EQ(facesOf(fast), facesOf(literal));
    return fast.faceCount;
}

TEST(RemoveInsideFaces, EqualsTheViewByViewRuleOnRandomMeshes) {
    WorkerPool pool(4);
    const Spread spreads[] = {Spread::Box, Spread::Ties, Spread::FarDepths};
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 generator(seed);
        const Mesh mesh = randomTriangles(generator, 40 + seed * 60, spreads[seed % 3]);
        EXPECT_GT(expectSameAsTheRule(mesh, pool), 0u);
    }
}

TEST(RemoveInsideFaces, EqualsTheViewByViewRuleOnThePreparedHeart) {
    WorkerPool pool(4);
    RecordingFeedback feedback;
    Mesh heart;
    ASSERT_TRUE(loadHeart(heart, feedback));
    prepareObject(heart, kMapXY, true, pool, feedback);
    EXPECT_EQ(expectSameAsTheRule(heart, pool), 104u);  // as the whole-program run shows it
}

TEST(RemoveInsideFaces, EqualsTheViewByViewRuleOnACorpusObject) {
    const std::string dir = testing::corpusDir();
    if (dir.empty()) GTEST_SKIP() << "no corpus";
    WorkerPool pool(4);
    RecordingFeedback feedback;
    Mesh jeep;
    ObjectFileImage kept;
    std::optional<ObjectFileImage> image = readObjectFile(dir + "/3ds/jeep1.3ds");
    ASSERT_TRUE(image);
    ASSERT_TRUE(mergeObjectFile(jeep, kept, std::move(*image), true, fitToUnitBox, feedback));
    prepareObject(jeep, kMapXY, true, pool, feedback);
    EXPECT_EQ(expectSameAsTheRule(jeep, pool), 1758u);  // of 2032
}

TEST(RemoveInsideFaces, EqualsTheViewByViewRuleOnAClosedTorus) {
    WorkerPool pool(3);  // the views need not divide among the workers evenly
    Mesh torus = testing::torusMesh(30, 14);
    for (std::uint32_t v = 0; v < torus.vertexCount; ++v) {
        Vector3& p = torus.positions[v];
        p = {p.x / 2.7f, p.y / 2.7f, p.z / 2.7f};
    }
    EXPECT_GT(expectSameAsTheRule(torus, pool), 0u);
}

}  // namespace
}  // namespace quorlane
