#include "meshops/point_grid.h"

#include <algorithm>
#include <cmath>

namespace quorlane {

namespace {

constexpr std::int64_t kCellLimit = std::int64_t{1} << 20;
constexpr std::uint64_t kHashFactor = 0x9E3779B97F4A7C15ull;

}  // namespace

std::int64_t PointGrid::cellOf(float coordinate) const {
    // A product with a power of two is exact in double, so the floor is monotone in x.
    const double cell = std::floor(static_cast<double>(coordinate) * scale_);
    if (!(cell >= static_cast<double>(-kCellLimit))) return -kCellLimit;  // NaN too
    if (cell >= static_cast<double>(kCellLimit - 1)) return kCellLimit - 1;
    return static_cast<std::int64_t>(cell);
}

std::uint64_t PointGrid::keyOf(std::int64_t x, std::int64_t y, std::int64_t z) {
    // 21 bits per axis: the top bit stays clear, so no key equals kEmptyKey.
    const auto field = [](std::int64_t c) { return static_cast<std::uint64_t>(c + kCellLimit); };
    return (field(x) << 42) | (field(y) << 21) | field(z);
}

std::uint32_t PointGrid::find(std::uint64_t key) const {
    for (std::uint64_t slot = (key * kHashFactor) >> shift_;; slot = (slot + 1) & mask_) {
        if (keys_[slot] == key) return cells_[slot];
        if (keys_[slot] == kEmptyKey) return kNoCell;
    }
}

std::uint32_t PointGrid::findOrAdd(std::uint64_t key, std::uint32_t& cellCount) {
    for (std::uint64_t slot = (key * kHashFactor) >> shift_;; slot = (slot + 1) & mask_) {
        if (keys_[slot] == key) return cells_[slot];
        if (keys_[slot] == kEmptyKey) {
            keys_[slot] = key;
            cells_[slot] = cellCount;
            return cellCount++;
        }
    }
}

bool PointGrid::build(const Vector3* points, std::uint32_t n, float cellScale) {
    scale_ = cellScale;
    int bits = 4;
    while ((std::uint64_t{1} << bits) < 2 * std::uint64_t{n}) ++bits;
    const std::size_t slots = std::size_t{1} << bits;
    Buffer<std::uint32_t> cellOfPoint;
    if (!keys_.allocate(slots) || !cells_.allocate(slots) || !cellOfPoint.allocate(n) ||
        !members_.allocate(n)) {
        return false;
    }
    mask_ = slots - 1;
    shift_ = 64 - bits;
    std::fill(keys_.begin(), keys_.end(), kEmptyKey);

    // Number the occupied cells, then sort the points into them by counting; points are
    // visited in index order, so every cell lists its members in ascending order.
    std::uint32_t cellCount = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        const Vector3& p = points[i];
        cellOfPoint[i] = isFiniteVector3(p)
                             ? findOrAdd(keyOf(cellOf(p.x), cellOf(p.y), cellOf(p.z)), cellCount)
                             : kNoCell;
    }
    if (!cellStart_.allocate(std::size_t{cellCount} + 1)) return false;
    for (std::uint32_t i = 0; i < n; ++i) {
        if (cellOfPoint[i] != kNoCell) ++cellStart_[cellOfPoint[i] + 1];
    }
    for (std::uint32_t k = 0; k < cellCount; ++k) cellStart_[k + 1] += cellStart_[k];
    Buffer<std::uint32_t> next;
    if (!next.allocate(cellCount)) return false;
    std::copy(cellStart_.begin(), cellStart_.begin() + cellCount, next.begin());
    for (std::uint32_t i = 0; i < n; ++i) {
        if (cellOfPoint[i] != kNoCell) members_[next[cellOfPoint[i]]++] = i;
    }
    return true;
}

}  // namespace quorlane
