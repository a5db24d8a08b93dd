#include "render/frame_renderer.h"

#include "raster/raster.h"

namespace quorlane {

namespace {

void clearBackground(FrameBuffers& frame, int mode) {
    const std::size_t pixels = static_cast<std::size_t>(frame.w) * frame.h;
    fillDwords(frame.view.data(), pixels, mode == kFurMode ? kBackgroundFur : kBackgroundBlack);
}

}  // namespace

void renderFrame(FrameBuffers& frame, const ButtonTable& buttons) {
    clearBackground(frame, buttons.current(ButtonId::DrModel));
}

}  // namespace quorlane
