/*
 * Gives a mesh its arrays, takes them away and tells whether they are large enough. New arrays are
 * first allocated in locals and swapped in only when all of them exist, so a failed call leaves
 * the mesh as it was. The geometry (positions and faces) can be kept while the arrays derived from
 * it are replaced or freed. Sizes come from MeshRooms in bytes, both for allocating and for
 * checking.
 */
#include "model/mesh.h"

namespace quorlane {

namespace {

// The derived arrays of a mesh, gathered so that they can be allocated aside and swapped in.
struct DerivedArrays {
    Buffer<Edge> edges;
    Buffer<Vector3> faceNormals, viewFaceNormals, vertexNormals, viewVertexNormals,
        screenPositions;
    Buffer<TexCoord> texCoords;

    // Exchanges rather than copies: afterwards this struct holds what the mesh had. An array added
    // to the struct must be added here too, or the mesh never receives it.
    void swapInto(Mesh& mesh) {
        mesh.edges.swap(edges);
        mesh.faceNormals.swap(faceNormals);
        mesh.viewFaceNormals.swap(viewFaceNormals);
        mesh.vertexNormals.swap(vertexNormals);
        mesh.viewVertexNormals.swap(viewVertexNormals);
        mesh.screenPositions.swap(screenPositions);
        mesh.texCoords.swap(texCoords);
    }
};

}  // namespace

// With keepGeometry the positions and faces are neither allocated nor checked, yet the counts are
// still set, so the caller must already have arrays that fit them.
bool allocateMesh(Mesh& mesh, std::uint32_t vertexCount, std::uint32_t faceCount,
                  bool keepGeometry, Feedback& feedback) {
    int missing = 0;
    // Counts failures instead of stopping, so every allocation is tried and the user gets one
    // message for each that failed: two failures show two.
    auto need = [&](bool ok) {
        if (!ok) ++missing;
    };
    Buffer<Vector3> positions;
    Buffer<Face> faces;
    if (!keepGeometry) {
        need(positions.allocateBytes(MeshRooms::positions(vertexCount)));
        need(faces.allocateBytes(MeshRooms::faces(faceCount)));
    }
    DerivedArrays derived;
    need(derived.edges.allocateBytes(MeshRooms::edges(faceCount)));
    need(derived.faceNormals.allocateBytes(MeshRooms::faceVectors(faceCount)));
    need(derived.viewFaceNormals.allocateBytes(MeshRooms::faceVectors(faceCount)));
    need(derived.vertexNormals.allocateBytes(MeshRooms::vertexVectors(vertexCount)));
    need(derived.viewVertexNormals.allocateBytes(MeshRooms::vertexVectors(vertexCount)));
    need(derived.screenPositions.allocateBytes(MeshRooms::vertexVectors(vertexCount)));
    need(derived.texCoords.allocateBytes(MeshRooms::texCoords(vertexCount)));
    if (missing > 0) {
        for (int i = 0; i < missing; ++i) feedback.showMessage(kMemoryFail);
        return false;
    }
    // Nothing from here on allocates, so the arrays and counts change together.
    if (!keepGeometry) {
        mesh.positions.swap(positions);
        mesh.faces.swap(faces);
    }
    derived.swapInto(mesh);
    mesh.vertexCount = vertexCount;
    mesh.faceCount = faceCount;
    // The new edge array holds no edges yet.
    mesh.edgeCount = 0;
    return true;
}

namespace {

template <typename T>
std::size_t bytesOf(const Buffer<T>& b) {
    return b.size() * sizeof(T);
}

}  // namespace

// Looks at the real buffer sizes, not at the mesh's counts, so it also holds for counts the mesh
// does not have yet.
bool meshHasRoomFor(const Mesh& m, std::uint32_t v, std::uint32_t f) {
    return bytesOf(m.positions) >= MeshRooms::positions(v) &&
           bytesOf(m.faces) >= MeshRooms::faces(f) && bytesOf(m.edges) >= MeshRooms::edges(f) &&
           bytesOf(m.faceNormals) >= MeshRooms::faceVectors(f) &&
           bytesOf(m.viewFaceNormals) >= MeshRooms::faceVectors(f) &&
           bytesOf(m.vertexNormals) >= MeshRooms::vertexVectors(v) &&
           bytesOf(m.viewVertexNormals) >= MeshRooms::vertexVectors(v) &&
           bytesOf(m.screenPositions) >= MeshRooms::vertexVectors(v) &&
           bytesOf(m.texCoords) >= MeshRooms::texCoords(v);
}

// The vertex, face and edge counts are left alone, so they do not show whether the arrays still
// exist.
void freeMesh(Mesh& mesh, bool keepGeometry) {
    if (!keepGeometry) {
        mesh.positions.release();
        mesh.faces.release();
    }
    // Swapping in a set of empty buffers clears the derived arrays through the same list that
    // allocateMesh uses.
    DerivedArrays released;
    released.swapInto(mesh);
}

}  // namespace quorlane
