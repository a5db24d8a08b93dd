// The pipe tool as the panel, the frame loop and the window procedure meet it: the actions of
// "Long pipe", "Lp segs cn" and "Lp quality", the editor's frame, and the drag of a control
// point of the path.
#pragma once

#include "core/point16.h"
#include "shell/shell_context.h"

namespace quorlane {

// "Long pipe": reaching "edit" fits the 3n + 1 control points into the unit box; reaching
// "calc" builds the tube from the editor's last frame and prepares it; reaching "off" loads
// the object of "cur object" again (a step of the object's history when it loaded).
void longPipeAction(ShellContext& ctx);
// "Lp segs cn": n from the option and control points 1 .. 3n + 1 back on the circle.
void pipeSegmentsAction(Workbench& bench);
// "Lp quality": Q = 4 x (option + 1).
void pipeQualityAction(Workbench& bench);

// The tube of "calc" made the current object: the mesh arrays anew for 65500 vertices and
// faces, the tube of (n - 1) x Q ("Bezr") or (3n - 2) x Q ("Bspl") rings along the curve of the
// editor's last frame, prepareObject with edges. The object is as it was when the arrays
// cannot be had. One step of the object's history.
void buildPipeObject(ShellContext& ctx);

bool pipeEditing(const Workbench& bench);

// The frame of a pass while the pipe editor owns the view; its markers number the control
// points as vertices.
void drawPipeEditorPass(Workbench& bench);

// The view press at view pixel `press` in the pipe editor: picks the control point under it.
void pressPipePoint(Workbench& bench, Point16 press);
// A mouse move of that drag: the current point within the drag limits.
void movePipePoint(Workbench& bench, Point16 viewPoint);
// The release: the point is committed where a marker lies under the release, and the drag
// ends in every case.
void releasePipePoint(Workbench& bench, Point16 viewPoint);

}  // namespace quorlane
