#include "model/file_export.h"

#include <assimp/scene.h>

#include <assimp/Exporter.hpp>
#include <memory>
#include <new>

namespace quorlane {

namespace {

// The library's name of the format written for a kind; nothing for the kinds it does not
// write here.
const char* formatId(ObjectKind kind) {
    switch (kind) {
        case ObjectKind::Obj:
            return "objnomtl";
        case ObjectKind::Stl:
            return "stlb";
        case ObjectKind::Ply:
            return "plyb";
        default:
            return nullptr;
    }
}

// A scene of one mesh with the object's positions and faces, one material and a root node.
// The scene owns everything in it and frees it with the library's own destructor.
std::unique_ptr<aiScene> sceneOf(const Mesh& object) {
    auto scene = std::make_unique<aiScene>();
    scene->mRootNode = new aiNode();
    scene->mRootNode->mNumMeshes = 1;
    scene->mRootNode->mMeshes = new unsigned[1]{0};
    scene->mNumMaterials = 1;
    scene->mMaterials = new aiMaterial* [1] { new aiMaterial() };
    scene->mNumMeshes = 1;
    scene->mMeshes = new aiMesh* [1] { new aiMesh() };
    aiMesh& mesh = *scene->mMeshes[0];
    mesh.mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    mesh.mNumVertices = object.vertexCount;
    mesh.mVertices = new aiVector3D[object.vertexCount];
    for (std::uint32_t i = 0; i < object.vertexCount; ++i) {
        const Vector3& p = object.positions[i];
        mesh.mVertices[i] = aiVector3D(p.x, p.y, p.z);
    }
    mesh.mNumFaces = object.faceCount;
    mesh.mFaces = new aiFace[object.faceCount];
    for (std::uint32_t i = 0; i < object.faceCount; ++i) {
        aiFace& face = mesh.mFaces[i];
        face.mNumIndices = 3;
        face.mIndices = new unsigned[3];
        for (int c = 0; c < 3; ++c) face.mIndices[c] = object.faces[i].v[c];
    }
    return scene;
}

}  // namespace

bool writtenByLibrary(ObjectKind kind) {
    return formatId(kind) != nullptr;
}

std::optional<std::string> exportWithLibrary(const Mesh& mesh, ObjectKind kind, std::string& why) {
    const char* format = formatId(kind);
    if (format == nullptr) {
        why = "the mesh library does not write this kind of file";
        return std::nullopt;
    }
    try {
        const std::unique_ptr<aiScene> scene = sceneOf(mesh);
        Assimp::Exporter exporter;
        const aiExportDataBlob* blob = exporter.ExportToBlob(scene.get(), format);
        if (blob == nullptr) {
            why = exporter.GetErrorString();
            if (why.empty()) why = "the mesh library cannot write it";
            return std::nullopt;
        }
        return std::string(static_cast<const char*>(blob->data), blob->size);
    } catch (const std::bad_alloc&) {
        why = "memory is short";
    } catch (const std::exception& e) {
        why = e.what();
    }
    return std::nullopt;
}

}  // namespace quorlane
