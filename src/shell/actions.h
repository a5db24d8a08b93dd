// The action of each button, run after the event that fired it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "shell/shell_context.h"

namespace quorlane {

// Performs the action of pressedButtonId, if any, and resets it to None.
void dispatchAction(ShellContext& ctx);

// Makes the object of the current "cur object" option the current object and prepares it.
// False when it could not be loaded (the object is then unchanged); a kept file image that no
// longer reads as an object is named in a message with the reason (cannotLoadMessage), as for
// M and N.
bool loadCurrentObject(ShellContext& ctx);

// Keys M (merge) and N (replace): asks for an object file of any kind and adds it to, or puts
// it in place of, the current object, then prepares the object. A cancel or any failure
// leaves the object and the kept file image as they were; a file that cannot be opened or
// read as an object is named in a message with the reason (cannotLoadMessage). The
// preparation then runs on the unchanged object. A file read only in part is loaded with the
// message of a damaged file.
// A merge or replace that took place is a step of the history (object and kept image).
void openObjectIntoCurrent(ShellContext& ctx, bool replace);

// "Cannot load NAME: WHY." for the file at `path`.
std::string cannotLoadMessage(const std::string& path, const std::string& why);
inline constexpr const char* kCannotOpenReason = "the file cannot be opened or read";

// Writes the object in the kind that the file's name names (model/object_save.h) and says so
// in the status strip ("Wrote NAME."); a failure is told in a message. False on failure.
bool saveObjectAsFile(ShellContext& ctx, const std::string& path);

// Ctrl+S: asks for a file name to save the object as, then saveObjectAsFile.
void saveObjectWithDialog(ShellContext& ctx);

// "Wrote A.", "Wrote A and B.", "Wrote A, B and C."
std::string wroteNote(const std::vector<std::string>& names);
// The file name of a path (the path itself when it has none).
std::string fileNameOf(const std::string& path);

// Key X: asks for a raw 512 x 512 texture and loads it into the TextureMap.
void openTexture(ShellContext& ctx);

// Runs the tools of a mesh action, then prepares the object (with the edge list when
// withEdges), all or nothing: when an allocation fails anywhere in the chain, "Memory fail." is
// shown once and the object stays exactly as it was; a chain that would leave no face leaves
// it as it was too. `tools` returns false when one of its tools failed. An action that ran is a
// step of the history named `name`, its backup the object as it was.
// Told when a tool would leave no face, so the object stays as it was.
inline constexpr const char* kNoFaceLeftMessage =
    "The tool would leave no face: the object is kept as it was.";

void runMeshAction(ShellContext& ctx, const char* name, bool withEdges,
                   const std::function<bool(Feedback&)>& tools);

// Fits the object into the unit box and rebuilds its normals, texture coordinates and (with
// withEdges) its edge list.
void prepareCurrentObject(ShellContext& ctx, bool withEdges);

}  // namespace quorlane
