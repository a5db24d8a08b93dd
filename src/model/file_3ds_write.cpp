// "object.3ds": the object as shown, in the chunk layout the reader takes back.
//
// Counts and corners are 16 bits in the format. A mesh of at most 65535 vertices and faces is
// one object block. A larger one is cut into object blocks of consecutive vertex ranges, each
// of at most 65535 vertices and 65535 faces, at vertex indices that no face spans; each face
// goes with the block of its vertices, so the file reads back with the same counts (the faces
// grouped by block). When no such cut exists (faces that reach across every possible cut), the
// blocks are formed in face order and each takes copies of the vertices its faces use; the
// face count is kept, vertices shared across blocks are repeated.
#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "model/checked_allocator.h"
#include "model/file_3ds.h"
#include "model/tds_chunk_ids.h"

namespace quorlane {

namespace {

constexpr std::uint32_t kMaxList = 65535;

// The plans grow with the object; their memory throws std::bad_alloc, caught by build3ds.
template <typename T>
using CheckedVector = std::vector<T, CheckedAllocator<T>>;

// One object block: the global indices of its vertices in order, and its faces with local
// corners.
struct Block {
    CheckedVector<std::uint32_t> vertices;
    CheckedVector<Face> faces;
};

std::uint32_t lowestCorner(const Face& f) {
    return std::min({f.v[0], f.v[1], f.v[2]});
}
std::uint32_t highestCorner(const Face& f) {
    return std::max({f.v[0], f.v[1], f.v[2]});
}

// Cuts at vertex indices that no face spans. Nothing when no such plan keeps every block
// within the limits.
std::optional<CheckedVector<Block>> planByVertexRanges(const Mesh& mesh) {
    const std::uint32_t v = mesh.vertexCount;
    CheckedVector<std::int64_t> spans(std::size_t{v} + 2, 0);  // faces spanning the cut before i
    CheckedVector<std::uint32_t> facesFrom(std::size_t{v} + 1, 0);  // faces whose lowest is i
    for (std::uint32_t i = 0; i < mesh.faceCount; ++i) {
        const Face& f = mesh.faces[i];
        ++spans[lowestCorner(f) + 1];
        --spans[highestCorner(f) + 1];
        ++facesFrom[lowestCorner(f)];
    }
    for (std::size_t i = 1; i < spans.size(); ++i) spans[i] += spans[i - 1];
    CheckedVector<Block> blocks;
    CheckedVector<std::uint32_t> blockOf(v, 0);
    std::uint32_t start = 0;
    while (start < v) {
        std::uint32_t cut = 0, faces = 0;
        const std::uint32_t limit = std::min<std::uint32_t>(v, start + kMaxList);
        for (std::uint32_t c = start + 1; c <= limit; ++c) {
            faces += facesFrom[c - 1];
            if (faces > kMaxList) break;
            if (c == v || spans[c] == 0) cut = c;
        }
        if (cut == 0) return std::nullopt;
        Block block;
        for (std::uint32_t i = start; i < cut; ++i) {
            block.vertices.push_back(i);
            blockOf[i] = static_cast<std::uint32_t>(blocks.size());
        }
        blocks.push_back(std::move(block));
        start = cut;
    }
    for (std::uint32_t i = 0; i < mesh.faceCount; ++i) {
        const Face& f = mesh.faces[i];
        Block& block = blocks[blockOf[f.v[0]]];
        const std::uint32_t first = block.vertices.front();
        block.faces.push_back({{f.v[0] - first, f.v[1] - first, f.v[2] - first}});
    }
    return blocks;
}

// Blocks in face order, each with copies of the vertices its faces use; vertices no face uses
// follow in blocks of their own.
CheckedVector<Block> planByFaces(const Mesh& mesh) {
    CheckedVector<Block> blocks(1);
    CheckedVector<std::uint32_t> local(mesh.vertexCount, 0);
    CheckedVector<std::uint32_t> stamp(mesh.vertexCount, 0);  // 1 + block that holds a copy
    CheckedVector<bool> used(mesh.vertexCount, false);
    for (std::uint32_t i = 0; i < mesh.faceCount; ++i) {
        const Face& f = mesh.faces[i];
        if (blocks.back().faces.size() == kMaxList || blocks.back().vertices.size() + 3 > kMaxList)
            blocks.emplace_back();
        Block& block = blocks.back();
        const auto id = static_cast<std::uint32_t>(blocks.size());
        Face out;
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t g = f.v[k];
            if (stamp[g] != id) {
                stamp[g] = id;
                local[g] = static_cast<std::uint32_t>(block.vertices.size());
                block.vertices.push_back(g);
            }
            used[g] = true;
            out.v[k] = local[g];
        }
        block.faces.push_back(out);
    }
    for (std::uint32_t g = 0; g < mesh.vertexCount; ++g) {
        if (used[g]) continue;
        if (blocks.back().vertices.size() == kMaxList) blocks.emplace_back();
        blocks.back().vertices.push_back(g);
    }
    return blocks;
}

CheckedVector<Block> planBlocks(const Mesh& mesh) {
    if (mesh.vertexCount <= kMaxList && mesh.faceCount <= kMaxList) {
        Block block;
        block.vertices.resize(mesh.vertexCount);
        for (std::uint32_t i = 0; i < mesh.vertexCount; ++i) block.vertices[i] = i;
        block.faces.assign(mesh.faces.data(), mesh.faces.data() + mesh.faceCount);
        return {std::move(block)};
    }
    if (std::optional<CheckedVector<Block>> blocks = planByVertexRanges(mesh)) return *blocks;
    return planByFaces(mesh);
}

// Bytes of one object block: header, empty name, mesh header, vertex list, face list.
std::uint64_t blockBytes(const Block& b) {
    return 6 + 1 + 6 + (8 + 12 * std::uint64_t{b.vertices.size()}) +
           (8 + 8 * std::uint64_t{b.faces.size()});
}

// Appends little-endian values into memory that was sized beforehand.
class ByteWriter {
  public:
    explicit ByteWriter(std::uint8_t* out) : out_(out) {}
    void put16(std::uint32_t value) {
        *out_++ = static_cast<std::uint8_t>(value);
        *out_++ = static_cast<std::uint8_t>(value >> 8);
    }
    void put32(std::uint32_t value) {
        put16(value & 0xFFFF);
        put16(value >> 16);
    }
    void chunk(std::uint16_t id, std::uint64_t length) {
        put16(id);
        put32(static_cast<std::uint32_t>(length));
    }
    void put8(std::uint8_t value) { *out_++ = value; }
    void putBytes(const void* bytes, std::size_t n) {
        std::memcpy(out_, bytes, n);
        out_ += n;
    }

