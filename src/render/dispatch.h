// Band scheduling: which band tasks a frame's shading mode has, where each half's two workers
// meet, the face masks that tell each task its faces, and the run of the tasks on the pool's
// workers (or on the calling thread). What a task draws is its mode's routine
// (render/mode_routines.h, named by the row of render/shading_modes.h).
#pragma once

#include "render/band_task.h"
#include "render/frame_context.h"
#include "render/shading_modes.h"

namespace quorlane {

// Band task k of the row's layout as this frame draws it: layoutBand, with the two parts of
// each half meeting at the split row kept from the last frame (render/half_split.h).
RenderBand frameBand(const FrameContext& context, const ShadingModeRow& row, int k);

// Every band of the row's layout: on the pool's workers (started together, one wait for the
// group), after a pass that marks which faces each band task draws; or on the calling thread
// for the calling-thread layout. A row without a routine draws nothing. In the halves layout
// each half's two workers meet at the row kept from the last frame (render/half_split.h),
// which this frame's draw times then move. With tasksClear, and when tasksClearRows(row), each
// band task first clears its own drawn rows or quadrant (render/frame_clear.h) on its worker,
// instead of finding them cleared: the frame then leaves the clear to the tasks.
void dispatchBands(const FrameContext& context, const ShadingModeRow& row, bool tasksClear = false);

// Whether the row's band tasks can clear their own rows: a routine of the halves or the
// quadrants, whose tasks' drawn rectangles together are the whole view, and no pass of the
// frame that draws before it.
bool tasksClearRows(const ShadingModeRow& row);

}  // namespace quorlane
