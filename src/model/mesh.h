// The one current object: vertex positions, faces and the arrays derived from them.
//
// Rooms: every array is allocated for the counts at the moment of allocation plus spare room
// (65536 bytes after faces, edges, the normal arrays and screenPositions; 20 bytes after
// positions and texCoords), all zeroed. Counts may later shrink without re-allocation.
// Invariant: every face index is less than vertexCount.
#pragma once

#include <cstdint>

#include "core/vector.h"
#include "model/buffer.h"
#include "model/feedback.h"

namespace quorlane {

struct Face {
    std::uint32_t v[3];  // first, second, third corner
};
static_assert(sizeof(Face) == 12);

struct Edge {
    std::uint32_t a, b;  // smaller index first
};
static_assert(sizeof(Edge) == 8);

// Texel coordinates in the 512 x 512 maps; u in the low half of the 32-bit word.
struct TexCoord {
    std::int16_t u, v;
};
static_assert(sizeof(TexCoord) == 4);

struct Mesh {
    Buffer<Vector3> positions;
    Buffer<Face> faces;
    Buffer<Edge> edges;
    Buffer<Vector3> faceNormals;
    Buffer<Vector3> viewFaceNormals;
    Buffer<Vector3> vertexNormals;
    Buffer<Vector3> viewVertexNormals;
    Buffer<Vector3> screenPositions;  // x, y in view pixels, z depth
    Buffer<TexCoord> texCoords;
    std::uint32_t vertexCount = 0;
    std::uint32_t faceCount = 0;
    std::uint32_t edgeCount = 0;
    std::uint32_t mergedVertexCount = 0;  // vertices at the end of positions added by a merge
};

// Room of each array in bytes for the given counts.
struct MeshRooms {
    static std::size_t positions(std::uint32_t vertices) { return std::size_t{vertices} * 12 + 20; }
    static std::size_t faces(std::uint32_t faces) { return std::size_t{faces} * 12 + 65536; }
    static std::size_t edges(std::uint32_t faces) { return std::size_t{faces} * 24 + 65536; }
    static std::size_t faceVectors(std::uint32_t faces) { return std::size_t{faces} * 12 + 65536; }
    static std::size_t vertexVectors(std::uint32_t vertices) {
        return std::size_t{vertices} * 12 + 65536;
    }
    static std::size_t texCoords(std::uint32_t vertices) { return std::size_t{vertices} * 4 + 20; }
};

// Allocates the arrays for vertexCount and faceCount. With keepGeometry false every array is
// made anew (the object is replaced); with keepGeometry true positions and faces stay and only
// the derived arrays are made for the new counts.
//
// The new arrays are obtained before anything is released: when one of them cannot be had,
// "Memory fail." is shown once for each missing array, false is returned and the mesh (arrays
// and counts) is left exactly as it was. On success the counts are stored, edgeCount is 0 and
// the old arrays are released.
bool allocateMesh(Mesh& mesh, std::uint32_t vertexCount, std::uint32_t faceCount, bool keepGeometry,
                  Feedback& feedback);

// Whether every array of the mesh has the room that allocateMesh gives for these counts, so
// that an object of these counts can be written into the arrays as they stand.
bool meshHasRoomFor(const Mesh& mesh, std::uint32_t vertexCount, std::uint32_t faceCount);

// Releases positions and faces (keepGeometry false) and every derived array.
void freeMesh(Mesh& mesh, bool keepGeometry);

}  // namespace quorlane
