// Small object files in the formats of the mesh library, made by the tests themselves: a cube
// of 8 corners and 6 square sides (12 triangles) in .obj, .ply (text and binary) and .off, two
// triangles in .stl (text and binary), and glTF files of one or two triangle meshes (a .gltf
// with its buffer inside as a data URI or in a file beside it, and a .glb).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace quorlane::testing {

// Flat x, y, z triples, so corner i starts at 3 * i. Corners 0 to 3 go round the square at z = 0
// and corner i + 4 lies straight above corner i.
inline const std::vector<float>& cubeCorners() {
    static const std::vector<float> corners = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0,
                                               0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
    return corners;
}
// Each side runs counter-clockwise seen from outside, so its normal points out of the cube: 0, 3,
// 2 turns from +y to +x, which gives -z for the bottom. Reordering a side's corners can flip it in
// every cube format at once.
inline const std::vector<std::vector<int>>& cubeSides() {
    static const std::vector<std::vector<int>> sides = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                                        {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    return sides;
}

// Coordinates go through std::to_string, which writes six decimals in fixed notation, such as
// 1.000000.
inline std::string cubeObj() {
    std::string text = "# a cube\no cube\n";
    const std::vector<float>& c = cubeCorners();
    for (std::size_t i = 0; i < c.size(); i += 3) {
        text += "v " + std::to_string(c[i]) + " " + std::to_string(c[i + 1]) + " " +
                std::to_string(c[i + 2]) + "\n";
    }
    for (const std::vector<int>& side : cubeSides()) {
        text += "f";
        // OBJ counts vertices from 1, so the side 0, 3, 2, 1 is written as "f 1 4 3 2".
        for (int corner : side) text += " " + std::to_string(corner + 1);
        text += "\n";
    }
    return text;
}

inline std::string cubeOff() {
    // The counts are vertices, faces and edges. They are fixed text, so they must be changed along
    // with cubeCorners() and cubeSides().
    std::string text = "OFF\n# a cube\n8 6 12\n";
    const std::vector<float>& c = cubeCorners();
    for (std::size_t i = 0; i < c.size(); i += 3) {
        text += std::to_string(c[i]) + " " + std::to_string(c[i + 1]) + " " +
                std::to_string(c[i + 2]) + "\n";
    }
    for (const std::vector<int>& side : cubeSides()) {
        // OFF puts the number of corners before the indices and counts vertices from 0, so the
        // indices go out unshifted.
        text += "4";
        for (int corner : side) text += " " + std::to_string(corner);
        text += "\n";
    }
    return text;
}

// The counts are written as given and not compared with any body. The property lines fix the
// layout that cubePly must follow: three floats a vertex, then for each face a one-byte corner
// count and 32-bit indices.
inline std::string plyHeader(const char* format, std::uint64_t vertices, std::uint64_t faces) {
    return std::string("ply\nformat ") + format + " 1.0\ncomment a cube\nelement vertex " +
           std::to_string(vertices) +
           "\nproperty float x\nproperty float y\nproperty float z\nelement face " +
           std::to_string(faces) + "\nproperty list uchar int vertex_indices\nend_header\n";
}

// Copies the value's bytes as they lie in memory, so the result is little-endian only on a
// little-endian machine. T sets how many bytes are written, which is why callers cast or brace
// their values to an exact width, and it must be trivially copyable.
template <typename T>
void appendLittle(std::string& out, T value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

// Both forms share the header and the order of the elements. The binary body has no separators: 8
// vertices of 12 bytes and 6 sides of 1 + 4 * 4 = 17 bytes, 198 bytes in all.
inline std::string cubePly(bool binary) {
    std::string out = plyHeader(binary ? "binary_little_endian" : "ascii", 8, 6);
    const std::vector<float>& c = cubeCorners();
    for (std::size_t i = 0; i < c.size(); i += 3) {
        if (binary) {
            for (int k = 0; k < 3; ++k) appendLittle(out, c[i + k]);
        } else {
            out += std::to_string(c[i]) + " " + std::to_string(c[i + 1]) + " " +
                   std::to_string(c[i + 2]) + "\n";
        }
    }
    for (const std::vector<int>& side : cubeSides()) {
        if (binary) {
            // The count must be a single byte, as the header's "list uchar int" says; a plain 4
            // would append four bytes and shift everything after it.
            appendLittle(out, std::uint8_t{4});
            for (int corner : side) appendLittle(out, std::int32_t{corner});
        } else {
            out += "4";
            for (int corner : side) out += " " + std::to_string(corner);
            out += "\n";
        }
    }
    return out;
}

// Two triangles that share an edge.
inline const std::vector<std::vector<float>>& stlTriangles() {
    // Nine floats a triangle. STL has no shared vertices, so the common edge from (1, 0, 0) to (0,
    // 1, 0) is spelled out in both: six corners, four distinct positions.
    static const std::vector<std::vector<float>> triangles = {{0, 0, 0, 1, 0, 0, 0, 1, 0},
                                                              {1, 0, 0, 1, 1, 0, 0, 1, 0}};
    return triangles;
}

// The fixed normal 0 0 1 holds because both triangles lie in the plane z = 0 and run
// counter-clockwise seen from +z.
inline std::string stlText() {
    std::string text = "solid two\n";
    for (const std::vector<float>& t : stlTriangles()) {
        text += "facet normal 0 0 1\nouter loop\n";
        for (int k = 0; k < 9; k += 3) {
            text += "vertex " + std::to_string(t[k]) + " " + std::to_string(t[k + 1]) + " " +
                    std::to_string(t[k + 2]) + "\n";
        }
        text += "endloop\nendfacet\n";
    }
    return text + "endsolid two\n";
}

inline std::string stlBinary() {
    // The 80-byte header is filled with spaces, so it does not begin with "solid", the word that
    // opens the text form. The whole file is 80 + 4 + 2 * 50 = 184 bytes.
    std::string out(80, ' ');
    appendLittle(out, static_cast<std::uint32_t>(stlTriangles().size()));
    for (const std::vector<float>& t : stlTriangles()) {
        for (float n : {0.0f, 0.0f, 1.0f}) appendLittle(out, n);
        for (float v : t) appendLittle(out, v);
        // The attribute byte count that ends each 50-byte record; without it the second triangle
        // would be read two bytes off.
        appendLittle(out, std::uint16_t{0});
    }
    return out;
}

// Packs three bytes into 24 bits and cuts them into four 6-bit digits. A short last group is
// filled with zero bits and padded with '=': the single byte "M" (0x4D) gives digits 19 and 16, so
// "TQ==". Empty input gives an empty string.
inline std::string base64(const std::string& bytes) {
    static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // The cast to an unsigned byte matters where char is signed: a byte of 0x80 or more would
        // otherwise be sign-extended and spoil the bits above it.
        std::uint32_t n = static_cast<std::uint8_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) n |= static_cast<std::uint8_t>(bytes[i + 2]);
        out += kDigits[(n >> 18) & 63];
        out += kDigits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
    }
    return out;
}

