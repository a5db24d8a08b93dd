// All-or-nothing actions on the Mesh.
//
// An action that rewrites the object runs a chain of tools (clean-up, preparation, new
// arrays). When an allocation fails anywhere in the chain, the user sees "Memory fail." once
// and keeps the object exactly as it was before the action: every array with its room and
// contents, and every count. A chain that would leave no face is undone the same way (without
// a message): an object without faces could not be shown, prepared or worked on by the tools.
//
// MeshBackup holds a copy of every Mesh array and count; runAllOrNothing takes one before the
// chain and swaps it back in when the chain fails. When the chain succeeds the caller keeps the
// backup: it is the object as it was before the action, a step of the object's history.
#pragma once

#include <functional>

#include "model/feedback.h"
#include "model/mesh.h"

namespace quorlane {

class MeshBackup {
  public:
    // Copies every array (its whole room) and every count of the mesh. False when the copies
    // cannot be allocated; nothing is shown then.
    bool take(const Mesh& mesh);
    // Puts the copies back into the mesh (no allocation, so it cannot fail). The backup is
    // empty afterwards.
    void restore(Mesh& mesh);
    // Swaps the copies with the mesh's arrays and counts (no allocation, no copying): the backup
    // then holds what the mesh held. Twice gives back both as they were.
    void exchange(Mesh& mesh);
    // The bytes the copies take.
    std::size_t bytes() const;

  private:
    Mesh copy_;
};

enum class ActionResult {
    Done,        // the chain ran and the mesh holds its result
    Failed,      // an allocation failed; "Memory fail." was shown once, the mesh is as before
    NoFaceLeft,  // the result had no face; the mesh is as before
};

// Runs chain(feedback) on the mesh. The chain returns false when one of its tools failed; a
// "Memory fail." asked for through its feedback counts as a failure too. The boxes the tools
// ask for are held back (their one error is a failed allocation, and a chain may meet several),
// and a failed chain shows one "Memory fail." when it has ended; progress messages pass
// through as they come, from any worker. After Done, `before` holds the mesh as it was before
// the chain; otherwise it is empty.
ActionResult runAllOrNothing(Mesh& mesh, Feedback& feedback,
                             const std::function<bool(Feedback&)>& chain, MeshBackup& before);

}  // namespace quorlane
