// Filled rectangles in the program's own images (the message box, the file chooser).
#pragma once

#include <cstdint>

namespace quorlane {

// Fills columns x0 .. x1 - 1 of rows y0 .. y1 - 1 of a width x height image with `colour`;
// the parts outside the image are left out.
void fillImageRect(std::uint32_t* image, int width, int height, int x0, int y0, int x1, int y1,
                   std::uint32_t colour);

}  // namespace quorlane