// The binary buffer of `meshes` triangles: for each, three corners (36 bytes) then three
// 16-bit indices padded to 8 bytes; mesh m is moved by m along x.
inline std::string gltfBuffer(int meshes) {
    std::string out;
    for (int m = 0; m < meshes; ++m) {
        for (float v : {0.0f + m, 0.0f, 0.0f, 1.0f + m, 0.0f, 0.0f, 0.0f + m, 1.0f, 0.0f}) {
            appendLittle(out, v);
        }
        // The fourth index is only padding: it brings the mesh to 36 + 8 = 44 bytes, so the floats
        // of the next one start at a multiple of 4.
        for (std::uint16_t i : {0, 1, 2, 0}) appendLittle(out, i);
    }
    return out;
}

// The JSON of a glTF with `meshes` triangle meshes, each in a node of its own, whose buffer
// is at `uri` (none: the binary chunk of a .glb).
inline std::string gltfJson(int meshes, const std::string& uri) {
    // 44 is the size of one mesh in gltfBuffer; the offsets below rest on the same layout, so the
    // two functions must change together.
    const int length = 44 * meshes;
    std::string views, accessors, meshList, nodes, nodeList;
    for (int m = 0; m < meshes; ++m) {
        const std::string sep = m > 0 ? "," : "";
        // Mesh m owns view 2m for its corners and 2m + 1 for its indices; mesh 1 has them at bytes
        // 44 and 80. The index view is 6 bytes long and so leaves out the padding.
        views += sep + "{\"buffer\":0,\"byteOffset\":" + std::to_string(44 * m) +
                 ",\"byteLength\":36},{\"buffer\":0,\"byteOffset\":" + std::to_string(44 * m + 36) +
                 ",\"byteLength\":6}";
        // Accessors are numbered like the views. Component type 5126 is a 32-bit float and 5123 an
        // unsigned 16-bit integer, and min and max follow the shift of m along x.
        accessors += sep + "{\"bufferView\":" + std::to_string(2 * m) +
                     ",\"componentType\":5126,\"count\":3,\"type\":\"VEC3\",\"min\":[" +
                     std::to_string(m) + ",0,0],\"max\":[" + std::to_string(m + 1) +
                     ",1,0]},{\"bufferView\":" + std::to_string(2 * m + 1) +
                     ",\"componentType\":5123,\"count\":3,\"type\":\"SCALAR\"}";
        meshList += sep +
                    "{\"primitives\":[{\"attributes\":{\"POSITION\":" + std::to_string(2 * m) +
                    "},\"indices\":" + std::to_string(2 * m + 1) + "}]}";
        nodes += sep + "{\"mesh\":" + std::to_string(m) + "}";
        nodeList += sep + std::to_string(m);
    }
    const std::string buffer = uri.empty() ? "" : ",\"uri\":\"" + uri + "\"";
    return "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[" + nodeList +
           "]}],\"nodes\":[" + nodes + "],\"meshes\":[" + meshList + "],\"accessors\":[" +
           accessors + "],\"bufferViews\":[" + views +
           "],\"buffers\":[{\"byteLength\":" + std::to_string(length) + buffer + "}]}";
}

inline std::string gltfEmbedded(int meshes) {
    return gltfJson(meshes, "data:application/octet-stream;base64," + base64(gltfBuffer(meshes)));
}

// The JSON is padded with spaces to a multiple of 4 before any length is taken, since chunks must
// end on a 4-byte boundary. The binary chunk needs no padding, being 44 bytes a mesh.
inline std::string glb(int meshes) {
    std::string json = gltfJson(meshes, "");
    while (json.size() % 4 != 0) json += ' ';
    const std::string bin = gltfBuffer(meshes);
    std::string out = "glTF";
    appendLittle(out, std::uint32_t{2});
    // Total file length: the 12-byte header, then two chunks, each with 8 bytes for its length and
    // type ahead of its data.
    appendLittle(out, static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
    appendLittle(out, static_cast<std::uint32_t>(json.size()));
    appendLittle(out, std::uint32_t{0x4E4F534A});  // "JSON"
    out += json;
    appendLittle(out, static_cast<std::uint32_t>(bin.size()));
    appendLittle(out, std::uint32_t{0x004E4942});  // "BIN"
    return out + bin;
}

}  // namespace quorlane::testing
