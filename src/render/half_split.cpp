#include "render/half_split.h"

#include <algorithm>
#include <cmath>

namespace quorlane {

int splitRowFor(int kept, int lo, int hi) {
    return lo < kept && kept < hi ? kept : lo + (hi - lo) / 2;
}

int nextSplitRow(int lo, int hi, int row, double upper, double lower) {
    if (hi - lo < 2) return lo + (hi - lo) / 2;
    row = splitRowFor(row, lo, hi);
    const double total = upper + lower;
    if (!(total > 0.0) || !std::isfinite(total) || upper < 0.0 || lower < 0.0) return row;
    const double half = total / 2.0;
    // The row where the time of the part that took longer, spread over its rows, reaches half
    // of the whole.
    const double even = upper > lower ? lo + (row - lo) * (half / upper)
                                      : row + (hi - row) * ((half - upper) / lower);
    const long moved = std::lround((row + even) / 2.0);
    return static_cast<int>(std::clamp<long>(moved, lo + 1, hi - 1));
}

}  // namespace quorlane
