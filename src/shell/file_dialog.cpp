#include "shell/file_dialog.h"

namespace quorlane {

const std::vector<FileFilter>& objectFileFilters() {
    static const std::vector<FileFilter> filters = {
        {"3ds objects (*.3ds)", "*.3ds"},
        {"asc objects (*.asc)", "*.asc"},
        {"All files (*.*)", "*.*"},
    };
    return filters;
}

const std::vector<FileFilter>& textureFileFilters() {
    static const std::vector<FileFilter> filters = {
        {"raw file 512X512 (*.raw)", "*.raw"},
        {"All files (*.*)", "*.*"},
    };
    return filters;
}

}  // namespace quorlane
