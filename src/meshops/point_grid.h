// A uniform grid over a point set, for finding the points that lie inside a small axis-aligned
// box without scanning them all. The grid only narrows the search: it hands out the points of
// every cell that the box touches, and the caller decides with its own exact comparisons.
//
// Cells are cubes of edge 1 / cellScale (a power of two, so that the cell of a coordinate is
// found without rounding: floor(x * cellScale), monotone in x). A point whose coordinates are
// not all finite is left out: no box comparison can ever accept it. Cell numbers are limited to
// +-2^20 per axis; coordinates beyond share the outermost cells, which keeps the grid correct
// (only slower) for points far outside the unit box.
//
// Scratch memory for one tool run; nothing of the Mesh is read or written.
#pragma once

#include <cstdint>

#include "core/vector.h"
#include "model/buffer.h"

namespace quorlane {

class PointGrid {
  public:
    // Sorts the n points into cells. False when the memory is not there.
    bool build(const Vector3* points, std::uint32_t n, float cellScale);

    // Calls visit(index) for every point in the cells that the box lo..hi (both ends
    // included) touches; within one cell in ascending index order.
    template <typename Visit>
    void visitBox(const Vector3& lo, const Vector3& hi, Visit&& visit) const {
        const std::int64_t x0 = cellOf(lo.x), x1 = cellOf(hi.x);
        const std::int64_t y0 = cellOf(lo.y), y1 = cellOf(hi.y);
        const std::int64_t z0 = cellOf(lo.z), z1 = cellOf(hi.z);
        for (std::int64_t x = x0; x <= x1; ++x) {
            for (std::int64_t y = y0; y <= y1; ++y) {
                for (std::int64_t z = z0; z <= z1; ++z) {
                    const std::uint32_t cell = find(keyOf(x, y, z));
                    if (cell == kNoCell) continue;
                    for (std::uint32_t i = cellStart_[cell]; i < cellStart_[cell + 1]; ++i) {
                        visit(members_[i]);
                    }
                }
            }
        }
    }

  private:
    static constexpr std::uint32_t kNoCell = 0xFFFFFFFFu;
    static constexpr std::uint64_t kEmptyKey = ~std::uint64_t{0};

    std::int64_t cellOf(float coordinate) const;
    static std::uint64_t keyOf(std::int64_t x, std::int64_t y, std::int64_t z);
    std::uint32_t find(std::uint64_t key) const;
    std::uint32_t findOrAdd(std::uint64_t key, std::uint32_t& cellCount);

    double scale_ = 1.0;
    // Open addressing from a cell's key to its number; the members of cell k are
    // members_[cellStart_[k] .. cellStart_[k + 1]).
    Buffer<std::uint64_t> keys_;
    Buffer<std::uint32_t> cells_;
    std::uint64_t mask_ = 0;
    int shift_ = 64;
    Buffer<std::uint32_t> cellStart_;
    Buffer<std::uint32_t> members_;
};

}  // namespace quorlane
