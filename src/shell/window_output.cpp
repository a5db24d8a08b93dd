#include "shell/window_output.h"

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
    ctx.platform.present(ctx.bench.images.statistics.data(), kStatsW, kStatsH, ctx.bench.view.w,
                         250);
}

void writeModeName(ShellContext& ctx) {
    Buffer<std::uint32_t>& image = ctx.bench.images.modeName;
    fillDwords(image.data(), image.size(), kModeNamePaper);
    drawText(image.data(), WindowImages::kModeNameW, 0, 0, shadingModeName(ctx.bench.shadingMode()),
             kModeNameInk);
    ctx.platform.present(image.data(), WindowImages::kModeNameW, WindowImages::kModeNameH, 10, 10);
}

int noteX() {
    return 10 + WindowImages::kModeNameW + 10;
}

void showNote(ShellContext& ctx, const std::string& text) {
    std::uint32_t* image = ctx.bench.images.status.data();
    drawStatusImage(image, text.c_str());
    // The status image's text stands 5 rows down, beside the mode name's.
    ctx.platform.present(image, kStatusW, kStatusH, noteX(), 5);
    ctx.platform.progressShown(text.c_str());
}

}  // namespace quorlane
