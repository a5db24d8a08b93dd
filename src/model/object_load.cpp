// Loading the kept image as the object, and the merge and replace loads of the keys M and N.
#include <algorithm>
#include <cstring>
#include <limits>

#include "model/file_3ds.h"
#include "model/file_asc.h"

namespace quorlane {

namespace {

std::optional<MeshCounts> countImage(const ObjectFileImage& image) {
    return image.kind == ObjectKind::Tds ? count3ds(image.view()) : countAsc(image.view());
}

std::optional<MeshCounts> readImage(const ObjectFileImage& image, Mesh& mesh) {
    const auto read = image.kind == ObjectKind::Tds ? read3ds : readAsc;
    return read(image.view(), mesh.positions.data(), mesh.positions.size(), mesh.faces.data(),
                mesh.faces.size());
}

bool hasGeometry(const std::optional<MeshCounts>& counts) {
    return counts && counts->vertices > 0 && counts->faces > 0;
}

// A part of the user's file went missing: they must know, even for M and N, which otherwise
// load without a message.
void reportDamage(const MeshCounts& counts, Feedback& feedback) {
    if (counts.partial) feedback.showMessage(kObjectDamaged);
}

}  // namespace

LoadResult loadObjectFromImage(const ObjectFileImage& image, Mesh& mesh, Feedback& feedback) {
    const std::optional<MeshCounts> counts = countImage(image);
    if (!hasGeometry(counts)) return LoadResult::Unreadable;
    // The new arrays are made before the old ones go, so a failure keeps the object.
    Mesh loaded;
    if (!allocateMesh(loaded, counts->vertices, counts->faces, false, feedback)) {
        return LoadResult::NoMemory;
    }
    if (readImage(image, loaded) != counts) return LoadResult::Unreadable;
    loaded.mergedVertexCount = mesh.mergedVertexCount;
    mesh = std::move(loaded);
    reportDamage(*counts, feedback);
    return LoadResult::Loaded;
}

LoadResult loadObjectFile(const std::string& path, ObjectFileImage& kept, Mesh& mesh,
                          Feedback& feedback) {
    std::optional<ObjectFileImage> image = readObjectFile(path);
    if (!image) return LoadResult::Unreadable;
    const LoadResult result = loadObjectFromImage(*image, mesh, feedback);
    if (result == LoadResult::Loaded) kept = std::move(*image);
    return result;
}

std::optional<std::uint32_t> mergeObjectFile(Mesh& mesh, ObjectFileImage& kept,
                                             ObjectFileImage image, bool replace,
                                             const FitPoints& fit, Feedback& feedback) {
    const std::optional<MeshCounts> added = count3ds(image.view());
    if (!hasGeometry(added)) return std::nullopt;
    const std::uint32_t oldV = replace ? 0 : mesh.vertexCount;
    const std::uint32_t oldF = replace ? 0 : mesh.faceCount;
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
    if (std::uint64_t{oldV} + added->vertices > kMax || std::uint64_t{oldF} + added->faces > kMax)
        return std::nullopt;
    const std::uint32_t totalV = oldV + added->vertices, totalF = oldF + added->faces;
    Buffer<Vector3> positions;
    Buffer<Face> faces;
    if (!positions.allocateBytes(MeshRooms::positions(totalV)) ||
        !faces.allocateBytes(MeshRooms::faces(totalF))) {
        return std::nullopt;
    }
    std::copy_n(mesh.positions.data(), oldV, positions.data());
    std::copy_n(mesh.faces.data(), oldF, faces.data());
    fit(positions.data(), oldV);
    Vector3* newPositions = positions.data() + oldV;
    Face* newFaces = faces.data() + oldF;
    if (read3ds(image.view(), newPositions, positions.size() - oldV, newFaces,
                faces.size() - oldF) != added) {
        return std::nullopt;
    }
    fit(newPositions, added->vertices);
    for (std::uint32_t i = 0; i < added->faces; ++i) {
        for (std::uint32_t& corner : newFaces[i].v) corner += oldV;
    }
    // Install the new geometry; when the derived arrays cannot be had, put the old one back.
    mesh.positions.swap(positions);
    mesh.faces.swap(faces);
    if (!allocateMesh(mesh, totalV, totalF, true, feedback)) {
        mesh.positions.swap(positions);
        mesh.faces.swap(faces);
        return std::nullopt;
    }
    kept = std::move(image);
    reportDamage(*added, feedback);
    return added->vertices;
}

}  // namespace quorlane
