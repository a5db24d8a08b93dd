// One complete image of the current object in the ViewBuffer.
#pragma once

#include "model/settings.h"
#include "render/frame_buffers.h"

namespace quorlane {

constexpr std::uint32_t kBackgroundBlack = 0x00000000;
constexpr std::uint32_t kBackgroundFur = 0xFFFFFFFF;  // the fur mode draws on white
constexpr int kFurMode = 21;

// Draws one frame for the current settings.
void renderFrame(FrameBuffers& frame, const ButtonTable& buttons);

}  // namespace quorlane
