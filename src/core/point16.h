// A point of the window or of one of its images as the mouse messages carry it: two signed
// 16-bit coordinates.
#pragma once

#include <cstdint>

namespace quorlane {

struct Point16 {
    std::int16_t x = 0, y = 0;
    bool operator==(const Point16&) const = default;
};

}  // namespace quorlane
