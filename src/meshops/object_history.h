// The object's history of changes, for undo and redo.
//
// A step holds what one change rewrote, as it was before the change: always the whole Mesh (a
// MeshBackup, every array with its room and every count), and, when the change named them, the
// kept object file and the control points of one Bezier data set. Undoing a step swaps what it
// holds with the current state, so that the step then holds the state after the change, ready
// for redo; a swap moves array pointers only, so an undo costs the same on a big object as on a
// small one.
//
// The steps are bounded by their bytes: a new step drops the oldest ones until all fit, and a
// step that alone is larger than the bound is not kept (the history is empty afterwards, for
// an undo could no longer reach the state before it). A new step drops the steps that were
// undone (nothing to redo after a change). An undo that leaves its step larger than before (the
// change had made the object larger, and the step now holds that for redo) drops the oldest
// steps too, and then the redo steps farthest away.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "meshops/mesh_backup.h"
#include "model/builtin_objects.h"
#include "model/mesh.h"
#include "model/object_file.h"

namespace quorlane {

// What of the run the steps rewrite when they are undone or redone.
struct HistoryTarget {
    Mesh& mesh;
    ObjectFileImage& objectFile;
};

// What a change rewrites besides the mesh.
struct StepParts {
    bool objectFile = false;                 // M and N put a new file in the kept image
    BezierDataSet* controlPoints = nullptr;  // the data set whose control points change
};

struct HistoryStep {
    std::string name;  // what the status strip names ("Rm red ver")
    MeshBackup mesh;
    std::optional<ObjectFileImage> objectFile;
    BezierDataSet* controlPointSet = nullptr;  // with its points in controlPoints
    std::vector<Vector3> controlPoints;

    std::size_t bytes() const;
    // Swaps what the step holds with the target's current state.
    void exchange(HistoryTarget target);
};

// The step of a change that rewrote only the mesh, made of its backup (runAllOrNothing's).
HistoryStep meshStep(std::string name, MeshBackup before);

// A copy of what the parts name of the target, as the step before a change; nothing when the
// memory for the copies is not there.
std::optional<HistoryStep> takeStep(std::string name, HistoryTarget target, StepParts parts);

// The bound for a machine with this much memory: a quarter of it, at most 1 GiB; a quarter of
// 1 GiB when the machine does not say (0).
std::size_t historyByteBound(std::uint64_t machineBytes);

class ObjectHistory {
  public:
    explicit ObjectHistory(std::size_t byteBound) : bound_(byteBound) {}

    // Keeps the step as the newest one (see the bounds above). Nothing (takeStep could not copy)
    // empties the history: an undo would skip the change that was not recorded.
    void push(std::optional<HistoryStep> step);
    // push(takeStep(...)), before a change that is about to happen and cannot fail. False when
    // the copies could not be had.
    bool record(std::string name, HistoryTarget target, StepParts parts = {});
    // Gives back the state before the newest step. Its name, or nothing when there is none.
    std::optional<std::string> undo(HistoryTarget target);
    // Does the newest undone step again. Its name, or nothing when there is none.
    std::optional<std::string> redo(HistoryTarget target);
    // Drops every step.
    void clear();

    std::size_t undoCount() const { return done_.size(); }
    std::size_t redoCount() const { return undone_.size(); }
    std::size_t bytes() const { return bytes_; }

  private:
    // Moves the newest step of `from` to `to`, swapping it with the target. Its name.
    std::optional<std::string> moveNewest(std::deque<HistoryStep>& from,
                                          std::deque<HistoryStep>& to, HistoryTarget target);
    void dropOldestBeyondBound();

    std::size_t bound_;
    std::size_t bytes_ = 0;
    std::deque<HistoryStep> done_;    // oldest first
    std::deque<HistoryStep> undone_;  // the next to redo last
};

}  // namespace quorlane
