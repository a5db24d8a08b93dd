// Open-file dialogs. The interactive one is the built-in chooser drawn over the view
// (shell/file_chooser.h); headless runs answer from the script (shell/script_answers.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quorlane {

struct FileFilter {
    std::string description;  // e.g. "3ds objects (*.3ds)"
    std::string pattern;      // e.g. "*.3ds"; "*.*" takes every file
};

class OpenFileDialog {
public:
    virtual ~OpenFileDialog() = default;
    // The path of an existing file, or nothing when the user cancels.
    virtual std::optional<std::string> open(const std::vector<FileFilter>& filters) = 0;
};

// The filters of the object and texture dialogs, in their order.
const std::vector<FileFilter>& objectFileFilters();
const std::vector<FileFilter>& textureFileFilters();

}  // namespace quorlane
