/*
 * Saves a whole mesh so that a chain of tools can be undone as one. runAllOrNothing takes the
 * copy, runs the chain behind a feedback that turns error boxes into a flag, and swaps the copy
 * back when the chain fails or leaves no face. Copying, swapping and measuring all walk the arrays
 * through eachArray, so an array left out there would be neither saved nor restored.
 */
#include "meshops/mesh_backup.h"

#include <atomic>
#include <cstring>
#include <utility>

namespace quorlane {

namespace {

// Holds back the error boxes of a chain, remembering that one was asked for, and forwards its
// progress messages. Safe to call from several workers at once.
class ChainFeedback : public Feedback {
  public:
    explicit ChainFeedback(Feedback& outer) : outer_(outer) {}

    // The text is ignored: a message of whatever wording marks the chain as failed, and nothing
    // resets the flag.
    void showMessage(const char*) override { failed_.store(true); }
    void showStatus(const char* text) override { outer_.showStatus(text); }
    void clearStatusStrip() override { outer_.clearStatusStrip(); }

    bool failed() const { return failed_.load(); }

  private:
    Feedback& outer_;
    std::atomic<bool> failed_{false};
};

template <typename T>
bool copyBuffer(const Buffer<T>& from, Buffer<T>& to) {
    if (from.empty()) {
        to.release();
        return true;
    }
    if (!to.allocate(from.size())) return false;
    std::memcpy(to.data(), from.data(), from.size() * sizeof(T));
    return true;
}

// Applies f to each pair of corresponding arrays of two meshes.
template <typename From, typename To, typename F>
bool eachArray(From& from, To& to, F f) {
    // && stops at the first f that returns false and leaves the later arrays untouched, so an f
    // that must reach them all has to return true.
    return f(from.positions, to.positions) && f(from.faces, to.faces) && f(from.edges, to.edges) &&
           f(from.faceNormals, to.faceNormals) && f(from.viewFaceNormals, to.viewFaceNormals) &&
           f(from.vertexNormals, to.vertexNormals) &&
           f(from.viewVertexNormals, to.viewVertexNormals) &&
           f(from.screenPositions, to.screenPositions) && f(from.texCoords, to.texCoords);
}

void copyCounts(const Mesh& from, Mesh& to) {
    to.vertexCount = from.vertexCount;
    to.faceCount = from.faceCount;
    to.edgeCount = from.edgeCount;
    to.mergedVertexCount = from.mergedVertexCount;
}

}  // namespace

bool MeshBackup::take(const Mesh& mesh) {
    const bool copied =
        eachArray(mesh, copy_, [](const auto& from, auto& to) { return copyBuffer(from, to); });
    if (!copied) {
        // The arrays before the failing one are already copied; they are given up so that no
        // partial backup stays.
        freeMesh(copy_, false);
        return false;
    }
    copyCounts(mesh, copy_);
    return true;
}

void MeshBackup::restore(Mesh& mesh) {
    // After the swap copy_ holds what the chain left in the mesh, and that is what gets freed.
    exchange(mesh);
    freeMesh(copy_, false);
}

void MeshBackup::exchange(Mesh& mesh) {
    eachArray(copy_, mesh, [](auto& from, auto& to) {
        to.swap(from);
        return true;
    });
    std::swap(mesh.vertexCount, copy_.vertexCount);
    std::swap(mesh.faceCount, copy_.faceCount);
    std::swap(mesh.edgeCount, copy_.edgeCount);
    std::swap(mesh.mergedVertexCount, copy_.mergedVertexCount);
}

std::size_t MeshBackup::bytes() const {
    std::size_t total = 0;
    // eachArray walks pairs, so copy_ stands on both sides and the second is ignored. sizeof does
    // not evaluate array[0], so an empty array adds 0.
    eachArray(copy_, copy_, [&](const auto& array, const auto&) {
        total += array.size() * sizeof(array[0]);
        return true;
    });
    return total;
}

ActionResult runAllOrNothing(Mesh& mesh, Feedback& feedback,
                             const std::function<bool(Feedback&)>& chain, MeshBackup& backup) {
    if (!backup.take(mesh)) {
        feedback.showMessage(kMemoryFail);
        return ActionResult::Failed;
    }
    ChainFeedback chainFeedback(feedback);
    // The flag catches a tool whose failure the chain did not return. It is read after the chain
    // has ended, when its tools have made their calls.
    if (!chain(chainFeedback) || chainFeedback.failed()) {
        backup.restore(mesh);
        feedback.showMessage(kMemoryFail);
        return ActionResult::Failed;
    }
    if (mesh.faceCount == 0) {
        backup.restore(mesh);
        return ActionResult::NoFaceLeft;
    }
    return ActionResult::Done;
}

}  // namespace quorlane
