/*
 * Picks the writer by the extension of the path and turns its outcome into nothing or a reason.
 * The .3ds and .asc writers get the path itself; a library kind is first exported to memory and
 * then handed to writeWholeFile.
 */
#include "model/object_save.h"

#include "model/file_3ds.h"
#include "model/file_asc.h"
#include "model/file_export.h"
#include "model/object_file.h"

namespace quorlane {

std::optional<std::string> saveObjectAs(const Mesh& mesh, const std::string& path) {
    const std::optional<ObjectKind> kind = kindOfName(path);
    const std::string cannotWrite = "the file cannot be written";
    if (kind == ObjectKind::Tds) {
        if (write3ds(mesh, path)) return std::nullopt;
        return cannotWrite;
    }
    if (kind == ObjectKind::Asc) {
        if (writeAsc(mesh, path)) return std::nullopt;
        return cannotWrite;
    }
    // A name without a known extension equals neither kind above and lands here; testing `!kind`
    // first keeps the empty optional from being read.
    if (!kind || !writtenByLibrary(*kind)) {
        return std::string("its name must end in ") + kSavedKinds;
    }
    std::string why;
    const std::optional<std::string> bytes = exportWithLibrary(mesh, *kind, why);
    if (!bytes) return why;
    if (!writeWholeFile(path, bytes->data(), bytes->size())) return cannotWrite;
    return std::nullopt;
}

}  // namespace quorlane
