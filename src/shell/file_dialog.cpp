/*
 * Holds the fixed tables behind the file dialogs: the filter lists, and for each DialogPurpose the
 * title, filters and save flag that a dialog shows. The tables are function-local statics, built
 * on first use and then handed out by reference, so callers share one copy for the whole run.
 */
#include "shell/file_dialog.h"

#include <array>

namespace quorlane {

const std::vector<FileFilter>& objectFileFilters() {
    static const std::vector<FileFilter> filters = {
        {"3ds objects (*.3ds)", "*.3ds"},
        {"asc objects (*.asc)", "*.asc"},
        {"Wavefront objects (*.obj)", "*.obj"},
        {"stl objects (*.stl)", "*.stl"},
        {"ply objects (*.ply)", "*.ply"},
        {"off objects (*.off)", "*.off"},
        {"glTF objects (*.gltf, *.glb)", "*.gltf;*.glb"},
        {"All objects", "*.3ds;*.asc;*.obj;*.stl;*.ply;*.off;*.gltf;*.glb"},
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

const std::vector<FileFilter>& saveFileFilters() {
    static const std::vector<FileFilter> filters = {
        {"Wavefront objects (*.obj)", "*.obj"},     {"stl objects, binary (*.stl)", "*.stl"},
        {"ply objects, binary (*.ply)", "*.ply"},   {"3ds objects, as shown (*.3ds)", "*.3ds"},
        {"asc objects, as shown (*.asc)", "*.asc"}, {"All files (*.*)", "*.*"},
    };
    return filters;
}

const DialogRequest& dialogRequest(DialogPurpose purpose) {
    // The rows stand in the order of the DialogPurpose enumerators, because the purpose is the
    // index: OpenTexture is 3 and gets "Open a texture". A new purpose needs a row at its own
    // place and a larger array size. Each request holds its own copy of its filter list.
    static const std::array<DialogRequest, 5> requests = {{
        {"Open an object", objectFileFilters(), false},
        {"Merge an object", objectFileFilters(), false},
        {"Replace the object", objectFileFilters(), false},
        {"Open a texture", textureFileFilters(), false},
        {"Save the object", saveFileFilters(), true},
    }};
    return requests[static_cast<std::size_t>(purpose)];
}

}  // namespace quorlane
