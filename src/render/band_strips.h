// Drawing a band task in strips that stay in the cache. A worker's band of a large view holds
// megabytes of colour and depth; drawn face by face in storage order, the small triangles of a
// dense mesh land all over it, and the rows they reach have long left the worker's cache. So
// the task first sorts its faces by the strips of its drawn rows that they reach (a strip is a
// few full-width rows, colour and depth together well inside the second-level cache), keeping
// storage order within every strip, and then draws strip after strip: each strip from its own
// faces, with the band narrowed to the strip's rows (RenderBand::withDrawnRows), and, where
// the frame left the clear to the task, cleared just before.
//
// No pixel changes: a face drawn with fewer drawn rows passes the same band test and walks its
// edges to the strip's first row in one go, which gives exactly the accumulators that row by
// row stepping gives (every accumulator of the fixed-point families is an integer stepped
// modulo 2^32); every pixel lies in one strip, and there it sees the same faces in the same
// order as before, after the same clear.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "model/buffer.h"
#include "render/band_faces.h"
#include "render/frame_clear.h"

namespace quorlane {

// Colour and depth of one strip: at most a quarter of a megabyte.
inline constexpr std::size_t kStripBytes = std::size_t{256} << 10;
// A task draws at most this many strips; a band of more rows gets higher strips.
inline constexpr int kMaxStrips = 64;

// Sorting the faces by strip costs a little per face and saves a cache miss per line of colour
// and depth a face first touches; it pays when the faces are few against the pixels. A view
// draws in strips when it has at least this many pixels per face of the mesh.
inline constexpr std::uint64_t kStripPixelsPerFace = 32;

constexpr bool stripsPay(std::uint32_t faceCount, int width, int height) {
    const std::uint64_t pixels =
        static_cast<std::uint64_t>(std::max(width, 0)) * std::max(height, 0);
    return std::uint64_t{faceCount} * kStripPixelsPerFace <= pixels;
}

// The strip height of a view width wide: the most rows, a power of two, whose colour and
// integer depth fit kStripBytes; at least one.
constexpr int stripRowsFor(int width) {
    const std::size_t rowBytes = static_cast<std::size_t>(std::max(width, 1)) * 8;
    return static_cast<int>(std::bit_floor(std::max<std::size_t>(1, kStripBytes / rowBytes)));
}

// The strips of rows lo .. hi - 1: strip s holds rows lo + s * 2^shift .. lo + (s + 1) * 2^shift
// - 1, the last one cut at hi. The height is the power of two at or above the one asked for
// that keeps the strips at most kMaxStrips.
struct BandStrips {
    int lo = 0, hi = 0, shift = 0, count = 0;

    BandStrips(int lo, int hi, int stripRows) : lo(lo), hi(hi) {
        const int span = std::max(hi - lo, 0);
        const int rows = std::max(stripRows, (span + kMaxStrips - 1) / kMaxStrips);
        shift = std::bit_width(static_cast<unsigned>(std::max(rows, 1) - 1));
        count = (span + (1 << shift) - 1) >> shift;
    }
    int rowLo(int s) const { return lo + (s << shift); }
    int rowHi(int s) const { return std::min(hi, lo + ((s + 1) << shift)); }

    // The strips a face with corner rows y0, y1, y2 reaches with its rows top .. bottom - 1;
    // false when none.
    bool reached(int y0, int y1, int y2, StripReach& reach) const {
        const int top = std::max(std::min({y0, y1, y2}), lo);
        const int bottom = std::min(std::max({y0, y1, y2}), hi);
        if (top >= bottom) return false;
        reach.first = static_cast<std::uint16_t>((top - lo) >> shift);
        reach.last = static_cast<std::uint16_t>((bottom - 1 - lo) >> shift);
        return true;
    }
};

// Makes room for count elements (and a quarter more, so that a slowly growing count does not
// allocate every frame); false, leaving the buffer empty, when the memory is not there.
template <typename T>
bool growStripList(Buffer<T>& list, std::size_t count, std::size_t byteLimit) {
    if (list.size() >= count) return true;
    const std::size_t grown = count + count / 4;
    if (grown <= byteLimit / sizeof(T) && list.allocate(grown)) return true;
    list.release();
    return false;
}

// Calls draw(rows, face index, corner(v0), corner(v1), corner(v2)) for every face of the task
// (forEachBandFace), where rows is the band the face is to be drawn in: strip by strip, each
// strip's faces in storage order with rows the task's band narrowed to the strip, after the
// strip's clear when the task clears its rows. Without strips (stripRows 0), or when the memory
// for the sorted faces is not there, the task's band whole, after its clear.
template <typename Corner, typename Draw>
void forEachStripTriangle(const FrameContext& c, const BandTask& task, Corner corner, Draw draw) {
    const ShadingModeRow& mode = shadingModeRow(c.mode());
    const bool clearView = !c.buttons.isOn(ButtonId::MotBlur);
    auto clear = [&](int lo, int hi) {
        if (task.clearsRows) clearRows(c.frame, mode, lo, hi, clearView);
    };
    const Face* faces = c.mesh.faces.data();
    auto drawFace = [&](const RenderBand& rows, std::uint32_t f) {
        const Face& face = faces[f];
        draw(rows, f, corner(face.v[0]), corner(face.v[1]), corner(face.v[2]));
    };
    const RenderBand& band = task.band;
    auto drawWhole = [&] {
        clear(band.drawnRowLo(), band.drawnRowHi());
        forEachBandFace(c, task, [&](std::uint32_t f, const Face&) { drawFace(band, f); });
    };
    StripLists& lists = c.values.strips[task.stripList];
    if (task.stripRows <= 0 || !growStripList(lists.reach, c.mesh.faceCount, c.values.byteLimit))
        return drawWhole();

    // The strips each face reaches, and how many faces each strip has.
    const BandStrips strips(band.drawnRowLo(), band.drawnRowHi(), task.stripRows);
    StripReach* reach = lists.reach.data();
    std::size_t reachCount = 0;
    // start[s] .. start[s + 1] - 1: the entries of strip s.
    std::array<std::size_t, kMaxStrips + 1> start{};
    forEachBandFace(c, task, [&](std::uint32_t f, const Face& face) {
        StripReach& r = reach[reachCount];
        // The rows come from the corners the draw reads, so that the pass warms their lines.
        if (!strips.reached(corner(face.v[0]).y, corner(face.v[1]).y, corner(face.v[2]).y, r))
            return;
        r.face = f;
        ++reachCount;
        for (int s = r.first; s <= r.last; ++s) ++start[s + 1];
    });
    for (int s = 0; s < strips.count; ++s) start[s + 1] += start[s];
    if (!growStripList(lists.faces, start[strips.count], c.values.byteLimit)) return drawWhole();

    std::array<std::size_t, kMaxStrips> next{};
    std::copy(start.begin(), start.begin() + strips.count, next.begin());
    std::uint32_t* sorted = lists.faces.data();
    for (std::size_t i = 0; i < reachCount; ++i) {
        for (int s = reach[i].first; s <= reach[i].last; ++s) sorted[next[s]++] = reach[i].face;
    }
    for (int s = 0; s < strips.count; ++s) {
        const int lo = strips.rowLo(s), hi = strips.rowHi(s);
        clear(lo, hi);
        const RenderBand rows = band.withDrawnRows(lo, hi);
        for (std::size_t i = start[s]; i < start[s + 1]; ++i) drawFace(rows, sorted[i]);
    }
}

}  // namespace quorlane
