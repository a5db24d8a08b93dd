// The clear of a part of a frame: the mode's background into the view and its depth clear
// value into every depth layer it clears. The frame renderer clears the whole view with it
// before the triangles, or leaves each band task's rows to the task, which clears them just
// before drawing them (render/dispatch.h); the fill is the same either way.
#pragma once

#include "raster/raster.h"
#include "render/frame_buffers.h"
#include "render/shading_modes.h"

namespace quorlane {

// Fills the band's drawn rows, in its columns, of the view (when view is true; with "mot. blur"
// on the view keeps the blurred previous frame) and of every depth layer the row clears: one
// run per buffer where the band spans whole rows, one per row otherwise. Runs start 16-byte
// aligned where the width (a multiple of 4) and the first column allow; fillDwords takes any
// other run entry by entry.
void clearBand(FrameBuffers& frame, const ShadingModeRow& row, const RenderBand& band, bool view);

}  // namespace quorlane
