// Objects in the formats of the mesh library (Debian's libassimp): Wavefront .obj, .stl
// (binary and text), .ply (binary and text), .off and glTF (.gltf, .glb).
//
// The library's importer is asked for nothing but the triangulation of polygons: no welding,
// no normals, no clean-up, so an .stl arrives as its triangles, one vertex per corner ("Rm red
// ver" welds it), and an .obj with a vertex per face corner, as the library gives it. The
// vertices and triangles of all meshes are joined in the library's order, each mesh's faces
// pointing to its own vertices, as the objects of a .3ds file are; node transforms,
// materials, texture coordinates, points and lines are not used.
//
// The image's bytes are the file; other files it names (the buffers of a .gltf, the
// materials of an .obj) are read from the folder of the image's path, and there are none for
// an image without a path.
//
// Bad input: the .ply and .off counts are checked against the image before the library reads
// it (model/import_bounds.h); the library's own refusal, a face corner that names no vertex of
// its mesh, and totals beyond 32 bits make the image unreadable, with the reason.
//
// The library itself is not trusted with this process's memory: some of its readers write past
// their buffers on some files. importObject runs it in a child process (core/isolated_run.h),
// which sends back the triangles or the refusal (model/import_reply.h); a child that crashes,
// fails, takes longer than kImportTimeLimit or sends a reply that is not sound makes the image
// unreadable, and nothing here is touched.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "model/import_reply.h"
#include "model/object_file.h"

namespace quorlane {

inline constexpr std::chrono::seconds kImportTimeLimit{20};

// The object of an image of a library kind, read in a child process; nothing, with `why` set,
// when it cannot be read as one.
std::optional<ImportReply> importObject(const ObjectFileImage& image, std::string& why);

// The same read in this process, the reply passing through memory: for the fuzzing of the
// library's readers and of our checks around them, where a fault must show.
std::optional<ImportReply> importObjectHere(const ObjectFileImage& image, std::string& why);

}  // namespace quorlane
