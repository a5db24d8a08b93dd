// A uniform grid over the finite points of a point set, for finding the points near a place
// without scanning them all. The grid only narrows the search: it hands out the points of the
// cells near the place, and the caller decides with its own exact comparisons.
//
// Cells are cubes of a size the caller chooses (at least the smallest size that keeps the cells
// per axis at 2^20 + 1 over the points' range), numbered densely from the low corner of the
// points, x major and z minor, so a cell's number fits 64 bits. The cell of a coordinate is
// floor((x - origin) x (1 / size)) clamped to the grid, monotone in x: a box's cells from those of
// its low corner to those of its high corner hold every point inside it. A point whose
// coordinates are not all finite is left out: no box comparison can ever accept it.
//
// The points are sorted by cell number (a stable radix sort), so each cell is a run of entries
// in ascending point order, and the cells stand in number order. Two ways to use them: a sweep
// over the runs in cell order (the redundant-vertex search, which walks the neighbouring
// columns with forward-only cursors and never looks a cell up), and visitBox for any box,
// through an index from cell numbers to runs that buildIndex adds (the crack search).
//
// Scratch memory for one tool run; nothing of the Mesh is read or written.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/vector.h"
#include "model/buffer.h"

namespace quorlane {

// The extent of the finite points of a set.
struct PointBounds {
    std::uint32_t count = 0;  // finite points
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    double largest = 0;  // the largest |coordinate|

    double range() const;  // the longest side
};

PointBounds finitePointBounds(const Vector3* points, std::uint32_t n);

// Where the cells of a grid stand: cells of edge `size` from `origin`, `cells` per axis.
struct GridFrame {
    double origin[3];
    double size;
    double perSize;  // 1 / size, rounded: a product is cheaper than a quotient per coordinate
    std::int64_t cells[3];

    // The cell of c (a real cell coordinate) on one axis, clamped to the grid; ifNaN for NaN.
    std::int64_t clampCell(int axis, double c, std::int64_t ifNaN) const {
        if (std::isnan(c)) return ifNaN;
        if (c < 0) return 0;
        if (c >= static_cast<double>(cells[axis])) return cells[axis] - 1;
        return static_cast<std::int64_t>(c);
    }
    // The real cell coordinate of x on one axis (before the floor and the clamp).
    double cellCoordinate(int axis, double x) const { return (x - origin[axis]) * perSize; }
    std::int64_t cellOf(int axis, float x) const {
        return clampCell(axis, std::floor(cellCoordinate(axis, x)), 0);
    }
    std::uint64_t strideX() const { return static_cast<std::uint64_t>(cells[1] * cells[2]); }
    std::uint64_t strideY() const { return static_cast<std::uint64_t>(cells[2]); }
    std::uint64_t key(std::int64_t x, std::int64_t y, std::int64_t z) const {
        return static_cast<std::uint64_t>(x) * strideX() +
               static_cast<std::uint64_t>(y) * strideY() + static_cast<std::uint64_t>(z);
    }
};

class PointGrid {
  public:
    struct Entry {
        std::uint64_t key;  // the cell's number
        std::uint32_t point;
    };

    // Sorts the finite points among the n, whose bounds are given, into cells of at least
    // smallestCell from the low corner of the bounds, wider where more than 2^20 + 1 cells per
    // axis would be needed. False when the memory is not there.
    bool build(const Vector3* points, std::uint32_t n, const PointBounds& bounds,
               double smallestCell);

    // The index from cell numbers to runs that visitBox needs. False when the memory is not
    // there.
    bool buildIndex();

    const GridFrame& frame() const { return frame_; }
    std::uint32_t size() const { return static_cast<std::uint32_t>(entries_.size()); }
    const Entry* entries() const { return entries_.data(); }
    // The end of the run of entry k's cell.
    std::uint32_t runEnd(std::uint32_t k) const { return runEnd_[k]; }

    // Calls visit(point) for every point in the cells that the box lo..hi (both ends
    // included) touches; within one cell in ascending point order. Needs buildIndex.
    template <typename Visit>
    void visitBox(const Vector3& lo, const Vector3& hi, Visit&& visit) const {
        const std::int64_t x0 = frame_.cellOf(0, lo.x), x1 = frame_.cellOf(0, hi.x);
        const std::int64_t y0 = frame_.cellOf(1, lo.y), y1 = frame_.cellOf(1, hi.y);
        const std::int64_t z0 = frame_.cellOf(2, lo.z), z1 = frame_.cellOf(2, hi.z);
        for (std::int64_t x = x0; x <= x1; ++x) {
            for (std::int64_t y = y0; y <= y1; ++y) {
                for (std::int64_t z = z0; z <= z1; ++z) {
                    const Run run = find(frame_.key(x, y, z));
                    for (std::uint32_t i = run.first; i < run.end; ++i) visit(entries_[i].point);
                }
            }
        }
    }

  private:
    static constexpr std::uint64_t kEmptyKey = ~std::uint64_t{0};

    struct Run {
        std::uint32_t first = 0, end = 0;  // entries first .. end - 1; empty for no cell
    };
    // A slot of the index: a cell's number with its run, so that a look-up touches one line.
    struct Slot {
        std::uint64_t key = kEmptyKey;
        Run run;
    };

    Run find(std::uint64_t key) const;

    GridFrame frame_{};
    Buffer<Entry> entries_;
    Buffer<std::uint32_t> runEnd_;
    // Open addressing from a cell's number to its run.
    Buffer<Slot> index_;
    std::uint64_t mask_ = 0;
    int shift_ = 64;
};

}  // namespace quorlane
