/*
 * Puts the workbench's images into the window at fixed places: the view below the status strip,
 * the panel at the top right, the mode name and the note inside the strip. Some functions present
 * an image as it was last drawn, others draw it first.
 */
#include "shell/window_output.h"

#include "edit/placement.h"
#include "raster/raster.h"
#include "render/shading_modes.h"
#include "shell/panel.h"
#include "shell/status.h"
#include "shell/text.h"

namespace quorlane {

namespace {
constexpr std::uint32_t kModeNameInk = 0x00000000;
constexpr std::uint32_t kModeNamePaper = 0x00FFFFFF;
}  // namespace

void presentView(ShellContext& ctx) {
    const FrameBuffers& f = ctx.bench.frame;
    ctx.platform.present(f.view.data(), f.w, f.h, 0, kStatusStripHeight);
}

void presentPanel(ShellContext& ctx) {
    ctx.platform.present(ctx.bench.images.panel.data(), kPanelW, kPanelH, ctx.bench.view.panelX(),
                         0);
}

void redrawPanel(ShellContext& ctx) {
    drawPanel(ctx.bench.buttons, ctx.bench.images.panel.data());
    presentPanel(ctx);
}

void drawStatistics(ShellContext& ctx) {
    drawStatisticsImage(ctx.bench.images.statistics.data(), ctx.bench.mesh);
    // Placed at the view's right end, which can lie left of the panel: a screen 1366 wide has
    // view.w 964 but panelX() 966.
    ctx.platform.present(ctx.bench.images.statistics.data(), kStatsW, kStatsH, ctx.bench.view.w,
                         250);
}

void showPlacementArea(ShellContext& ctx) {
    Workbench& b = ctx.bench;
    drawPlacementHandles(b.images.sideArea.data(), b.placement);
    ctx.platform.present(b.images.sideArea.data(), kSideAreaSize, kSideAreaSize, b.view.panelX(),
                         b.view.sideAreaY());
}

void writeModeName(ShellContext& ctx) {
    Buffer<std::uint32_t>& image = ctx.bench.images.modeName;
    // drawText writes only the ink, so without this fill the previous name would show through.
    fillDwords(image.data(), image.size(), kModeNamePaper);
    drawText(image.data(), WindowImages::kModeNameW, 0, 0, shadingModeName(ctx.bench.shadingMode()),
             kModeNameInk);
    ctx.platform.present(image.data(), WindowImages::kModeNameW, WindowImages::kModeNameH, 10, 10);
}

void showStatusNote(ShellContext& ctx, std::string text) {
    ctx.bench.statusNote = std::move(text);
    presentStatusNote(ctx);
    // The platform is told even when the view is too narrow for the note to be drawn.
    ctx.platform.noteShown(ctx.bench.statusNote.c_str());
}

void presentStatusNote(ShellContext& ctx) {
    const Workbench& b = ctx.bench;
    // A view 400 wide leaves 400 - 314 = 86 pixels, cut to 80, so ten characters are shown; a view
    // 320 wide leaves 6, which gives 0 and no note.
    const int width = statusNoteWidth(b.view.w);
    if (b.statusNote.empty() || width == 0) return;
    std::uint32_t* image = ctx.bench.images.note.data();
    drawStatusNoteImage(image, width, b.statusNote);
    ctx.platform.present(image, width, kNoteH, kNoteX, kNoteY);
}

}  // namespace quorlane
