// The control net of the Bezier surface object in the view, and the drag of its control
// points: drawing apart from the rules of the press, the moves and the release.
//
// The net's screen control points are kept as the last frame placed them (control point x S
// plus the view centre), without the drag's offset: the net, the rebuild and the release each
// add the offset the drag has at that moment, so the surface and the committed point follow
// the mouse, never a frame behind it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/vector.h"
#include "model/builtin_objects.h"
#include "render/frame_buffers.h"

namespace quorlane {

inline constexpr std::uint32_t kControlNetColour = 0x0000FF00;
// The markers of the net are drawn when 5 < x < w - 4 and 5 < y < h - 4.
inline constexpr int kControlMarkerLow = 5;

// A held control point and how far the mouse has moved it on the screen (current - press).
struct ControlPointOffset {
    std::uint32_t point = 0;
    float dx = 0.0f, dy = 0.0f;
};

// The screen control points of the set for S and the view centre (one point of slack after
// them for the kernels).
void placeControlNetOnScreen(const BezierDataSet& set, const Mat3& scaled, int centreX, int centreY,
                             std::vector<Vector3>& screen);

// The overlay: with `clearPick` the PickBuffer is first filled with kNoMarker (it is not when
// the markers of "edit mesh." were drawn into it this frame, so that theirs stay where the
// net's do not cover them). The held point is drawn displaced. Per patch, the 12 row and 12
// column lines of its 4 x 4 points in green where both rounded ends satisfy 0 < x <= w - 1 and
// 0 < y <= h - 1; then a marker per control point of each patch, numbered with the point's
// number, where 5 < x < w - 4 and 5 < y < h - 4.
void drawBezierControlNet(const BezierDataSet& set, const std::vector<Vector3>& screen,
                          const std::optional<ControlPointOffset>& held, bool clearPick,
                          FrameBuffers& frame);

// The left press at view pixel (x, y) (window x, window y - 30): the control point whose marker
// the last frame's net drew there, on top of anything else, or nothing. The pixel must have
// the marker colour exactly, and the PickBuffer's number there must be that of a net marker
// covering the pixel: a press on a marker of "edit mesh." that no net marker covers picks no
// control point.
std::optional<std::uint32_t> pickControlPoint(const BezierDataSet& set,
                                              const std::vector<Vector3>& screen,
                                              const FrameBuffers& frame, int x, int y);

// Where the held point goes: ((Sp - C) + D) x S^-1, with Sp its screen position placed by the
// last frame, C the view centre and D the mouse's movement, in view pixels. It so moves parallel
// to the screen and keeps its depth. Nothing when S has no inverse (the point stays).
std::optional<Vector3> draggedControlPointPosition(const std::vector<Vector3>& screen,
                                                   const ControlPointOffset& held,
                                                   const Mat3& scaled, int centreX, int centreY);

// The release: the held point's entry in the control point list becomes its dragged position.
// False (nothing changed) when S has no inverse or the point is not in the list. One step of
// the object's history; the surface is not rebuilt.
bool commitControlPointDrag(BezierDataSet& set, const std::vector<Vector3>& screen,
                            const ControlPointOffset& held, const Mat3& scaled, int centreX,
                            int centreY);

}  // namespace quorlane
