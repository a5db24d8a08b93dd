// The open-file dialog of headless runs: it answers from the queue that the script's `answer`
// commands fill. A dialog with nothing queued is cancelled.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "shell/file_dialog.h"

namespace quorlane {

class ScriptAnswers : public OpenFileDialog {
  public:
    // The next dialog returns this path (nothing: it is cancelled).
    void add(std::optional<std::string> answer) { answers_.push_back(std::move(answer)); }

    // Takes the next answer. A path that is not an existing regular file counts as cancelled,
    // as in a dialog that only returns existing files; for a save, a path that is a folder or
    // lies in no existing folder does.
    std::optional<std::string> open(DialogPurpose purpose) override;

    std::size_t pending() const { return answers_.size(); }

  private:
    std::deque<std::optional<std::string>> answers_;
};

}  // namespace quorlane
