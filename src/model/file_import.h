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
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "core/vector.h"
#include "model/mesh.h"
#include "model/object_file.h"

namespace Assimp {
class Importer;
}

namespace quorlane {

class ImportedObject {
  public:
    ~ImportedObject();
    ImportedObject(const ImportedObject&) = delete;
    ImportedObject& operator=(const ImportedObject&) = delete;

    // The object of an image of a library kind; nothing, with `why` set, when it cannot be
    // read as one.
    static std::unique_ptr<ImportedObject> read(const ObjectFileImage& image, std::string& why);

    // Vertices of all meshes and their triangles.
    const MeshCounts& counts() const { return counts_; }

    // Copies the positions and the triangles (corners offset by the vertices of the meshes
    // before). False, with nothing promised about the rooms, when a room is too small.
    bool copyTo(Vector3* vertices, std::size_t vertexRoom, Face* faces, std::size_t faceRoom) const;

  private:
    explicit ImportedObject(std::unique_ptr<Assimp::Importer> importer);

    std::unique_ptr<Assimp::Importer> importer_;
    MeshCounts counts_;
};

}  // namespace quorlane
