/*
 * Outlines a rectangle in one colour with four separate line draws, ignoring depth.
 */
#include "raster/raster.h"

namespace quorlane {

// No image height is passed down to clip against, so the caller must keep the corners inside the
// image.
void drawRectOutline(std::uint32_t* image, int stride, int left, int top, int right, int bottom,
                     std::uint32_t colour) {
    drawSimpleLine(right, bottom, left, bottom, colour, image, stride);
    drawSimpleLine(right, bottom, right, top, colour, image, stride);
    drawSimpleLine(right, top, left, top, colour, image, stride);
    drawSimpleLine(left, bottom, left, top, colour, image, stride);
}

}  // namespace quorlane
