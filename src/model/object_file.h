// The kept object file: the bytes of the last object file opened successfully and its kind.
// "cur object" on "file" reads this image again instead of reopening the file, and the
// readers work on it (or on any other run of bytes) and never read past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "model/buffer.h"
#include "model/object_kind.h"

namespace quorlane {

// The message of an object file that cannot be opened, read or taken as an object.
inline constexpr const char* kObjectReadError = "Not an 3d object file or read error.";

struct ObjectFileImage {
    Buffer<std::uint8_t> bytes;  // the whole file
    ObjectKind kind = ObjectKind::Asc;
    // Where the file was read from: a .gltf names its buffer files relative to it, and they
    // are read from disk again with the image. Empty for an image made in memory.
    std::string path;

    std::size_t size() const { return bytes.size(); }
    bool empty() const { return bytes.empty(); }
    ByteView view() const { return {bytes.data(), bytes.size()}; }
};

// The message of an object file that was read only in part: some of its chunks were damaged
// and what they held is missing from the object.
inline constexpr const char* kObjectDamaged =
    "The object file is damaged: only part of it was read.";

// Vertex and face counts of an object as a reader finds them.
struct MeshCounts {
    std::uint32_t vertices = 0;
    std::uint32_t faces = 0;
    // Some of the file could not be read (a damaged chunk was skipped); the counts are those of
    // the sound part.
    bool partial = false;
    bool operator==(const MeshCounts&) const = default;
};

// The whole content of a file, read in one piece into memory of its size; nothing when the
// file cannot be opened, sized or read completely, or the memory is not there.
std::optional<Buffer<std::uint8_t>> readWholeFile(const std::string& path);

// The first `count` bytes of a file; nothing when it is shorter or cannot be read.
std::optional<Buffer<std::uint8_t>> readFilePrefix(const std::string& path, std::size_t count);

// readWholeFile, with the kind told by the name and the bytes (model/object_kind.h).
std::optional<ObjectFileImage> readObjectFile(const std::string& path);

// Creates (or replaces) the file with the bytes. They are written to `path` + kPartSuffix in
// the same folder, which is then renamed to `path`; on any failure that file is removed and
// `path` is left as it was, and false is returned.
inline constexpr const char* kPartSuffix = ".part";
bool writeWholeFile(const std::string& path, const void* bytes, std::size_t size);

}  // namespace quorlane
