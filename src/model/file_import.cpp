#include "model/file_import.h"

#include <assimp/BaseImporter.h>
#include <assimp/DefaultIOSystem.h>
#include <assimp/MemoryIOWrapper.h>
#include <assimp/importerdesc.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <assimp/IOSystem.hpp>
#include <assimp/Importer.hpp>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <sstream>

#include "model/import_bounds.h"

namespace quorlane {

namespace {

// The files the library asks for: the image itself from memory, and (for an image with a
// path) the files beside it from disk, for reading only.
class ImageFiles : public Assimp::IOSystem {
  public:
    ImageFiles(ByteView bytes, std::string name, bool disk)
        : bytes_(bytes), name_(std::move(name)), disk_(disk) {}

    bool Exists(const char* file) const override {
        return name_ == file || (disk_ && onDisk_.Exists(file));
    }
    char getOsSeparator() const override { return '/'; }
    Assimp::IOStream* Open(const char* file, const char* mode) override {
        if (name_ == file) return new Assimp::MemoryIOStream(bytes_.data(), bytes_.size());
        const bool reading = mode != nullptr && mode[0] == 'r' && std::strchr(mode, '+') == nullptr;
        return disk_ && reading ? onDisk_.Open(file, mode) : nullptr;
    }
    void Close(Assimp::IOStream* file) override { delete file; }

  private:
    ByteView bytes_;
    std::string name_;
    bool disk_;
    Assimp::DefaultIOSystem onDisk_;
};

// The name under which the library sees the image: its path when that names its kind (the
// library picks its reader by the extension, and a .gltf finds its buffers beside it), else
// the path or "object" with the kind's extension.
std::string importName(const ObjectFileImage& image) {
    const std::string base = image.path.empty() ? "object" : image.path;
    if (kindOfName(base) == image.kind) return base;
    return base + std::string(extensionOf(image.kind));
}

// Takes every reader but those of the extension out of the importer. The library tries all
// its readers (of dozens of other formats) on a file that the reader of its extension does
// not take, and some of them run past their buffers on what they are given.
void keepOnlyReadersOf(Assimp::Importer& importer, std::string_view extension) {
    std::vector<Assimp::BaseImporter*> others;
    for (std::size_t i = 0; i < importer.GetImporterCount(); ++i) {
        const aiImporterDesc* info = importer.GetImporterInfo(i);
        std::istringstream names(
            info != nullptr && info->mFileExtensions != nullptr ? info->mFileExtensions : "");
        bool reads = false;
        for (std::string name; names >> name;) reads = reads || name == extension;
        if (!reads) others.push_back(importer.GetImporter(i));
    }
    // An unregistered reader is no longer the importer's to free.
    for (Assimp::BaseImporter* reader : others) {
        if (importer.UnregisterLoader(reader) == AI_SUCCESS) delete reader;
    }
}

unsigned meshCount(const aiScene& scene) {
    return scene.mMeshes != nullptr ? scene.mNumMeshes : 0;
}

bool isTriangle(const aiFace& face) {
    return face.mNumIndices == 3 && face.mIndices != nullptr;
}

// True when every face of every mesh names vertices of its own mesh (a polygon of any size).
bool facesNameTheirVertices(const aiScene& scene, std::string& why) {
    for (unsigned m = 0; m < meshCount(scene); ++m) {
        const aiMesh* mesh = scene.mMeshes[m];
        if (mesh == nullptr) continue;
        if ((mesh->mNumFaces > 0 && mesh->mFaces == nullptr) ||
            (mesh->mNumVertices > 0 && mesh->mVertices == nullptr)) {
            why = "a mesh has no face list or no vertex positions";
            return false;
        }
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const aiFace& face = mesh->mFaces[f];
            if (face.mNumIndices > 0 && face.mIndices == nullptr) {
                why = "a face has no corners";
                return false;
            }
            for (unsigned c = 0; c < face.mNumIndices; ++c) {
                if (face.mIndices[c] >= mesh->mNumVertices) {
                    why = "a face names a vertex that its mesh does not have";
                    return false;
                }
            }
        }
    }
    return true;
}

// Sets each mesh's primitive types from its faces; true when a mesh has polygons to
// triangulate.
bool markPrimitiveTypes(const aiScene& scene) {
    bool polygons = false;
    for (unsigned m = 0; m < meshCount(scene); ++m) {
        aiMesh* mesh = scene.mMeshes[m];
        if (mesh == nullptr) continue;
        unsigned types = 0;
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const unsigned corners = mesh->mFaces[f].mNumIndices;
            types |= corners == 1   ? aiPrimitiveType_POINT
                     : corners == 2 ? aiPrimitiveType_LINE
                     : corners == 3 ? aiPrimitiveType_TRIANGLE
                     : corners > 3  ? aiPrimitiveType_POLYGON
                                    : 0;
        }
        mesh->mPrimitiveTypes = types;
        polygons = polygons || (types & aiPrimitiveType_POLYGON) != 0;
    }
    return polygons;
}

