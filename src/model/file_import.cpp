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
#include <string>
#include <vector>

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

// Sends the positions of every mesh and then their triangles, each mesh's corners offset by
// the vertices of the meshes before it; the corners go in blocks, so a big object is sent in
// big writes.
bool sendScene(const aiScene& scene, const MeshCounts& counts, const ReplySink& send) {
    static_assert(sizeof(aiVector3D) == sizeof(Vector3));
    if (!sendObjectHead(send, counts.vertices, counts.faces)) return false;
    for (unsigned m = 0; m < meshCount(scene); ++m) {
        const aiMesh* mesh = scene.mMeshes[m];
        if (mesh == nullptr || mesh->mNumVertices == 0) continue;
        if (!send(mesh->mVertices, std::size_t{mesh->mNumVertices} * sizeof(Vector3))) return false;
    }
    constexpr std::size_t kBlock = 1 << 16;
    std::vector<Face> block;
    block.reserve(kBlock);
    const auto flush = [&] {
        const bool sent = block.empty() || send(block.data(), block.size() * sizeof(Face));
        block.clear();
        return sent;
    };
    std::uint32_t base = 0;
    for (unsigned m = 0; m < meshCount(scene); ++m) {
        const aiMesh* mesh = scene.mMeshes[m];
        if (mesh == nullptr) continue;
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const aiFace& face = mesh->mFaces[f];
            if (!isTriangle(face)) continue;
            block.push_back(
                {{base + face.mIndices[0], base + face.mIndices[1], base + face.mIndices[2]}});
            if (block.size() == kBlock && !flush()) return false;
        }
        base += mesh->mNumVertices;
    }
    return flush();
}

// The library's read of the image, sent as a reply: the object, or the refusal with its
// reason. False when the reply could not be sent whole.
bool sendImport(const ObjectFileImage& image, const ReplySink& send) {
    std::string why;
    try {
        Assimp::Importer importer;
        const std::string name = importName(image);
        importer.SetIOHandler(new ImageFiles(image.view(), name, !image.path.empty()));
        keepOnlyReadersOf(importer, extensionOf(image.kind).substr(1));
        // The library's readers do not check face corners against the vertices, and its
        // triangulation reads whatever they name: the corners are checked in between.
        const aiScene* scene = importer.ReadFile(name, 0);
        if (scene != nullptr && !facesNameTheirVertices(*scene, why)) return sendRefusal(send, why);
        // The triangulation trusts each mesh's primitive types and stops the program when
        // they promise polygons that are not there: they are set from the faces themselves.
        if (scene != nullptr && markPrimitiveTypes(*scene)) {
            scene = importer.ApplyPostProcessing(aiProcess_Triangulate);
        }
        if (scene == nullptr) {
            why = importer.GetErrorString();
            return sendRefusal(send, why.empty() ? "the mesh library cannot read it" : why);
        }
        const std::optional<MeshCounts> counts = countScene(*scene, why);
        return counts ? sendScene(*scene, *counts, send) : sendRefusal(send, why);
    } catch (const std::bad_alloc&) {
        why = "its contents do not fit in memory";
    } catch (const std::exception& e) {
        why = e.what();
    }
    return sendRefusal(send, why);
}

// Why the child's reading ended without a reply.
std::string whyNoReply(const IsolatedResult& run) {
    const std::string detail = std::to_string(run.detail);
    switch (run.outcome) {
        case IsolatedOutcome::Replied:
            break;
        case IsolatedOutcome::Failed:
            return "the mesh library failed while reading it (exit status " + detail + ")";
        case IsolatedOutcome::Crashed:
            return "the mesh library crashed while reading it (signal " + detail + ")";
        case IsolatedOutcome::ReplyTooLong:
            return "the mesh library's reply is longer than any object can be";
        case IsolatedOutcome::TimedOut:
            return "the mesh library took longer than " + std::to_string(kImportTimeLimit.count()) +
                   " s to read it";
        case IsolatedOutcome::NotStarted:
            break;
    }
    return "its contents do not fit in memory, or the reading process could not be started";
}

}  // namespace

std::optional<ImportReply> importObject(const ObjectFileImage& image, std::string& why) {
    if (std::optional<std::string> beyond = countsBeyondImage(image.view(), image.kind)) {
        why = *beyond;
        return std::nullopt;
    }
    IsolatedResult run =
        runIsolated([&image](const ReplySink& send) { return sendImport(image, send); },
                    longestReply(), kImportTimeLimit);
    if (run.outcome != IsolatedOutcome::Replied) {
        why = whyNoReply(run);
        return std::nullopt;
    }
    return ImportReply::open(std::move(run.reply), why);
}

std::optional<ImportReply> importObjectHere(const ObjectFileImage& image, std::string& why) {
    if (std::optional<std::string> beyond = countsBeyondImage(image.view(), image.kind)) {
        why = *beyond;
        return std::nullopt;
    }
    std::vector<std::uint8_t> reply;
    const ReplySink keep = [&reply](const void* bytes, std::size_t size) {
        const auto* at = static_cast<const std::uint8_t*>(bytes);
        try {
            reply.insert(reply.end(), at, at + size);
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    };
    if (!sendImport(image, keep)) {
        why = "its contents do not fit in memory";
        return std::nullopt;
    }
    return ImportReply::open(std::move(reply), why);
}

}  // namespace quorlane
