// Hand-made .3ds images for the reader tests: chunks are built from their contents, so a test
// states only the structure it needs (and can break one length on purpose).
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "model/mesh.h"
#include "model/object_file.h"

namespace quorlane::testing {

using Bytes = std::vector<std::uint8_t>;

inline void put16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// A chunk: id, length (header included; `lengthDelta` breaks it), contents.
inline Bytes chunk(std::uint16_t id, const Bytes& contents, std::int64_t lengthDelta = 0) {
    Bytes b;
    put16(b, id);
    put32(b, static_cast<std::uint32_t>(6 + contents.size() + lengthDelta));
    b.insert(b.end(), contents.begin(), contents.end());
    return b;
}

inline Bytes join(std::initializer_list<Bytes> parts) {
    Bytes b;
    for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
    return b;
}

inline Bytes vertexList(const std::vector<Vector3>& vertices) {
    Bytes b;
    put16(b, static_cast<std::uint32_t>(vertices.size()));
    for (const Vector3& v : vertices) {
        const std::size_t at = b.size();
        b.resize(at + 12);
        std::memcpy(b.data() + at, &v, 12);
    }
    return chunk(0x4110, b);
}

// A face list with a smoothing-group sub-chunk behind the faces, as writers make them.
inline Bytes faceList(const std::vector<Face>& faces, std::uint16_t flags = 7) {
    Bytes b;
    put16(b, static_cast<std::uint32_t>(faces.size()));
    for (const Face& f : faces) {
        for (std::uint32_t c : f.v) put16(b, c);
        put16(b, flags);
    }
    Bytes smoothing;
    for (std::size_t i = 0; i < faces.size(); ++i) put32(smoothing, 1);
    return chunk(0x4120, join({b, chunk(0x4150, smoothing)}));
}

inline Bytes objectBlock(const std::string& name, const Bytes& contents) {
    Bytes b(name.begin(), name.end());
    b.push_back(0);
    return chunk(0x4000, join({b, contents}));
}

inline Bytes meshObject(const std::string& name, const std::vector<Vector3>& vertices,
                        const std::vector<Face>& faces) {
    return objectBlock(name, chunk(0x4100, join({vertexList(vertices), faceList(faces)})));
}

// A camera and a light block, as scenes hold them between meshes.
inline Bytes cameraObject() {
    return objectBlock("Camera01", chunk(0x4700, Bytes(32, 0)));
}
inline Bytes lightObject() {
    return objectBlock("Light01", chunk(0x4600, Bytes(12, 0)));
}

// A whole file: version chunk, editor chunk (mesh version, a material, the blocks), keyframer.
inline Bytes tdsFile(const Bytes& editorBlocks, std::int64_t mainLengthDelta = 0) {
    const Bytes material = chunk(0xAFFF, chunk(0xA000, Bytes{'M', 0}));
    const Bytes editor =
        chunk(0x3D3D, join({chunk(0x3D3E, Bytes{3, 0, 0, 0}), material, editorBlocks}));
    const Bytes keyframer = chunk(0xB000, chunk(0xB00A, Bytes{5, 0, 'K', 0, 0, 0, 0, 0}));
    return chunk(0x4D4D, join({chunk(0x0002, Bytes{3, 0, 0, 0}), editor, keyframer}),
                 mainLengthDelta);
}

// The eight corners of a box and its twelve triangles.
inline std::vector<Vector3> boxVertices(float offset = 0) {
    std::vector<Vector3> v;
    for (int i = 0; i < 8; ++i) {
        v.push_back(
            {offset + (i & 1 ? 1.0f : -1.0f), (i & 2 ? 2.0f : -2.0f), (i & 4 ? 0.5f : -0.5f)});
    }
    return v;
}

inline std::vector<Face> boxFaces() {
    return {{{0, 1, 3}}, {{0, 3, 2}}, {{4, 6, 7}}, {{4, 7, 5}}, {{0, 4, 5}}, {{0, 5, 1}},
            {{2, 3, 7}}, {{2, 7, 6}}, {{0, 2, 6}}, {{0, 6, 4}}, {{1, 5, 7}}, {{1, 7, 3}}};
}

inline ByteView view(const Bytes& b) {
    return {b.data(), b.size()};
}

inline ObjectFileImage imageOf(const Bytes& b) {
    ObjectFileImage image;
    image.bytes.allocate(b.size());
    if (!b.empty()) std::memcpy(image.bytes.data(), b.data(), b.size());
    image.kind = objectKindOf(image.view());
    return image;
}

}  // namespace quorlane::testing