// The totals of the scene; nothing, with `why`, when a mesh is unsound or they pass 32 bits.
std::optional<MeshCounts> countScene(const aiScene& scene, std::string& why) {
    std::uint64_t vertices = 0, faces = 0;
    for (unsigned m = 0; m < meshCount(scene); ++m) {
        const aiMesh* mesh = scene.mMeshes[m];
        if (mesh == nullptr) continue;
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) faces += isTriangle(mesh->mFaces[f]);
        vertices += mesh->mNumVertices;
    }
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
    if (vertices > kMax || faces > kMax) {
        why = "it holds more than 4294967295 vertices or faces";
        return std::nullopt;
    }
    return MeshCounts{static_cast<std::uint32_t>(vertices), static_cast<std::uint32_t>(faces)};
}

}  // namespace

ImportedObject::ImportedObject(std::unique_ptr<Assimp::Importer> importer)
    : importer_(std::move(importer)) {}

ImportedObject::~ImportedObject() = default;

std::unique_ptr<ImportedObject> ImportedObject::read(const ObjectFileImage& image,
                                                     std::string& why) {
    if (std::optional<std::string> beyond = countsBeyondImage(image.view(), image.kind)) {
        why = *beyond;
        return nullptr;
    }
    try {
        auto importer = std::make_unique<Assimp::Importer>();
        const std::string name = importName(image);
        importer->SetIOHandler(new ImageFiles(image.view(), name, !image.path.empty()));
        keepOnlyReadersOf(*importer, extensionOf(image.kind).substr(1));
        // The library's readers do not check face corners against the vertices, and its
        // triangulation reads whatever they name: the corners are checked in between.
        const aiScene* scene = importer->ReadFile(name, 0);
        if (scene != nullptr && !facesNameTheirVertices(*scene, why)) return nullptr;
        // The triangulation trusts each mesh's primitive types and stops the program when
        // they promise polygons that are not there: they are set from the faces themselves.
        if (scene != nullptr && markPrimitiveTypes(*scene)) {
            scene = importer->ApplyPostProcessing(aiProcess_Triangulate);
        }
        if (scene == nullptr) {
            why = importer->GetErrorString();
            if (why.empty()) why = "the mesh library cannot read it";
            return nullptr;
        }
        const std::optional<MeshCounts> counts = countScene(*scene, why);
        if (!counts) return nullptr;
        std::unique_ptr<ImportedObject> object(new ImportedObject(std::move(importer)));
        object->counts_ = *counts;
        return object;
    } catch (const std::bad_alloc&) {
        why = "its contents do not fit in memory";
    } catch (const std::exception& e) {
        why = e.what();
    }
    return nullptr;
}

bool ImportedObject::copyTo(Vector3* vertices, std::size_t vertexRoom, Face* faces,
                            std::size_t faceRoom) const {
    if (vertexRoom < counts_.vertices || faceRoom < counts_.faces) return false;
    const aiScene* scene = importer_->GetScene();
    std::uint32_t base = 0;
    for (unsigned m = 0; m < meshCount(*scene); ++m) {
        const aiMesh* mesh = scene->mMeshes[m];
        if (mesh == nullptr) continue;
        for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
            const aiVector3D& p = mesh->mVertices[v];
            vertices[base + v] = {p.x, p.y, p.z};
        }
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const aiFace& face = mesh->mFaces[f];
            if (!isTriangle(face)) continue;
            *faces++ = {
                {base + face.mIndices[0], base + face.mIndices[1], base + face.mIndices[2]}};
        }
        base += mesh->mNumVertices;
    }
    return true;
}

}  // namespace quorlane
