#include "render/dispatch.h"

#include <array>
#include <chrono>

#include "render/face_masks.h"
#include "render/frame_clear.h"
#include "render/half_split.h"

namespace quorlane {

namespace {

// The band tasks of one frame: at most four, one per worker.
struct FrameTasks {
    std::array<BandTask, 4> task{};
    int count = 0;
};

FrameTasks frameTasks(const FrameContext& c, const ShadingModeRow& row) {
    FrameTasks tasks;
    tasks.count = bandCount(row.layout);
    for (int k = 0; k < tasks.count; ++k) {
        tasks.task[k] = BandTask{frameBand(c, row, k), bandTestOf(row.layout)};
    }
    return tasks;
}

// Marks on the workers which faces each task draws and gives each task its bit. Without
// screen points or without the memory for the masks the tasks test every face themselves.
void markTaskFaces(const FrameContext& c, const ShadingModeRow& row, FrameTasks& tasks) {
    if (!walksFaceMasks(row)) return;
    if (!reserveFaceMasks(c.values.faceMasks, c.mesh.faceCount)) return;
    std::array<RenderBand, 4> bands{};
    for (int k = 0; k < tasks.count; ++k) bands[k] = tasks.task[k].band;
    const bool cull = c.buttons.isOn(ButtonId::Culling);
    c.workers.run(kShareCount, [&](int share) {
        computeFaceMasks(c.mesh, c.values.points.data(), cull, bands.data(), tasks.count,
                         bandTestOf(row.layout), bandTestOf(row.layout) == BandTest::Quadrant,
                         c.values.faceMasks.data(), share);
    });
    for (int k = 0; k < tasks.count; ++k) {
        tasks.task[k].faceMaskBit = static_cast<std::uint8_t>(1u << k);
    }
}

// Runs the tasks on the pool's workers with one wait; the seconds each task took. With
// clearTaskRows each task first clears its own drawn rows on its worker, so that the rows are in
// that worker's cache when its triangles reach them (under motion blur the view keeps the
// blurred frame and only the depth is cleared).
std::array<double, 4> runTasks(const FrameContext& c, const ShadingModeRow& row,
                               const FrameTasks& tasks, bool clearTaskRows) {
    std::array<double, 4> seconds{};
    const bool clearView = !c.buttons.isOn(ButtonId::MotBlur);
    c.workers.run(tasks.count, [&](int k) {
        const auto start = std::chrono::steady_clock::now();
        if (clearTaskRows) clearBand(c.frame, row, tasks.task[k].band, clearView);
        row.drawBand(c, tasks.task[k]);
        seconds[k] =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    return seconds;
}

// Moves the row where each half's two workers meet by their times of this frame.
void moveSplitRows(FrameValues& values, const FrameTasks& tasks,
                   const std::array<double, 4>& seconds) {
    for (int h = 0; h < 2; ++h) {
        const RenderBand& upper = tasks.task[2 * h].band;
        values.halfSplitRows[h] =
            nextSplitRow(upper.triangleRowLo(), upper.triangleRowHi(), upper.drawnRowHi(),
                         seconds[2 * h], seconds[2 * h + 1]);
    }
}

}  // namespace

RenderBand frameBand(const FrameContext& c, const ShadingModeRow& row, int k) {
    const RenderBand band = layoutBand(row.layout, k, c.frame.w, c.frame.h);
    static_assert(kHalfParts == 2, "the kept split rows divide each half in two");
    if (row.layout != WorkerLayout::Halves) return band;
    const int split =
        splitRowFor(c.values.halfSplitRows[k / 2], band.triangleRowLo(), band.triangleRowHi());
    return k % 2 == 0 ? band.withDrawnRows(band.triangleRowLo(), split)
                      : band.withDrawnRows(split, band.triangleRowHi());
}

bool tasksClearRows(const ShadingModeRow& row) {
    const bool bands = row.layout == WorkerLayout::Halves || row.layout == WorkerLayout::Quadrants;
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
    markTaskFaces(c, row, tasks);
    const std::array<double, 4> seconds =
        runTasks(c, row, tasks, tasksClear && tasksClearRows(row));
    if (row.layout == WorkerLayout::Halves) moveSplitRows(c.values, tasks, seconds);
}

}  // namespace quorlane
