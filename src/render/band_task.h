// One worker's share of the triangle work of a frame: the band it draws and, when the dispatch
// has marked which faces each task draws (render/face_masks.h), the bit of the frame's face
// masks that marks its faces.
#pragma once

#include <cstdint>

#include "raster/raster.h"

namespace quorlane {

struct BandTask {
    RenderBand band;
    // 0: the faces were not marked, and the task tests every face itself.
    std::uint8_t faceMaskBit = 0;
    friend constexpr bool operator==(const BandTask&, const BandTask&) = default;
};

}  // namespace quorlane
