// The built-in open-file dialog: a chooser drawn over the view with the program's own font,
// run as a modal loop on the platform (poll, draw, present, sleep) until a file is chosen or
// the user cancels. It works the same under every backend that has a window.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/platform.h"
#include "shell/chooser_state.h"
#include "shell/file_dialog.h"
#include "shell/view_geometry.h"

namespace quorlane {

class FileChooser : public OpenFileDialog {
  public:
    static constexpr int kLoopSleepMs = 10;

    // Starts in the working directory; later dialogs start where the last one ended.
    FileChooser(Platform& platform, const ViewGeometry& view);

    // The path of an existing regular file (for a save: a name in an existing folder), or
    // nothing when cancelled. The first line names what the dialog is for. Closing the window
    // cancels and posts the quit message, so that the program ends after the dialog.
    std::optional<std::string> open(DialogPurpose purpose) override;

  private:
    Platform& platform_;
    ViewGeometry view_;
    std::filesystem::path directory_;
    std::vector<std::uint32_t> image_;
};

// Draws the chooser into an image of layout.width x layout.height pixels (the view's size).
void drawChooser(const ChooserState& state, std::uint32_t* image);

}  // namespace quorlane
