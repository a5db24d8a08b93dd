/*
 * Keeps undo and redo steps in two deques and moves a step from one to the other by swapping its
 * contents with the current state. bytes_ is the sum of the bytes of the steps in both deques, and
 * each push, move, drop and clear keeps it so. A step's size may change only through exchange
 * inside moveNewest, because dropping a step subtracts its size as measured at that moment.
 */
#include "meshops/object_history.h"

#include <algorithm>
#include <new>
#include <utility>

namespace quorlane {

namespace {

constexpr std::size_t kBoundCap = std::size_t{1} << 30;

}  // namespace

std::size_t HistoryStep::bytes() const {
    return mesh.bytes() + (objectFile ? objectFile->size() : 0) +
           controlPoints.size() * sizeof(Vector3) + name.size();
}

// The step holds a bare pointer to the data set, so that set must stay in place as long as the
// step is kept.
void HistoryStep::exchange(HistoryTarget target) {
    mesh.exchange(target.mesh);
    if (objectFile) std::swap(*objectFile, target.objectFile);
    if (controlPointSet != nullptr) controlPointSet->controlPoints.swap(controlPoints);
}

HistoryStep meshStep(std::string name, MeshBackup before) {
    HistoryStep step;
    step.name = std::move(name);
    step.mesh = std::move(before);
    return step;
}

std::optional<HistoryStep> takeStep(std::string name, HistoryTarget target, StepParts parts) {
    HistoryStep step;
    step.name = std::move(name);
    if (!step.mesh.take(target.mesh)) return std::nullopt;
    if (parts.objectFile) {
        // Made even when the target has no file, so that undo swaps the empty image back in.
        ObjectFileImage& image = step.objectFile.emplace();
        image.kind = target.objectFile.kind;
        const ByteView bytes = target.objectFile.view();
        if (!target.objectFile.empty()) {
            if (!image.bytes.allocate(bytes.size())) return std::nullopt;
            std::copy(bytes.begin(), bytes.end(), image.bytes.begin());
        }
    }
    if (parts.controlPoints != nullptr) {
        step.controlPointSet = parts.controlPoints;
        // The vector reports missing memory by throwing, the buffers by returning false; both end
        // as nullopt, and the half-made step is destroyed.
        try {
            step.controlPoints = parts.controlPoints->controlPoints;
        } catch (const std::bad_alloc&) {
            return std::nullopt;
        }
    }
    return step;
}

std::size_t historyByteBound(std::uint64_t machineBytes) {
    if (machineBytes == 0) return kBoundCap / 4;
    // The smaller value is chosen in 64 bits, before the narrowing cast. 2 GiB of memory gives 512
    // MiB, 8 GiB gives the cap.
    return static_cast<std::size_t>(std::min<std::uint64_t>(machineBytes / 4, kBoundCap));
}

void ObjectHistory::push(std::optional<HistoryStep> step) {
    const std::size_t size = step ? step->bytes() : 0;
    if (!step || size > bound_) {
        clear();
        return;
    }
    for (const HistoryStep& undone : undone_) bytes_ -= undone.bytes();
    undone_.clear();
    done_.push_back(std::move(*step));
    bytes_ += size;
    // The new step itself survives, as it fits the bound alone. With a bound of 100, steps of 40
    // and 40 and a new one of 50, the total 130 falls to 90 by dropping the oldest.
    dropOldestBeyondBound();
}

bool ObjectHistory::record(std::string name, HistoryTarget target, StepParts parts) {
    std::optional<HistoryStep> step = takeStep(std::move(name), target, parts);
    // True also when push then finds the step too large and empties the history.
    const bool taken = step.has_value();
    push(std::move(step));
    return taken;
}

std::optional<std::string> ObjectHistory::undo(HistoryTarget target) {
    return moveNewest(done_, undone_, target);
}

std::optional<std::string> ObjectHistory::redo(HistoryTarget target) {
    return moveNewest(undone_, done_, target);
}

std::optional<std::string> ObjectHistory::moveNewest(std::deque<HistoryStep>& from,
                                                     std::deque<HistoryStep>& to,
                                                     HistoryTarget target) {
    if (from.empty()) return std::nullopt;
    to.push_back(std::move(from.back()));
    from.pop_back();
    HistoryStep& step = to.back();
    // The swap can change the step's size, so the old size leaves the sum before it and the new
    // one enters after. A step of 40 that comes to hold 70 takes a sum of 100 to 60 and then 130.
    bytes_ -= step.bytes();
    step.exchange(target);
    bytes_ += step.bytes();
    // Copied first, since the trimming below may drop this very step.
    std::string name = step.name;
    dropOldestBeyondBound();
    return name;
}

void ObjectHistory::clear() {
    done_.clear();
    undone_.clear();
    bytes_ = 0;
}

void ObjectHistory::dropOldestBeyondBound() {
    while (bytes_ > bound_ && !done_.empty()) {
        bytes_ -= done_.front().bytes();
        done_.pop_front();
    }
    while (bytes_ > bound_ && !undone_.empty()) {
        bytes_ -= undone_.front().bytes();
        undone_.pop_front();
    }
}

}  // namespace quorlane
