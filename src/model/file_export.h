// Writing the object through the mesh library: .obj (text, without a material file), binary
// .stl and binary .ply, from the object-space positions (those that `dump mesh` shows) and the
// faces. Binary .stl and .ply keep every float exactly; an .stl has no shared vertices, so it
// reads back with a vertex per face corner.
#pragma once

#include <string>

#include "model/mesh.h"
#include "model/object_kind.h"

namespace quorlane {

// The file's bytes for a kind of the library that it writes (.obj, .stl, .ply), or nothing,
// with `why`, when the library cannot make them or memory is short.
std::optional<std::string> exportWithLibrary(const Mesh& mesh, ObjectKind kind, std::string& why);

// True for the kinds exportWithLibrary writes.
bool writtenByLibrary(ObjectKind kind);

}  // namespace quorlane
