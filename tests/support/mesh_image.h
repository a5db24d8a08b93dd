// A byte-for-byte picture of a Mesh: every array (its whole room) and every count, so that a
// test can say "the object is exactly as it was".
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "model/mesh.h"

namespace quorlane::testing {

struct MeshImage {
    std::vector<std::vector<unsigned char>> arrays;
    std::uint32_t vertexCount = 0, faceCount = 0, edgeCount = 0, mergedVertexCount = 0;

    bool operator==(const MeshImage&) const = default;
};

template <typename T>
std::vector<unsigned char> bytesOf(const Buffer<T>& b) {
    std::vector<unsigned char> bytes(b.size() * sizeof(T));
    if (!bytes.empty()) std::memcpy(bytes.data(), b.data(), bytes.size());
    return bytes;
}

// withFrameArrays false leaves out the arrays every frame rewrites (viewFaceNormals,
// viewVertexNormals, screenPositions), for comparisons across rendered frames.
inline MeshImage imageOf(const Mesh& m, bool withFrameArrays = true) {
    MeshImage image;
    image.arrays = {bytesOf(m.positions),   bytesOf(m.faces),         bytesOf(m.edges),
                    bytesOf(m.faceNormals), bytesOf(m.vertexNormals), bytesOf(m.texCoords)};
    if (withFrameArrays) {
        image.arrays.push_back(bytesOf(m.viewFaceNormals));
        image.arrays.push_back(bytesOf(m.viewVertexNormals));
        image.arrays.push_back(bytesOf(m.screenPositions));
    }
    image.vertexCount = m.vertexCount;
    image.faceCount = m.faceCount;
    image.edgeCount = m.edgeCount;
    image.mergedVertexCount = m.mergedVertexCount;
    return image;
}

}  // namespace quorlane::testing
