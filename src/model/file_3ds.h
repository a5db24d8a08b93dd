// .3ds chunk files: counting and reading the triangle meshes of an image, and writing the
// object as "object.3ds".
//
// Every chunk is {id: 16 bits, length: 32 bits including the 6-byte header, contents}, little
// endian. Only the vertex lists (0x4110) and face lists (0x4120) of the triangle meshes (0x4100)
// of the object blocks (0x4000) in the first 3D editor chunk (0x3D3D) of the main chunk
// (0x4D4D) are used; every other chunk is stepped over by its length.
//
// Bad input: every length and count is checked against the bytes of its enclosing chunk. A
// chunk whose header does not fit, whose length is below 6 or runs past its enclosing chunk
// ends the walk at that level (what was read before it stays); a list whose count does not fit
// its chunk ends the mesh of its object there; an object name without its zero skips the
// object. Each of these damages marks the counts partial, so that the user learns that a part
// of the file is missing. A face corner that names no vertex of its own object makes the
// whole image unreadable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/vector.h"
#include "model/feedback.h"
#include "model/mesh.h"
#include "model/object_file.h"

namespace quorlane {

// Total vertices and faces of all triangle meshes, or nothing when the image is not a .3ds
// file (wrong main chunk id or length) or a face names a missing vertex.
std::optional<MeshCounts> count3ds(ByteView image);

// Copies the vertices (unchanged) and the faces (corners offset by the vertices of the objects
// before, flags dropped) of all meshes in file order. Writes no more than the rooms given (in
// elements); nothing is returned when they are too small or the image is unreadable.
std::optional<MeshCounts> read3ds(ByteView image, Vector3* vertices, std::size_t vertexRoom,
                                  Face* faces, std::size_t faceRoom);

// The bytes of "object.3ds" for the object as shown: the screenPositions of the last frame and
// the faces (a vertex without a finite position at the screen point of the object's centre,
// as in "object.asc"). A mesh with more than 65535 vertices or faces becomes several object blocks
// (see file_3ds_write.cpp). Empty when the file would pass 4 GiB or memory is short (for the
// file or for the plan of its blocks).
Buffer<std::uint8_t> build3ds(const Mesh& mesh);

// Writes build3ds into `path` (the shell passes "object.3ds"). False on failure.
bool write3ds(const Mesh& mesh, const std::string& path);

}  // namespace quorlane
