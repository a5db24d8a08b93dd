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

#include <atomic>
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

// Forwards progress messages, shows only the first error box of a chain and remembers that
// one was asked for. Safe to call from several workers at once.
class ChainFeedback : public Feedback {
  public:
    explicit ChainFeedback(Feedback& outer) : outer_(outer) {}

    void showMessage(const char* text) override;
    void showStatus(const char* text) override { outer_.showStatus(text); }
    void clearStatusStrip() override { outer_.clearStatusStrip(); }

    bool failed() const { return failed_.load(); }

  private:
    Feedback& outer_;
    std::atomic<bool> failed_{false};
};

enum class ActionResult {
    Done,        // the chain ran and the mesh holds its result
    Failed,      // an allocation failed; "Memory fail." was shown once, the mesh is as before
    NoFaceLeft,  // the result had no face; the mesh is as before
};

// Runs chain(feedback) on the mesh. The chain returns false when one of its tools failed; a
// "Memory fail." shown through its feedback counts as a failure too. After Done, `before` holds
// the mesh as it was before the chain; otherwise it is empty.
ActionResult runAllOrNothing(Mesh& mesh, Feedback& feedback,
                             const std::function<bool(Feedback&)>& chain, MeshBackup& before);

}  // namespace quorlane
