// Saving the object in the kind its file name names: .3ds and .asc by our own writers (the
// object as shown, as "save obj." writes it), .obj, .stl and .ply through the mesh library
// (the object-space positions, model/file_export.h).
#pragma once

#include <optional>
#include <string>

#include "model/mesh.h"

namespace quorlane {

// The extensions saveObjectAs takes, for messages: ".obj, .stl, .ply, .3ds or .asc".
inline constexpr const char* kSavedKinds = ".obj, .stl, .ply, .3ds or .asc";

// Writes the object to `path` (replacing a file there only once the new one is complete).
// Nothing on success; otherwise why not (the name names no kind that is written, the
// library's reason, a write failure).
std::optional<std::string> saveObjectAs(const Mesh& mesh, const std::string& path);

}  // namespace quorlane
