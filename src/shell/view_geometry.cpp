/*
 * Rounds the screen size down to even numbers and derives the view, its centre and the drag limits
 * from it.
 */
#include "shell/view_geometry.h"

namespace quorlane {

ViewGeometry computeViewGeometry(ScreenSize screen) {
    ViewGeometry g;
    g.screenWidth = screen.width & ~1;
    g.screenHeight = screen.height & ~1;
    // A screen 1366 wide gives 966 & ~3 = 964; one narrower than 400 gives 0 instead of a negative
    // width.
    g.w = g.screenWidth >= 400 ? (g.screenWidth - 400) & ~3 : 0;
    g.h = g.screenHeight >= 100 ? g.screenHeight - 100 : 0;
    g.centreX = g.w / 2;
    g.centreY = g.h / 2;
    g.dragLow = {6, 6};
    g.dragHigh = {static_cast<std::int16_t>(g.w - 6), static_cast<std::int16_t>(g.h - 6)};
    return g;
}

}  // namespace quorlane
