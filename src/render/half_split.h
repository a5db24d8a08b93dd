// Where each half of the view is split between its two workers.
//
// A half keeps its band test; only the rows that each of its two workers draws are chosen
// here, and which worker draws a row changes no pixel. Split at the middle row, the worker
// with the crowded part of the object is still drawing when the other has finished, and the
// frame waits for it. Frames follow each other with the object barely moved, so each half
// keeps its split row from frame to frame and moves it by the draw times of the last frame:
// taking the work of each part as spread evenly over its rows, half way to the row that
// would have given both parts the same time.
#pragma once

namespace quorlane {

// The row that splits rows lo .. hi - 1: `kept` when it lies strictly inside, otherwise the
// middle row lo + (hi - lo) / 2.
int splitRowFor(int kept, int lo, int hi);

// The split row for the next frame after rows lo .. row - 1 took `upper` and rows row .. hi - 1
// took `lower` (seconds, or any one unit), kept within lo + 1 .. hi - 1.
int nextSplitRow(int lo, int hi, int row, double upper, double lower);

}  // namespace quorlane
