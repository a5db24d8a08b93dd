// The lines that headless scripts print and the mesh dump they write. Pure functions of the
// workbench's records, so the formats are tested without running the shell.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "model/mesh.h"
#include "model/settings.h"
#include "shell/workbench.h"

namespace quorlane::script {

// The shortest text that reads back as exactly this float.
std::string shortestText(float value);

// "stats edges=E faces=F vertices=V"
std::string statsLine(const Mesh& mesh);
// "mode N \"NAME\"", the 36-character name without its trailing spaces.
std::string modeLine(int mode);
// "setting \"CAPTION\" = K \"TEXT\"": caption and option text without trailing spaces; ""
// for a button without option texts.
std::string settingLine(const ButtonTable& table, ButtonId id);
// "view screen=WxH w=W h=H zoom=Z angles=Y,X,Z"
std::string viewLine(const Workbench& bench);
// "pick markers=M none" or "pick markers=M KIND N press=X,Y current=X,Y": M is what the last
// frame's markers numbered (nothing, vertices, faces, edges), KIND the held pick's element
// (vertex, face, edge) and the points are view pixels.
std::string pickLine(PickContents contents, const std::optional<EditDrag>& drag);
// "placement x1=X y1=Y y2=Y y3=Y handle=H": the three handles' stored values and the held
// handle (none, 1, 2 or 3).
std::string placementLine(const MergePlacement& placement, PlacementHandle held);
// "pixel X Y 0xAARRGGBB"
std::string pixelLine(int x, int y, std::uint32_t value);
// "measure frames=N median_ms=M min_ms=M max_ms=M" of the pass times in milliseconds
// (at least one).
std::string measureLine(std::vector<double> milliseconds);

// "vertices V faces F edges E merged M", then one "v x y z" line per vertex, "f a b c" per
// face and "e a b" per edge.
void writeMeshDump(std::ostream& out, const Mesh& mesh);

}  // namespace quorlane::script
