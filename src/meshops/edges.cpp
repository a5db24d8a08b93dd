#include "meshops/edges.h"

#include <algorithm>
#include <cstddef>

namespace quorlane {

namespace {

// Room for the 3 records of every face; a fresh array (of the size the mesh store gives it)
// when the present one is smaller.
bool ensureRoom(Mesh& mesh, std::size_t records, Feedback& feedback) {
    if (mesh.edges.size() >= records) return true;
    Buffer<Edge> larger;
    if (!larger.allocateBytes(MeshRooms::edges(mesh.faceCount))) {
        feedback.showMessage(kMemoryFail);
        return false;
    }
    mesh.edges.swap(larger);
    return true;
}

// The three records of each face in face order, each with its smaller index first.
void writeOrientedRecords(const Mesh& mesh, Edge* records) {
    for (std::uint32_t f = 0; f < mesh.faceCount; ++f) {
        const auto& v = mesh.faces[f].v;
        const std::uint32_t pairs[3][2] = {{v[0], v[1]}, {v[1], v[2]}, {v[2], v[0]}};
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = pairs[k][0], b = pairs[k][1];
            records[3 * std::size_t{f} + k] = a >= b ? Edge{b, a} : Edge{a, b};
        }
    }
}

bool lessByFirstThenSecond(const Edge& x, const Edge& y) {
    return x.a != y.a ? x.a < y.a : x.b < y.b;
}

}  // namespace

std::uint32_t buildEdgeList(Mesh& mesh, Feedback& feedback) {
    feedback.showStatus("Calculating edges ..");
    const std::size_t records = std::size_t{mesh.faceCount} * 3;
    mesh.edgeCount = 0;
    if (ensureRoom(mesh, records, feedback)) {
        Edge* edges = mesh.edges.data();
        writeOrientedRecords(mesh, edges);
        // Sorting by first and then second index orders the records exactly as the two
        // stable insertion sorts would: equal keys are equal records.
        std::sort(edges, edges + records, lessByFirstThenSecond);
        Edge* end = std::unique(edges, edges + records, [](const Edge& x, const Edge& y) {
            return x.a == y.a && x.b == y.b;
        });
        std::fill(end, edges + records, Edge{0, 0});  // the tail stays clear, as in a new array
        mesh.edgeCount = static_cast<std::uint32_t>(end - edges);
    }
    feedback.clearStatusStrip();
    return mesh.edgeCount;
}

}  // namespace quorlane
