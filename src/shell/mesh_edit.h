// The mesh editor as the frame loop and the window procedure meet it: the markers of a pass,
// the preview a frame draws, and the end of a drag.
#pragma once

#include "core/point16.h"
#include "render/transform.h"
#include "shell/workbench.h"

namespace quorlane {

// The overlay step of a pass, after the frame is drawn: the markers of "edit mesh." (none
// while it is off) and what the PickBuffer numbers after them.
void drawEditOverlays(Workbench& b);

// The vertices the held mesh-edit pick displaces in the next frame.
EditPreview meshEditPreview(Workbench& b);

// The left release of a held pick at the view point: commits the edit where a marker lies
// under it (commitEditDrag), a step of the history named "edit mesh.", and ends the drag in
// every case.
void releaseMeshEdit(Workbench& b, Point16 viewPoint);

}  // namespace quorlane
