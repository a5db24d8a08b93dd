// File dialogs. The interactive one is the built-in chooser drawn over the view
// (shell/file_chooser.h); headless runs answer from the script (shell/script_answers.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorlane {

struct FileFilter {
    std::string description;  // e.g. "3ds objects (*.3ds)"
    std::string pattern;      // e.g. "*.3ds"; several are separated by ';'; "*.*" takes every file
};

// What a dialog is asked for; each has its title and filters.
enum class DialogPurpose : std::uint8_t {
    OpenObject,     // the first object, at start-up
    MergeObject,    // key M
    ReplaceObject,  // key N
    OpenTexture,    // key X
    SaveObject,     // Ctrl+S
};

struct DialogRequest {
    std::string title;  // says what the dialog is for, e.g. "Merge an object"
    std::vector<FileFilter> filters;
    bool save = false;  // asks for a file to write, which need not exist yet
};

const DialogRequest& dialogRequest(DialogPurpose purpose);

class OpenFileDialog {
  public:
    virtual ~OpenFileDialog() = default;
    // The path of an existing file (for a save: of a file in an existing folder), or nothing
    // when the user cancels.
    virtual std::optional<std::string> open(DialogPurpose purpose) = 0;
};

// The filters of the object, texture and save dialogs, in their order.
const std::vector<FileFilter>& objectFileFilters();
const std::vector<FileFilter>& textureFileFilters();
const std::vector<FileFilter>& saveFileFilters();

}  // namespace quorlane
