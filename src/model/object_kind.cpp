/*
 * Tells an object file's kind from its name and its bytes. One table pairs kinds with extensions
 * and is searched both ways, from kind to extension and from name to kind. objectKindOf asks the
 * name first and turns to the content tests only when the name settles nothing. These check the
 * size before they read, so an empty image without a telling name ends as Asc.
 */
#include "model/object_kind.h"

#include <array>
#include <cctype>
#include <cstring>

namespace quorlane {

namespace {

struct KindName {
    ObjectKind kind;
    std::string_view extension;
};
constexpr std::array<KindName, 8> kExtensions = {{
    {ObjectKind::Tds, ".3ds"},
    {ObjectKind::Asc, ".asc"},
    {ObjectKind::Obj, ".obj"},
    {ObjectKind::Stl, ".stl"},
    {ObjectKind::Ply, ".ply"},
    {ObjectKind::Off, ".off"},
    {ObjectKind::Gltf, ".gltf"},
    {ObjectKind::Glb, ".glb"},
}};

// Only `text` is lowered, so `end` must be in lower case already. The cast keeps a byte above 127
// from reaching tolower as a negative number.
bool endsWithNoCase(std::string_view text, std::string_view end) {
    if (text.size() < end.size()) return false;
    const std::string_view tail = text.substr(text.size() - end.size());
    for (std::size_t i = 0; i < end.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(tail[i])) != end[i]) return false;
    }
    return true;
}

bool startsWith(ByteView bytes, std::string_view start) {
    return bytes.size() >= start.size() &&
           std::memcmp(bytes.data(), start.data(), start.size()) == 0;
}

// "OFF" and its variants with colours, normals or texture coordinates ("COFF", "NOFF", ...),
// followed by white space.
bool startsLikeOff(ByteView bytes) {
    // Skips up to four capitals before the O: for "COFF\n" i becomes 1, "OFF" matches there and
    // byte 4 must be the white space.
    std::size_t i = 0;
    while (i < bytes.size() && i < 4 && std::isupper(bytes[i]) && bytes[i] != 'O') ++i;
    if (!startsWith(bytes.subspan(i), "OFF")) return false;
    return i + 3 < bytes.size() && std::isspace(bytes[i + 3]);
}

// A binary .stl: an 80-byte header, a 32-bit triangle count, 50 bytes per triangle.
bool sizedLikeBinaryStl(ByteView bytes) {
    if (bytes.size() < 84) return false;
    // The top byte is widened before its shift, so a count from 0x80000000 up stays positive, and
    // 50 * count cannot wrap in 64 bits. A count of 2 needs exactly 184 bytes.
    const std::uint64_t count =
        bytes[80] | bytes[81] << 8 | bytes[82] << 16 | static_cast<std::uint64_t>(bytes[83]) << 24;
    return count > 0 && 84 + 50 * count == bytes.size();
}

std::optional<ObjectKind> libraryKindOfContent(ByteView bytes) {
    if (startsWith(bytes, "glTF")) return ObjectKind::Glb;
    if (startsWith(bytes, "ply\n") || startsWith(bytes, "ply\r\n")) return ObjectKind::Ply;
    if (startsLikeOff(bytes)) return ObjectKind::Off;
    if (startsWith(bytes, "solid") || sizedLikeBinaryStl(bytes)) return ObjectKind::Stl;
    return std::nullopt;
}

}  // namespace

bool readByLibrary(ObjectKind kind) {
    return kind != ObjectKind::Tds && kind != ObjectKind::Asc;
}

std::string_view extensionOf(ObjectKind kind) {
    for (const KindName& k : kExtensions) {
        if (k.kind == kind) return k.extension;
    }
    return {};
}

std::optional<ObjectKind> kindOfName(std::string_view name) {
    for (const KindName& k : kExtensions) {
        if (endsWithNoCase(name, k.extension)) return k.kind;
    }
    return std::nullopt;
}

ObjectKind objectKindOf(ByteView bytes, std::string_view name) {
    const std::optional<ObjectKind> named = kindOfName(name);
    if (named && readByLibrary(*named)) return *named;
    if (bytes.size() >= 2 && bytes[0] == 0x4D && bytes[1] == 0x4D) return ObjectKind::Tds;
    // A file named .3ds or .asc is one of ours, told apart by its first bytes alone.
    if (named) return ObjectKind::Asc;
    return libraryKindOfContent(bytes).value_or(ObjectKind::Asc);
}

}  // namespace quorlane
