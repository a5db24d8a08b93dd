#include "model/object_load.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

#include "model/file_3ds.h"
#include "model/file_asc.h"
#include "model/file_import.h"

namespace quorlane {

namespace {

std::string whyOurReaderFailed(const ObjectFileImage& image) {
    if (image.kind == ObjectKind::Tds) {
        return "it is not a readable .3ds file (its main chunk's length or a face is wrong)";
    }
    const std::string asc =
        "not a readable .asc file (its counts, vertex list or face list are missing or wrong)";
    if (kindOfName(image.path) == ObjectKind::Tds) {
        return "it does not start with the .3ds main chunk, and it is " + asc;
    }
    return "it is " + asc;
}

// The reason when a read after accepted counts does not give them: our readers count and read
// in one walk, and the library's reply is checked against its counts, so this means a fault.
constexpr const char* kNotAsCounted = "its vertices and faces could not be read as counted";

// The object of an image, read as far as its counts: our readers count now and read later,
// the library reads everything at once (in a child process) and its reply is copied from.
class ImageObject {
  public:
    // Nothing when the image is not an object with a vertex and a face; `why`, when given,
    // then receives the reason, and is emptied otherwise.
    static std::optional<ImageObject> open(const ObjectFileImage& image, std::string* why) {
        std::string reason;
        std::optional<ImageObject> object = counted(image, reason);
        if (why != nullptr) *why = object ? std::string() : std::move(reason);
        return object;
    }

    const MeshCounts& counts() const { return counts_; }

    // Fills the rooms; false, with kNotAsCounted in `why` when given, when they are too small
    // or the read does not give the counts.
    bool read(Vector3* vertices, std::size_t vertexRoom, Face* faces, std::size_t faceRoom,
              std::string* why) const {
        if (fill(vertices, vertexRoom, faces, faceRoom)) return true;
        if (why != nullptr) *why = kNotAsCounted;
        return false;
    }

  private:
    explicit ImageObject(const ObjectFileImage& image) : image_(&image) {}

    static std::optional<ImageObject> counted(const ObjectFileImage& image, std::string& why) {
        ImageObject object(image);
        std::optional<MeshCounts> counts;
        if (readByLibrary(image.kind)) {
            object.imported_ = importObject(image, why);
            if (object.imported_) counts = object.imported_->counts();
        } else {
            counts =
                image.kind == ObjectKind::Tds ? count3ds(image.view()) : countAsc(image.view());
            if (!counts) why = whyOurReaderFailed(image);
        }
        if (!counts) return std::nullopt;
        if (counts->vertices == 0 || counts->faces == 0) {
            why = "it holds no vertex or no triangle";
            return std::nullopt;
        }
        object.counts_ = *counts;
        return object;
    }

    bool fill(Vector3* vertices, std::size_t vertexRoom, Face* faces, std::size_t faceRoom) const {
        if (imported_) return imported_->copyTo(vertices, vertexRoom, faces, faceRoom);
        const auto reader = image_->kind == ObjectKind::Tds ? read3ds : readAsc;
        return reader(image_->view(), vertices, vertexRoom, faces, faceRoom) == counts_;
    }

    const ObjectFileImage* image_;
    std::optional<ImportReply> imported_;
    MeshCounts counts_;
};

// A part of the user's file went missing: they must know, even for M and N, which otherwise
// load without a message.
void reportDamage(const MeshCounts& counts, Feedback& feedback) {
    if (counts.partial) feedback.showMessage(kObjectDamaged);
}

}  // namespace

LoadResult loadObjectFromImage(const ObjectFileImage& image, Mesh& mesh, Feedback& feedback,
                               std::string* why) {
    const std::optional<ImageObject> object = ImageObject::open(image, why);
    if (!object) return LoadResult::Unreadable;
    const MeshCounts& counts = object->counts();
    // The new arrays are made before the old ones go, so a failure keeps the object.
    Mesh loaded;
    if (!allocateMesh(loaded, counts.vertices, counts.faces, false, feedback)) {
        return LoadResult::NoMemory;
    }
    if (!object->read(loaded.positions.data(), loaded.positions.size(), loaded.faces.data(),
                      loaded.faces.size(), why)) {
        return LoadResult::Unreadable;
    }
    loaded.mergedVertexCount = mesh.mergedVertexCount;
    mesh = std::move(loaded);
    reportDamage(counts, feedback);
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
                                             ObjectFileImage&& image, bool replace,
                                             const FitPoints& fit, Feedback& feedback,
                                             std::string* why) {
    const std::optional<ImageObject> object = ImageObject::open(image, why);
    if (!object) return std::nullopt;
    const MeshCounts& added = object->counts();
    const std::uint32_t oldV = replace ? 0 : mesh.vertexCount;
    const std::uint32_t oldF = replace ? 0 : mesh.faceCount;
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
    Buffer<Vector3> positions;
    Buffer<Face> faces;
    // Joined counts beyond 32 bits could never be held either.
    if (std::uint64_t{oldV} + added.vertices > kMax || std::uint64_t{oldF} + added.faces > kMax ||
        !positions.allocateBytes(MeshRooms::positions(oldV + added.vertices)) ||
        !faces.allocateBytes(MeshRooms::faces(oldF + added.faces))) {
        feedback.showMessage(kMemoryFail);
        return std::nullopt;
    }
    const std::uint32_t totalV = oldV + added.vertices, totalF = oldF + added.faces;
    std::copy_n(mesh.positions.data(), oldV, positions.data());
    std::copy_n(mesh.faces.data(), oldF, faces.data());
    fit(positions.data(), oldV);
    Vector3* newPositions = positions.data() + oldV;
    Face* newFaces = faces.data() + oldF;
    if (!object->read(newPositions, positions.size() - oldV, newFaces, faces.size() - oldF, why)) {
        return std::nullopt;
    }
    fit(newPositions, added.vertices);
    for (std::uint32_t i = 0; i < added.faces; ++i) {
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
    const MeshCounts damage = added;
    kept = std::move(image);
    reportDamage(damage, feedback);
    return damage.vertices;
}

}  // namespace quorlane
