// How a pass over n items is divided among the four workers: share k (0..3) covers
// k*(n/4) .. (k+1)*(n/4) - 1, and share 3 also the last n mod 4 items; any other share
// (kAllItems by convention) covers all of them.
#pragma once

#include <cstdint>

namespace quorlane {

constexpr int kShareCount = 4;
constexpr int kAllItems = 100;

struct ShareRange {
    std::uint32_t first, end;
};

constexpr ShareRange shareRange(std::uint32_t n, int share) {
    if (share < 0 || share >= kShareCount) return {0, n};
    const std::uint32_t q = n / kShareCount;
    const auto k = static_cast<std::uint32_t>(share);
    return {k * q, share == kShareCount - 1 ? n : (k + 1) * q};
}

}  // namespace quorlane