  private:
    std::uint8_t* out_;
};

void writeBlock(ByteWriter& out, const Block& b, const Vector3* screen) {
    const std::uint64_t length = blockBytes(b);
    out.chunk(tds::kObjectBlock, length);
    out.put8(0);
    out.chunk(tds::kTriangleMesh, length - 7);
    out.chunk(tds::kVertexList, 8 + 12 * std::uint64_t{b.vertices.size()});
    out.put16(static_cast<std::uint32_t>(b.vertices.size()));
    for (std::uint32_t g : b.vertices) out.putBytes(&screen[g], 12);
    out.chunk(tds::kFaceList, 8 + 8 * std::uint64_t{b.faces.size()});
    out.put16(static_cast<std::uint32_t>(b.faces.size()));
    for (const Face& f : b.faces) {
        for (std::uint32_t corner : f.v) out.put16(corner);
        out.put16(0);
    }
}

}  // namespace

Buffer<std::uint8_t> build3ds(const Mesh& mesh) try {
    const CheckedVector<Block> blocks = planBlocks(mesh);
    std::uint64_t total = 12;
    for (const Block& b : blocks) total += blockBytes(b);
    Buffer<std::uint8_t> bytes;
    if (total > std::numeric_limits<std::uint32_t>::max() || !bytes.allocate(total)) return {};
    ByteWriter out(bytes.data());
    out.chunk(tds::kMainChunk, total);
    out.chunk(tds::kEditorChunk, total - 6);
    for (const Block& b : blocks) writeBlock(out, b, mesh.screenPositions.data());
    return bytes;
} catch (const std::bad_alloc&) {
    return {};
}

bool write3ds(const Mesh& mesh, const std::string& path) {
    const Buffer<std::uint8_t> bytes = build3ds(mesh);
    if (bytes.size() == 0) return false;
    return writeWholeFile(path, bytes.data(), bytes.size());
}

}  // namespace quorlane
