// The kinds of object file the program reads and writes, and how a file's kind is told.
//
// .3ds and .asc are read by our own readers and told apart as they always were: an image that
// starts with the main chunk id 0x4D 0x4D is a .3ds file. The kinds of the mesh library
// (model/file_import.h) are told by the file name's extension first and then by what the
// bytes start with; an image that none of them claims is read as .asc.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace quorlane {

using ByteView = std::span<const std::uint8_t>;

enum class ObjectKind { Tds, Asc, Obj, Stl, Ply, Off, Gltf, Glb };

// True for the kinds that the mesh library reads (all but .3ds and .asc).
bool readByLibrary(ObjectKind kind);

// The extension that names a kind, with its dot (".3ds", ".gltf", ...).
std::string_view extensionOf(ObjectKind kind);

// The kind that a file name's extension names (letters compared without regard to case), or
// nothing when it names none.
std::optional<ObjectKind> kindOfName(std::string_view name);

// The kind of an image: a library kind named by the extension of `name`; else .3ds by its
// first two bytes; else, unless the name says .3ds or .asc, a library kind by its start
// (binary glTF, "ply", "OFF", "solid", or a binary .stl whose triangle count fits its size
// exactly); else .asc.
ObjectKind objectKindOf(ByteView bytes, std::string_view name = {});

}  // namespace quorlane
