// One complete image of the current Mesh in the current shading mode, into the ViewBuffer.
//
// Steps, each finished before the next begins:
//   1. background: the mode's colour (white in mode 21, black elsewhere), or with "mot. blur"
//      on the motion-blur pass over the previous frame;
//   2. depth clear with the mode's value (integer 0x13880000 or float 6000.1), four layers in
//      mode 19, and DepthBuffer2 too in mode 15; where the band tasks clear their own rows
//      (tasksClearRows of render/dispatch.h, modes 1-8, 15-19 and 21), steps 1 and 2 leave the
//      clear to them, each clearing its rows or quadrant just before drawing it, or clear at
//      the end when the frame has no values to draw with;
//   3. the view rotation from the spin angles, and S;
//   4. the transform: screen positions and view normals, shared out over the four workers by
//      vertex and face ranges (each element is computed by itself, so the shares give what one
//      pass over all of them gives);
//   5. the mode's pass before the screen adjustments;
//   6. the screen adjustments (edit preview, centring, merged part);
//   7. the per-frame vertex and face values the mode's routine reads, on four workers;
//   8. the mode's set-up pass;
//   9. the bands of the mode's layout: two halves (modes 0-8) or four quadrants (15-19, 21)
//      on the workers, after the face masks that tell each task its faces, or the calling
//      thread (9-14);
//  10. the normal overlay of "Draw norm.";
//  11. the triangulation-area overlay when "set t.area" is on.
//
// The steps on the workers run in as few groups as the passes on the frame's own thread
// allow (WorkerPool::runSteps: the workers meet between steps, and the frame waits once per
// group). Without passes of the mode, the clear, steps 4, 6 and the vertex values of 7 go
// together per vertex, in runs that stay in the cache; the face values and masks, which read
// the values of any vertex, follow once every share is done; then the band tasks.
#pragma once

#include "render/frame_context.h"
#include "render/shading_modes.h"

namespace quorlane {

// False when the frame was short of memory (the per-frame values or face masks could not grow
// for a mesh that got larger, or depth peeling's fragment lists could not be had): the frame
// then holds no object (the caller tells the user, once while the shortage lasts).
bool renderFrame(const FrameContext& context);

// Steps 1 and 2 alone, the whole view cleared here whichever way the mode clears in a frame.
void clearFrame(const FrameContext& context, const ShadingModeRow& row);

}  // namespace quorlane
