// The clear of a frame's rows: the mode's background into the view and its depth clear value
// into every depth layer it clears. The frame renderer clears the whole view with it before
// the triangles, or leaves the rows to the band tasks that clear each strip of their rows just
// before drawing it (render/band_strips.h); the fill is the same either way.
#pragma once

#include "render/frame_buffers.h"
#include "render/shading_modes.h"

namespace quorlane {

// Fills rows first .. end - 1 of the view (when view is true; with "mot. blur" on the view
// keeps the blurred previous frame) and of every depth layer the row clears. Rows start 16-byte
// aligned because the width is a multiple of 4.
void clearRows(FrameBuffers& frame, const ShadingModeRow& row, int first, int end, bool view);

}  // namespace quorlane
