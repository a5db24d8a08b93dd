/*
 * Splits a frame's triangles among band tasks and runs them. frameTasks builds the task list,
 * markTaskFaces fills the face masks in shares, runTask draws and times each band, and finishTasks
 * turns the times into the split rows that frameBand reads for the next frame. Masks come before
 * drawing because a task may walk the byte of any face, whichever share wrote it. dispatchBands
 * runs this sequence as one group of steps; the frame renderer can also call the pieces from its
 * own steps.
 */
#include "render/dispatch.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "render/face_masks.h"
#include "render/frame_clear.h"
#include "render/half_split.h"

namespace quorlane {

namespace {

// Moves the row where each half's two workers meet by their times of this frame.
void moveSplitRows(FrameValues& values, const FrameTasks& tasks) {
    for (int h = 0; h < 2; ++h) {
        // For h = 1 this compares tasks 2 and 3. The upper task's drawnRowHi is the split this
        // frame was drawn with, the one its times belong to.
        const RenderBand& upper = tasks.task[2 * h].band;
        values.halfSplitRows[h] =
            nextSplitRow(upper.triangleRowLo(), upper.triangleRowHi(), upper.drawnRowHi(),
                         tasks.seconds[2 * h], tasks.seconds[2 * h + 1]);
    }
}

}  // namespace

FrameTasks frameTasks(const FrameContext& c, const ShadingModeRow& row) {
    FrameTasks tasks;
    tasks.count = bandCount(row.layout);
    for (int k = 0; k < tasks.count; ++k) {
        tasks.task[k] = BandTask{frameBand(c, row, k), bandTestOf(row.layout)};
    }
    // Without screen points or without the memory for the masks the tasks test every face
    // themselves.
    if (!walksFaceMasks(row) || !reserveFaceMasks(c.values.faceMasks, c.mesh.faceCount)) {
        return tasks;
    }
    tasks.marked = true;
    for (int k = 0; k < tasks.count; ++k) {
        // Task 2 gets 1 << 2 = 4, the bit computeFaceMasks sets for band 2; four tasks use bits 0
        // to 3 and leave the upper four to the reach bits.
        tasks.task[k].faceMaskBit = static_cast<std::uint8_t>(1u << k);
    }
    return tasks;
}

void markTaskFaces(const FrameContext& c, const ShadingModeRow& row, const FrameTasks& tasks,
                   int share) {
    if (!tasks.marked || share >= kShareCount) return;
    std::array<RenderBand, 4> bands{};
    for (int k = 0; k < tasks.count; ++k) bands[k] = tasks.task[k].band;
    computeFaceMasks(c.mesh, c.values.points.data(), c.buttons.isOn(ButtonId::Culling),
                     bands.data(), tasks.count, bandTestOf(row.layout),
                     bandTestOf(row.layout) == BandTest::Quadrant, c.values.faceMasks.data(),
                     share);
}

void runTask(const FrameContext& c, const ShadingModeRow& row, FrameTasks& tasks, int k,
             bool clearTaskRows) {
    if (k >= tasks.count) return;
    // The clock starts before the clear, so a task that clears its own rows has that work counted
    // when the split moves.
    const auto start = std::chrono::steady_clock::now();
    if (clearTaskRows)
        clearBand(c.frame, row, tasks.task[k].band, !c.buttons.isOn(ButtonId::MotBlur));
    row.drawBand(c, tasks.task[k]);
    tasks.seconds[k] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int stepCount(const FrameTasks& tasks) {
    // Shares and tasks run under one index range, so an index can be past the end of either;
    // markTaskFaces and runTask return at once for those.
    return std::max(kShareCount, tasks.count);
}

void finishTasks(const FrameContext& c, const ShadingModeRow& row, const FrameTasks& tasks) {
    if (row.layout == WorkerLayout::Halves) moveSplitRows(c.values, tasks);
}

RenderBand frameBand(const FrameContext& c, const ShadingModeRow& row, int k) {
    const RenderBand band = layoutBand(row.layout, k, c.frame.w, c.frame.h);
    static_assert(kHalfParts == 2, "the kept split rows divide each half in two");
    if (row.layout != WorkerLayout::Halves) return band;
    const int split =
        splitRowFor(c.values.halfSplitRows[k / 2], band.triangleRowLo(), band.triangleRowHi());
    // The split ends the upper part, exclusive, and starts the lower, so the two share no row and
    // leave none out. Task 3 takes half 3 / 2 = 1 and, being odd, the rows from its split on.
    return k % 2 == 0 ? band.withDrawnRows(band.triangleRowLo(), split)
                      : band.withDrawnRows(split, band.triangleRowHi());
}

bool tasksClearRows(const ShadingModeRow& row) {
    const bool bands = row.layout == WorkerLayout::Halves || row.layout == WorkerLayout::Quadrants;
    // Those passes run before the tasks, and a task's clear would wipe whatever they had drawn.
    return bands && row.drawBand != nullptr && row.beforeAdjust == nullptr && row.setUp == nullptr;
}

void dispatchBands(const FrameContext& c, const ShadingModeRow& row, bool tasksClear) {
    if (row.drawBand == nullptr) return;
    switch (row.layout) {
        case WorkerLayout::Halves:
        case WorkerLayout::Quadrants:
            break;
        case WorkerLayout::CallingThread:
            row.drawBand(c, BandTask{layoutBand(row.layout, 1, c.frame.w, c.frame.h),
                                     bandTestOf(row.layout)});
            return;
        case WorkerLayout::SetUpDraws:
            return;
    }
    FrameTasks tasks = frameTasks(c, row);
    const bool clearTaskRows = tasksClear && tasksClearRows(row);
    const WorkerPool::Step mark = [&](int share) { markTaskFaces(c, row, tasks, share); };
    const WorkerPool::Step draw = [&](int k) { runTask(c, row, tasks, k, clearTaskRows); };
    const std::array<const WorkerPool::Step*, 2> steps{&mark, &draw};
    // Both steps refer to the local task list, and finishTasks needs the seconds that the draw
    // step writes there.
    c.workers.runSteps(stepCount(tasks), steps);
    finishTasks(c, row, tasks);
}

}  // namespace quorlane
