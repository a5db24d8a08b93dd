// The chunk walk shared by count3ds and read3ds: a cursor over the {id, length} headers of one
// level, and one small reader per chunk that matters.
#include "model/file_3ds.h"

#include <cstring>

#include "model/tds_chunk_ids.h"

namespace quorlane {

namespace {

using namespace tds;
constexpr std::size_t kHeader = kHeaderBytes;

std::uint16_t read16(ByteView bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::uint32_t read32(ByteView bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

struct Chunk {
    std::uint16_t id;
    std::size_t begin;  // offset of the header
    std::size_t end;    // offset after the chunk
    std::size_t contents() const { return begin + kHeader; }
};

// Steps over the chunks of one level, [pos, end). A header that does not fit, or a length
// below the header or past the end of the level, ends the level and marks the file damaged:
// the rest of the level is lost.
class ChunkCursor {
  public:
    ChunkCursor(ByteView bytes, std::size_t pos, std::size_t end, bool& damaged)
        : bytes_(bytes), pos_(pos), end_(end), damaged_(&damaged) {}

    std::optional<Chunk> next() {
        if (pos_ >= end_) return std::nullopt;
        const std::uint32_t length = end_ - pos_ < kHeader ? 0 : read32(bytes_, pos_ + 2);
        if (length < kHeader || length > end_ - pos_) {
            pos_ = end_;
            *damaged_ = true;
            return std::nullopt;
        }
        const Chunk chunk{read16(bytes_, pos_), pos_, pos_ + length};
        pos_ = chunk.end;
        return chunk;
    }
    std::optional<Chunk> find(std::uint16_t id) {
        while (std::optional<Chunk> chunk = next()) {
            if (chunk->id == id) return chunk;
        }
        return std::nullopt;
    }

  private:
    ByteView bytes_;
    std::size_t pos_, end_;
    bool* damaged_;
};

// Where read3ds puts what it finds; with no destination (count3ds) only the counts are kept.
struct MeshSink {
    Vector3* vertices = nullptr;
    std::size_t vertexRoom = 0;
    Face* faces = nullptr;
    std::size_t faceRoom = 0;
    std::uint64_t vertexCount = 0;
    std::uint64_t faceCount = 0;
    bool fits = true;      // false once a destination was too small
    bool damaged = false;  // a chunk or list was unsound and what it held was skipped
};

// The count of a list chunk when `count` records of `recordSize` bytes fit behind it;
// otherwise the list is damaged.
std::optional<std::uint16_t> listCount(ByteView bytes, const Chunk& chunk, std::size_t recordSize,
                                       MeshSink& sink) {
    if (chunk.end - chunk.contents() < 2 ||
        std::size_t{read16(bytes, chunk.contents())} * recordSize >
            chunk.end - chunk.contents() - 2) {
        sink.damaged = true;
        return std::nullopt;
    }
    return read16(bytes, chunk.contents());
}

// A vertex list: its count, its vertices copied unchanged behind the earlier objects' ones.
std::optional<std::uint16_t> readVertexList(ByteView bytes, const Chunk& chunk, MeshSink& sink) {
    const std::optional<std::uint16_t> count = listCount(bytes, chunk, 12, sink);
    if (!count) return std::nullopt;
    if (sink.vertices != nullptr) {
        if (sink.vertexCount + *count > sink.vertexRoom) {
            sink.fits = false;
        } else {
            std::memcpy(sink.vertices + sink.vertexCount, bytes.data() + chunk.contents() + 2,
                        std::size_t{*count} * 12);
        }
    }
    sink.vertexCount += *count;
    return count;
}

// A face list: every corner must name one of the object's own `objectVertices`; corners are
// offset by `base`, the vertices before the object. False when a corner names no vertex.
bool readFaceList(ByteView bytes, const Chunk& chunk, std::uint64_t base,
                  std::uint32_t objectVertices, MeshSink& sink) {
    const std::optional<std::uint16_t> count = listCount(bytes, chunk, 8, sink);
    if (!count) return true;  // an unsound list ends the mesh: no faces
    const bool store = sink.faces != nullptr && sink.faceCount + *count <= sink.faceRoom;
    if (sink.faces != nullptr && !store) sink.fits = false;
    std::size_t at = chunk.contents() + 2;
    for (std::size_t i = 0; i < *count; ++i, at += 8) {
        Face face;
        for (int k = 0; k < 3; ++k) {
            const std::uint16_t corner = read16(bytes, at + 2 * k);
            if (corner >= objectVertices) return false;
            face.v[k] = static_cast<std::uint32_t>(base + corner);
        }
        if (store) sink.faces[sink.faceCount + i] = face;
    }
    sink.faceCount += *count;
    return true;
}

// A triangle mesh: the first vertex list, then the first face list after it.
bool readTriangleMesh(ByteView bytes, const Chunk& mesh, MeshSink& sink) {
    const std::uint64_t base = sink.vertexCount;
    ChunkCursor cursor(bytes, mesh.contents(), mesh.end, sink.damaged);
    std::uint32_t objectVertices = 0;
    if (std::optional<Chunk> list = cursor.find(kVertexList)) {
        const std::optional<std::uint16_t> count = readVertexList(bytes, *list, sink);
        if (!count) return true;  // an unsound list ends the mesh here
        objectVertices = *count;
    } else {
        cursor = ChunkCursor(bytes, mesh.contents(), mesh.end, sink.damaged);
    }
    if (std::optional<Chunk> list = cursor.find(kFaceList)) {
        return readFaceList(bytes, *list, base, objectVertices, sink);
    }
    return true;
}

// An object block: a zero-terminated name, then the first triangle mesh among its chunks.
// Blocks without a mesh (cameras, lights) are skipped, and so are blocks whose name does not
// end (they are damaged).
bool readObjectBlock(ByteView bytes, const Chunk& block, MeshSink& sink) {
    const std::uint8_t* name = bytes.data() + block.contents();
    const void* zero = std::memchr(name, 0, block.end - block.contents());
    if (zero == nullptr) {
        sink.damaged = true;
        return true;
    }
    const std::size_t after = static_cast<const std::uint8_t*>(zero) - bytes.data() + 1;
    ChunkCursor cursor(bytes, after, block.end, sink.damaged);
    if (std::optional<Chunk> mesh = cursor.find(kTriangleMesh)) {
        return readTriangleMesh(bytes, *mesh, sink);
    }
    return true;
}

// The whole walk. Nothing when the image is not a .3ds file or a face names a missing vertex.
bool walk3ds(ByteView bytes, MeshSink& sink) {
    if (bytes.size() < kHeader || read16(bytes, 0) != kMainChunk ||
        read32(bytes, 2) != bytes.size()) {
        return false;
    }
    ChunkCursor main(bytes, kHeader, bytes.size(), sink.damaged);
    const std::optional<Chunk> editor = main.find(kEditorChunk);
    if (!editor) return true;
    ChunkCursor cursor(bytes, editor->contents(), editor->end, sink.damaged);
    while (std::optional<Chunk> block = cursor.find(kObjectBlock)) {
        if (!readObjectBlock(bytes, *block, sink)) return false;
    }
    return true;
}

// Totals never exceed 32 bits: every vertex and face takes bytes of an image below 4 GiB.
MeshCounts countsOf(const MeshSink& sink) {
    return {static_cast<std::uint32_t>(sink.vertexCount),
            static_cast<std::uint32_t>(sink.faceCount), sink.damaged};
}

}  // namespace

std::optional<MeshCounts> count3ds(ByteView image) {
    MeshSink sink;
    if (!walk3ds(image, sink)) return std::nullopt;
    return countsOf(sink);
}

std::optional<MeshCounts> read3ds(ByteView image, Vector3* vertices, std::size_t vertexRoom,
                                  Face* faces, std::size_t faceRoom) {
    MeshSink sink{vertices, vertexRoom, faces, faceRoom};
    if (!walk3ds(image, sink) || !sink.fits) return std::nullopt;
    return countsOf(sink);
}

}  // namespace quorlane
