// The Bezier surface objects as the panel, the frame loop and the window procedure meet them:
// the action of "bezier sr.", the control net over the frame, and the drag of a control point.
#pragma once

#include "core/point16.h"
#include "shell/shell_context.h"

namespace quorlane {

// "bezier sr.": reaching "pot", "cup" or "spoo" builds that surface; reaching "off" loads the
// object of "cur object" again. Either is a step of the object's history (with the set's
// control points, which the build fits into the unit box).
void bezierAction(ShellContext& ctx);

// The overlay step of a pass, after the frame and the markers of "edit mesh.": while a Bezier
// surface is current and "b.der.edit" is on, the screen control points of this frame's S and
// the control net over the view.
void drawBezierOverlay(Workbench& bench);

// The left press at client point `client`: starts a control-point drag when the press is on a
// control-point marker of the last frame, and takes the drag's history step (the surface and
// the set's control points before it). True when it did (the press goes no further).
bool pressControlPoint(Workbench& bench, Point16 client);
// A mouse move of that drag: the current point, and the surface rebuilt with the point there.
void moveControlPoint(ShellContext& ctx, Point16 client);
// The left release: the point committed into its set's list (one step of the object's
// history); the drag ends.
void releaseControlPoint(Workbench& bench);

}  // namespace quorlane
