// The mouse gestures in progress, and which press, move and release does what with them.
//
// Each gesture has one member below with a named "none" state; the window procedure
// (shell/window_proc.cpp) runs the rows in this order for each event. A left press runs every
// row's press rule that applies (a press in the SideArea with "rotary" on cust both grabs a
// handle and starts a rotation), except that a control-point pick ends the press.
//
// gesture        started by                  each mouse move               ended by
// -------------  --------------------------  ----------------------------  ----------------------
// control-point  left press on a marker of   while "b.der.edit" is on:     left release (the
// drag           the control net (marker     current point = the mouse,    Bezier editor commits
//                colour, a net marker on     the surface is rebuilt with   the point where the
//                top there), "b.der.edit"    the point there; nothing      mouse has moved it)
//                on, a Bezier object         else moves
//                current; the press goes
//                no further
// placement      left press on handle 1, 2   while "NextM edit" is on:     left release
// handle         or 3 of the SideArea,       handle 1 = the SideArea
//                "NextM edit" on             point, 2 and 3 its height;
//                                            the SideArea is redrawn and
//                                            shown; nothing else moves
// rotation drag  left press with "rotary"    offset = (mouse - press)      left release outside
//                on cust outside the pipe    >> 2, 16-bit unsigned; the    the pipe editor, right
//                editor; right press in it   spin turns the view by it     release in it
// area corner    left press on a corner      that corner = the mouse,      left release
//                handle of the view, "set    within the drag limits
//                t.area" on
// right drag     right press                 TextureMap scrolls by the     right release
//                                            mouse's step
// mesh-edit      view press (pipe editor,    current = (x, y - 30) within  left release: the
// pick           "set t.area" or "edit       the drag limits; each frame   editor commits the
//                mesh.", not on an area      draws the element displaced   element where a marker
//                corner) on a marker of the  by current - press            lies under the release
//                last frame: the vertex,                                   (edit/edit_drag.h),
//                face or edge it numbers                                   else it springs back
// pipe control  view press in the pipe editor    current = (x, y - 30) within  left release: the
// point         on a marker of its last frame:  the drag limits; the editor   editor commits the
//               the control point it numbers    frame draws it displaced by   point where a marker
//                                               current - press               lies under the
//                                                                             release, else it
//                                                                             springs back
//
// A gesture that joins is a new row here and a new member with its own "none" state, not a
// special value of another member. The pipe editor's control points are picked by the
// rules of the mesh-edit pick as vertices of the path's own arrays, in a member of their own,
// so that a release commits into the arrays the press picked from.
#pragma once

#include <cstdint>
#include <optional>

#include "edit/edit_drag.h"
#include "edit/placement.h"
#include "render/area_overlay.h"
#include "shell/view_geometry.h"

namespace quorlane {

// The press point of a rotation drag is stored as the program has always stored it: a press x
// of 0 means no drag, so a press at client column 0 starts none.
struct RotationDrag {
    Point16 press;
    std::uint16_t offsetX = 0, offsetY = 0;  // kept after the drag ends: the spin reads them

    bool active() const { return press.x != 0; }
    void start(Point16 client) { press = client; }
    void end() { press.x = 0; }
};

struct ControlPointDrag {
    std::uint32_t point = 0;  // the control point's number, from the PickBuffer
    Point16 press, current;   // client points
};

struct GestureState {
    std::optional<ControlPointDrag> controlPoint;
    PlacementHandle placementHandle = PlacementHandle::None;
    RotationDrag rotation;
    std::optional<AreaCorner> areaCorner;
    std::optional<Point16> rightDrag;   // the last client point while the right button is down
    std::optional<EditDrag> meshEdit;   // the picked vertex, face or edge and its view points
    std::optional<EditDrag> pipePoint;  // the picked control point of the pipe's path

    // Whether any gesture of the table is under way (the screen then changes with the mouse).
    // A gesture that joins the table joins this test.
    bool anyInProgress() const {
        return controlPoint.has_value() || placementHandle != PlacementHandle::None ||
               rotation.active() || areaCorner.has_value() || rightDrag.has_value() ||
               meshEdit.has_value() || pipePoint.has_value();
    }
};

}  // namespace quorlane
