// One worker's share of the triangle work of a frame: the band it draws, which faces it may
// leave out before gathering their corners, and, when the dispatch has marked which faces each
// task draws (render/face_masks.h), the bit of the frame's face masks that marks its faces.
#pragma once

#include <cstdint>

#include "raster/raster.h"

namespace quorlane {

// The test that tells whether a face can touch a band: the rasterisers' own test of the
// layout, made early so that a face far from the band is left before its corners are read.
// The rasterisers apply their test again, so this choice changes no pixel, only the work.
enum class BandTest : std::uint8_t {
    Rows,       // the halves: a corner row in the band's rows and a triangle row among the drawn
    Quadrant,   // the quadrants: a corner row in the band's rows or a corner column in its columns
    WholeView,  // the calling thread draws the whole view: no face is left out
};

struct BandTask {
    RenderBand band;
    BandTest test = BandTest::WholeView;
    // 0: the faces were not marked, and the task tests every face itself.
    std::uint8_t faceMaskBit = 0;
    friend constexpr bool operator==(const BandTask&, const BandTask&) = default;
};

}  // namespace quorlane
