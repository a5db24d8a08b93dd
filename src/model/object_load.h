// Loading an object file as the object (start-up, "cur object" on "file") and the merge and
// replace loads of the keys M and N, for every kind the program reads: .3ds and .asc by our
// own readers, the others through the mesh library (model/file_import.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/vector.h"
#include "model/feedback.h"
#include "model/mesh.h"
#include "model/object_file.h"

namespace quorlane {

enum class LoadResult { Loaded, Unreadable, NoMemory };

// Replaces the object by the one in the image (its reader chosen by its kind): count,
// allocateMesh, read. An image without a vertex or without a face is unreadable. On anything
// but Loaded the mesh is as it was ("Memory fail." has been shown for NoMemory). An image
// read only in part is Loaded, and kObjectDamaged is shown once the object is in place.
// mergedVertexCount is left to the caller. When `why` is given it receives the reason of an
// Unreadable ("it is not a readable .3ds file", the mesh library's reason, ...) from the one
// read of the image, and is empty after any other result.
LoadResult loadObjectFromImage(const ObjectFileImage& image, Mesh& mesh, Feedback& feedback,
                               std::string* why = nullptr);

// The start-up load of a file: the whole-file read, then loadObjectFromImage; when the object
// is loaded the image becomes `kept`. A file that cannot be read is Unreadable.
LoadResult loadObjectFile(const std::string& path, ObjectFileImage& kept, Mesh& mesh,
                          Feedback& feedback);

// Fits a run of points into the unit box on its own (the object preparation's fitToUnitBox).
using FitPoints = std::function<void(Vector3* points, std::size_t count)>;

// The M (replace false) and N (replace true) loads of a freshly read image of any kind: the
// old object (none with replace) and the object of the image are each fitted into the unit
// box on their own and joined, old part first. On success the image becomes `kept` and the
// vertex count of the new part is returned (with kObjectDamaged shown when the image was read
// only in part); on failure the image is left with the caller. When the image cannot be read
// as an object with vertices and faces the mesh and `kept` stay as they were and `why` (when
// given) receives the reason, as with loadObjectFromImage; when memory is short, or the joined
// counts would pass 32 bits, "Memory fail." is shown, they stay as they were too and `why` is
// empty.
std::optional<std::uint32_t> mergeObjectFile(Mesh& mesh, ObjectFileImage& kept,
                                             ObjectFileImage&& image, bool replace,
                                             const FitPoints& fit, Feedback& feedback,
                                             std::string* why = nullptr);

}  // namespace quorlane
