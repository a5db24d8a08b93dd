// The pipe editor's frame: while "Long pipe" is on "edit" the view shows the pipe's path
// instead of the object, as white curve dots, the green control polygon and a marker on every
// control point, seen with the view's rotation and zoom. Its control points are picked and
// dragged as vertices of their own arrays (edit/edit_drag.h).
#pragma once

#include "edit/edit_drag.h"
#include "edit/pipe_path.h"
#include "render/frame_buffers.h"
#include "render/transform.h"

namespace quorlane {

inline constexpr std::uint32_t kPipeCurveColour = 0x00FFFFFF;
inline constexpr std::uint32_t kPipePolygonColour = 0x0000FF00;

// The arrays a drag of the pipe's control points works on: the 3n + 1 control points and
// their screen positions of the last editor frame; no faces, no edges.
EditPoints pipeEditPoints(PipePath& path);

// What the editor's frame is seen with.
struct PipeEditorView {
    SpinAngles angles;
    float zoomScale = 0.0f;
    int centreX = 0, centreY = 0;
};

// One editor frame. Stores R and S (S = R x zoom) in `matrices`; the screen control points
// become control point x S + (centre x, centre y, 0), the dragged one displaced by the
// preview; the curve is evaluated from them (g x Q points, kept as the path's curve). The view
// is filled black; every curve point whose rounded position lies in 0 <= x < w, 0 <= y < h
// becomes a white pixel; each of the 3n control-polygon lines whose rounded ends both lie
// there is drawn green; the PickBuffer is filled with kNoMarker and the 3n + 1 markers are
// drawn, numbered 0 .. 3n. The markers number vertices of pipeEditPoints.
void drawPipeEditorFrame(PipePath& path, LpBezBspOption kind, const PipeEditorView& view,
                         const EditPreview& preview, FrameBuffers& frame, ViewMatrices& matrices);

}  // namespace quorlane
