/*
 * Checks the list of distinct edges built from a mesh's faces: each edge once, smaller index
 * first, sorted by first and then second index. Small meshes are compared with lists written out
 * by hand, and random ones with a slow reference that follows the sorting rule step by step.
 * Further cases cover the order of the faces, a mesh without faces, the unused end of the array
 * and an array that is too small.
 */
#include "meshops/edges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "support/mesh_fixtures.h"

namespace quorlane {
namespace {

using testing::makeMesh;
using testing::RecordingFeedback;

// The edge list as the rule states it: records in face order, oriented, a stable insertion
// sort by the first index, an insertion sort by the second within each run, then the last
// record of each run of equal records copied out.
std::vector<Edge> directEdgeList(const Mesh& mesh) {
    // Three records for each face, one per side, so an edge shared by two faces is in the list
    // twice until the last step.
    std::vector<Edge> r;
    for (std::uint32_t f = 0; f < mesh.faceCount; ++f) {
        const auto& v = mesh.faces[f].v;
        r.push_back({v[0], v[1]});
        r.push_back({v[1], v[2]});
        r.push_back({v[2], v[0]});
    }
    for (Edge& e : r) {
        // Puts the smaller index first so that both directions of a shared edge become equal
        // records; for equal indices the swap changes nothing.
        if (e.a >= e.b) std::swap(e.a, e.b);
    }
    for (std::size_t i = 1; i < r.size(); ++i) {
        // The strict comparison stops at equal keys, which keeps records with the same first index
        // in face order.
        for (std::size_t j = i; j > 0 && r[j].a < r[j - 1].a; --j) std::swap(r[j], r[j - 1]);
    }
    for (std::size_t first = 0; first < r.size();) {
        std::size_t end = first;
        while (end < r.size() && r[end].a == r[first].a) ++end;
        // Sorts only inside the run from first to end, so the order by first index reached above
        // is not disturbed.
        for (std::size_t i = first + 1; i < end; ++i) {
            for (std::size_t j = i; j > first && r[j].b < r[j - 1].b; --j)
                std::swap(r[j], r[j - 1]);
        }
        first = end;
    }
    std::vector<Edge> unique;
    for (std::size_t k = 0; k < r.size(); ++k) {
        // A record is the last of its run if nothing follows it or the next one differs. This
        // relies on the sorting, which has put equal records next to each other.
        const bool last = k + 1 == r.size() || r[k].a != r[k + 1].a || r[k].b != r[k + 1].b;
        if (last) unique.push_back(r[k]);
    }
    return unique;
}

using Pairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

Pairs pairsOf(const Edge* edges, std::size_t n) {
    Pairs pairs;
    for (std::size_t k = 0; k < n; ++k) pairs.emplace_back(edges[k].a, edges[k].b);
    return pairs;
}
Pairs edgesOf(const Mesh& mesh) {
    // Reads only edgeCount entries, because the array itself also has room for the duplicates.
    return pairsOf(mesh.edges.data(), mesh.edgeCount);
}
Pairs pairsOf(const std::vector<Edge>& edges) {
    return pairsOf(edges.data(), edges.size());
}

TEST(EdgeList, TetrahedronHasSixEdges) {
    Mesh mesh = testing::tetrahedronMesh();
    RecordingFeedback feedback;
    // Four faces give 12 records, and each edge belongs to two faces, so 6 remain.
    EXPECT_EQ(buildEdgeList(mesh, feedback), 6u);
    EXPECT_EQ(mesh.edgeCount, 6u);
    const Pairs expected = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
    EXPECT_EQ(edgesOf(mesh), expected);
    EXPECT_EQ(feedback.statuses, std::vector<std::string>{"Calculating edges .."});
    EXPECT_EQ(feedback.clears, 1);
}

TEST(EdgeList, ClosedMeshHasThreeHalvesOfItsFaceCount) {
    Mesh torus = testing::torusMesh(12, 8);
    RecordingFeedback feedback;
    // On a closed surface each edge is shared by exactly two faces, so 3 records per face leave 3
    // / 2 edges per face. The single triangle below shares nothing and keeps all 3.
    EXPECT_EQ(buildEdgeList(torus, feedback), 3u * torus.faceCount / 2);
    Mesh triangle = makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{2, 0, 1}}});
    EXPECT_EQ(buildEdgeList(triangle, feedback), 3u);
}

