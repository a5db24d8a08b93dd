// .asc text objects: a keyword scanner for the counts, the vertex list and the face list of the
// first mesh in an image, and the writer of "object.asc".
//
// Keywords are matched byte for byte: "Vertices" (the vertex count follows), "Face" (the face
// count, the face list heading, then every face line), "Vert" (the vertex list heading, then
// every vertex line), and the letters X, Y, Z of a vertex line. Counts and indices are runs of
// at most 9 decimal digits; a coordinate is an optional "-", digits, an optional "." and at
// most seven fraction digits that count (later ones are ignored); no exponent.
//
// Bad input: a keyword or number missing before the end of the image, a count or index of
// more than 9 digits, a corner that names no vertex, or no vertex or no face makes the image
// unreadable. No scan reads past the end.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "core/vector.h"
#include "model/checked_allocator.h"
#include "model/mesh.h"
#include "model/object_file.h"

namespace quorlane {

// The vertex and face counts of the first mesh, or nothing when the image cannot be read as an
// object (the whole scan is run, so that a load never replaces the object by half a file).
std::optional<MeshCounts> countAsc(ByteView image);

// Fills `vertices` and `faces` (rooms in elements) with the first mesh and returns its counts;
// nothing when the image is unreadable or a room is too small.
std::optional<MeshCounts> readAsc(ByteView image, Vector3* vertices, std::size_t vertexRoom,
                                  Face* faces, std::size_t faceRoom);

// The text of "object.asc" for the object as shown (screenPositions of the last frame), with
// CRLF line ends. A vertex without a finite position is written where the frame put it, at
// the screen point of the object's centre (render/transform.h): the file holds only numbers
// that every reader takes, and the faces keep their corners. Throws std::bad_alloc when the
// memory for the text is not there.
using AscText = std::basic_string<char, std::char_traits<char>, CheckedAllocator<char>>;
AscText buildAsc(const Mesh& mesh);

// Writes buildAsc into `path` (the shell passes "object.asc"). False on failure, memory short
// included; an existing file is then left as it was.
bool writeAsc(const Mesh& mesh, const std::string& path);

}  // namespace quorlane
