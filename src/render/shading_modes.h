// The one table of the 22 shading modes, row k for mode k (the current option of "dr. model").
// Each row gives the mode's name as the window shows it, how the frame renderer clears for the
// mode, which set-up passes run before the triangles, which per-frame values the mode's
// routine reads, the routine that draws one band task, and how the view is split over
// workers. The frame renderer, the window's mode name, the tests and the benchmark all read
// this table.
//
// A row that has neither a routine nor a set-up pass that draws draws no object (the background
// and overlays still appear): those modes are filled in by later work.
#pragma once

#include <array>
#include <cstdint>

#include "raster/raster.h"
#include "render/band_task.h"
#include "render/frame_context.h"
#include "render/frame_values.h"

namespace quorlane {

enum class DepthFormat : std::uint8_t { Integer, Float };

enum class WorkerLayout : std::uint8_t {
    Halves,         // upper and lower half of the view, each split by rows over kHalfParts
    Quadrants,      // four band workers: the quadrants
    CallingThread,  // no workers: the frame's own thread draws the whole view (as band 1)
    SetUpDraws,     // the set-up pass draws the object itself (with its own workers)
};

// A pass over the whole frame (on the frame's thread; it may hand work to the pool).
using FramePass = void (*)(const FrameContext& context);
// Draws the share of one band task.
using BandRoutine = void (*)(const FrameContext& context, const BandTask& task);

struct ShadingModeRow {
    const char* name;          // 36 characters, padded with spaces
    std::uint32_t background;  // the clear colour without motion blur
    DepthFormat depthFormat;
    int depthLayers;         // DepthBuffer layers cleared (0: the routine clears what it uses)
    bool clearsDepth2;       // DepthBuffer2 cleared with the float value too
    FramePass beforeAdjust;  // after the transform, before the screen adjustments
    FramePass setUp;         // after the screen adjustments and the frame values, before the
                             // triangles
    std::uint8_t values;     // FrameValueSet the routine reads
    BandRoutine drawBand;    // nullptr: draws no object yet
    WorkerLayout layout;

    // The depth clear value as the 32-bit pattern stored in every entry.
    std::uint32_t depthClearBits() const;
};

extern const std::array<ShadingModeRow, kShadingModeCount> kShadingModes;

inline const ShadingModeRow& shadingModeRow(int mode) {
    return kShadingModes[static_cast<std::size_t>(mode)];
}
// The mode a row of kShadingModes stands for.
inline int shadingModeOf(const ShadingModeRow& row) {
    return static_cast<int>(&row - kShadingModes.data());
}
// Whether the row's mode draws the object: with a band routine, or with a set-up pass that
// draws it itself.
inline bool drawsObject(const ShadingModeRow& row) {
    return row.drawBand != nullptr ||
           (row.layout == WorkerLayout::SetUpDraws && row.setUp != nullptr);
}
// The 36-character name of the mode, or "" for a number that is no mode.
inline const char* shadingModeName(int mode) {
    return mode >= 0 && mode < kShadingModeCount ? shadingModeRow(mode).name : "";
}

// The halves are each drawn by this many workers, each taking a part of the half's rows (see
// RenderBand): with the pool's four workers all of them draw, rather than two. The dispatch
// moves the row where they meet by their draw times (render/half_split.h).
inline constexpr int kHalfParts = 2;

// The number of band tasks of a layout (1 for the calling thread, 0 when the set-up draws).
int bandCount(WorkerLayout layout);
// Band task k of the layout for a width x height view; the calling-thread layout draws as the
// whole of band 1 of the halves.
RenderBand layoutBand(WorkerLayout layout, int k, int width, int height);
// The band test of the layout's tasks: the rows for the halves, the quadrant test for the
// quadrants, none for the whole view of the calling thread.
BandTest bandTestOf(WorkerLayout layout);

}  // namespace quorlane
