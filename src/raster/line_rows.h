// The row walk of the run-based lines: a line from its top end to its bottom end is drawn as
// one horizontal run per row, top to bottom, so a shallow line costs one run per row rather
// than one step per pixel. Internal to raster/.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/fixed.h"

namespace quorlane::lines {

// Calls run(y, first, end) for every row y from yTop to yBottom (yTop <= yBottom), each run
// covering columns first .. end - 1, left to right. The horizontal distance is spread over
// yBottom - yTop + 1 runs, each ending one pixel before the next begins, so every row gets at
// least one pixel and the last run usually stops short of xBottom.
template <typename Run>
void walkLineRows(int xTop, int yTop, int xBottom, int yBottom, Run&& run) {
    const std::int64_t rows = yBottom - yTop + 1;
    const auto slope = Fix16_16::fromRaw(
        static_cast<std::int32_t>(std::int64_t{xBottom - xTop} * Fix16_16::kOne / rows));
    // Half a pixel less one unit: the column starts just short of the middle of xTop.
    Fix16_16 column = Fix16_16::fromRaw(wrapAdd(Fix16_16::fromInt(xTop).raw, 32767));
    for (int y = yTop; y <= yBottom; ++y) {
        const int xa = column.floor();
        column += slope;
        const int xb = column.floor();
        if (xa == xb) {
            run(y, xa, xa + 1);
        } else {
            run(y, std::min(xa, xb), std::max(xa, xb));
        }
    }
}

}  // namespace quorlane::lines
