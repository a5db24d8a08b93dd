#include "shell/window_output.h"

#include <algorithm>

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
// The left edge of the strip's note: two glyphs right of the mode name at (10, 10).
constexpr int kNoteX = 10 + WindowImages::kModeNameW + 2 * kGlyphW;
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
    fillDwords(image.data(), image.size(), kModeNamePaper);
    drawText(image.data(), WindowImages::kModeNameW, 0, 0, shadingModeName(ctx.bench.shadingMode()),
             kModeNameInk);
    ctx.platform.present(image.data(), WindowImages::kModeNameW, WindowImages::kModeNameH, 10, 10);
}

void showStripNote(ShellContext& ctx, const std::string& text) {
    ctx.feedback.clearStatusStrip();
    const int width = std::min(kStatusW, ctx.bench.view.w - kNoteX);
    if (width >= kGlyphW) {
        // The status image is kStatusW x kStatusH; the note uses it as width x kStatusH.
        Buffer<std::uint32_t>& image = ctx.bench.images.status;
        fillDwords(image.data(), static_cast<std::size_t>(width) * kStatusH, 0x00000000);
        const std::string shown = text.substr(0, static_cast<std::size_t>(width / kGlyphW));
        drawText(image.data(), width, 0, 10, shown.c_str());
        ctx.platform.present(image.data(), width, kStatusH, kNoteX, 0);
    }
    ctx.platform.progressShown(text.c_str());
}

}  // namespace quorlane
