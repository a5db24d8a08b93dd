// A check of the counts that a .ply or .off header declares against the bytes that follow it,
// made before the mesh library reads the file: the library makes room for every declared
// element before it reads them, so a small file that declares billions of them would take
// the machine's memory instead of being refused.
//
// Each element is taken to need at least the bytes of its fixed-size properties (one byte per
// element at the least; two per property in text files, a digit and a separator). A header
// that cannot be parsed here is left to the library, which refuses it itself.
#pragma once

#include <optional>
#include <string>

#include "model/object_kind.h"

namespace quorlane {

// Why the counts of the image's header cannot be in it, or nothing when they can (or the kind
// has no such header).
std::optional<std::string> countsBeyondImage(ByteView bytes, ObjectKind kind);

}  // namespace quorlane