TEST(EdgeList, SharedEdgeInOppositeDirectionsAndRepeatedCorner) {
    RecordingFeedback feedback;
    // The first face runs along the shared edge from 1 to 2 and the second from 2 to 1; it must
    // appear once, which leaves 5 edges out of 6 records.
    Mesh pair = makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{{0, 1, 2}}, {{2, 1, 3}}});
    buildEdgeList(pair, feedback);
    const Pairs pairEdges = {{0, 1}, {0, 2}, {1, 2}, {1, 3}, {2, 3}};
    EXPECT_EQ(edgesOf(pair), pairEdges);
    // The sides of (1, 1, 0) are 1-1, 1-0 and 0-1. The last two become one edge, and the edge from
    // vertex 1 to itself stays in the list.
    Mesh repeated = makeMesh({{0, 0, 0}, {1, 0, 0}}, {{{1, 1, 0}}});
    buildEdgeList(repeated, feedback);
    const Pairs repeatedEdges = {{0, 1}, {1, 1}};
    EXPECT_EQ(edgesOf(repeated), repeatedEdges);
}

TEST(EdgeList, EqualsTheInsertionSortsOnRandomMeshesWhateverTheFaceOrder) {
    RecordingFeedback feedback;
    // A fixed seed makes every run shuffle the faces in the same way, so a failure can be
    // repeated.
    std::mt19937 shuffler(3);
    for (std::uint32_t seed = 0; seed < 12; ++seed) {
        // The meshes grow from 20 vertices and 10 faces at seed 0 to 350 vertices and 780 faces at
        // seed 11.
        Mesh mesh = testing::randomMesh(20 + seed * 30, 10 + seed * 70, seed);
        const Pairs expected = pairsOf(directEdgeList(mesh));
        ASSERT_EQ(buildEdgeList(mesh, feedback), expected.size());
        ASSERT_EQ(edgesOf(mesh), expected) << "seed " << seed;
        // The array takes 3 records per face while the list is made; the places freed by removed
        // duplicates must read as zero afterwards.
        for (std::size_t k = mesh.edgeCount; k < 3 * std::size_t{mesh.faceCount}; ++k) {
            ASSERT_TRUE(mesh.edges[k].a == 0 && mesh.edges[k].b == 0) << "the tail is left clear";
        }
        // The expected list was made before the shuffle and is not made again, so this build must
        // reach the same edges from another face order.
        std::shuffle(mesh.faces.data(), mesh.faces.data() + mesh.faceCount, shuffler);
        buildEdgeList(mesh, feedback);
        ASSERT_EQ(edgesOf(mesh), expected) << "shuffled, seed " << seed;
    }
}

TEST(EdgeList, NoFacesGiveNoEdges) {
    RecordingFeedback feedback;
    Mesh mesh = makeMesh({{0, 0, 0}}, {});
    // A leftover count from before, so that the check sees it reset to zero and not merely left at
    // its starting value.
    mesh.edgeCount = 5;
    EXPECT_EQ(buildEdgeList(mesh, feedback), 0u);
    EXPECT_EQ(mesh.edgeCount, 0u);
    EXPECT_TRUE(feedback.messages.empty());
}

TEST(EdgeList, AnArrayWithTooLittleRoomIsReplaced) {
    RecordingFeedback feedback;
    Mesh mesh = testing::torusMesh(200, 100);  // 40000 faces: 120000 records
    // Room for 10 edges where 120000 records are needed on the way to 60000, so the build has to
    // provide a larger array itself.
    mesh.edges.allocate(10);
    EXPECT_EQ(buildEdgeList(mesh, feedback), 60000u);
    // The room is compared in bytes, hence the multiplication by the size of an edge.
    EXPECT_GE(mesh.edges.size() * sizeof(Edge), MeshRooms::edges(mesh.faceCount));
}

}  // namespace
}  // namespace quorlane
