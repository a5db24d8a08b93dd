// Checks of .ply, .off and .glb files made before the mesh library reads them.
//
// The counts are checked against the bytes that follow the header: the library makes room for
// every declared element before it reads them, so a small file that declares billions of them
// would take the machine's memory instead of being refused. Each element is taken to need at
// least the bytes of its fixed-size properties (one byte per element at the least; two per
// property in text files, a digit and a separator).
//
// A .ply header must moreover be one of the format's own (known keywords and types, an
// end_header), and an .off file must hold the lines its counts promise, since the library's
// readers of these run past their buffers otherwise. A .glb's chunks must lie inside the file,
// and an .obj file must be text.
#pragma once

#include <optional>
#include <string>

#include "model/object_kind.h"

namespace quorlane {

// Why the image is refused (counts that cannot be in it, a .ply header that is not the
// format's, .off lines that are missing, .glb chunks past its end, an .obj that is not text), or
// nothing when it passes (or the kind has no such check).
std::optional<std::string> countsBeyondImage(ByteView bytes, ObjectKind kind);

}  // namespace quorlane
