// Band scheduling: which band tasks a frame's shading mode has, where each half's two workers
// meet, the face masks that tell each task its faces, and the run of the tasks on the pool's
// workers (or on the calling thread). What a task draws is its mode's routine
// (render/mode_routines.h, named by the row of render/shading_modes.h).
#pragma once

#include <array>

#include "render/band_task.h"
#include "render/frame_context.h"
#include "render/shading_modes.h"

namespace quorlane {

// The band tasks of one frame (at most four, one per worker), whether the faces each draws are
// marked in the frame's face masks, and the seconds each task took to draw.
struct FrameTasks {
    std::array<BandTask, 4> task{};
    int count = 0;
    bool marked = false;
    std::array<double, 4> seconds{};
};

// The row's band tasks for this frame. When the row walks face masks and their memory is there,
// the tasks are marked: task k walks bit k of the masks, which markTaskFaces must have made for
// every face before the task runs; otherwise each task tests every face itself.
FrameTasks frameTasks(const FrameContext& context, const ShadingModeRow& row);
// Share `share` of the faces' masks for marked tasks (nothing otherwise, or for a share past
// kShareCount - 1). Reads the screen points of any vertex: every vertex's must be done.
void markTaskFaces(const FrameContext& context, const ShadingModeRow& row, const FrameTasks& tasks,
                   int share);
// Task k (nothing for k past the tasks): with clearTaskRows it first clears its own drawn rows
// or quadrant on its worker, so that they are in that worker's cache when its triangles reach
// them (under motion blur the view keeps the blurred frame and only the depth is cleared); then
// draws, and keeps its time.
void runTask(const FrameContext& context, const ShadingModeRow& row, FrameTasks& tasks, int k,
             bool clearTaskRows);
// The number of tasks a step of shares or of band tasks takes: enough for both.
int stepCount(const FrameTasks& tasks);
// After the tasks: in the halves layout each half's two workers' meeting row moves by their
// times of this frame.
void finishTasks(const FrameContext& context, const ShadingModeRow& row, const FrameTasks& tasks);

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
