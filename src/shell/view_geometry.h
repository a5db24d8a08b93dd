// The sizes and positions fixed at start-up from the screen size.
#pragma once

#include <cstdint>

#include "core/point16.h"
#include "platform/platform.h"

namespace quorlane {

struct ViewGeometry {
    int screenWidth = 0, screenHeight = 0;  // even
    int w = 0, h = 0;                       // view size: w a multiple of 4, h even
    int centreX = 0, centreY = 0;
    Point16 dragLow, dragHigh;  // (6, 6) and (w - 6, h - 6)

    int panelX() const { return screenWidth - 400; }
    int sideAreaY() const { return screenHeight - 500; }
    int clientWidth() const { return screenWidth; }
    int clientHeight() const { return screenHeight + kStatusStripHeight; }
    // The client point at the centre of a panel rectangle (x2 and y2 exclusive): where a
    // script or a test clicks a button.
    Point16 panelCentre(int x1, int y1, int x2, int y2) const {
        return {static_cast<std::int16_t>(panelX() + (x1 + x2) / 2),
                static_cast<std::int16_t>((y1 + y2) / 2)};
    }
};

// Derives the view geometry from the screen size. Sizes that leave no view (a screen narrower
// than 404 or lower than 102 pixels) give w or h of 0; the caller refuses them.
ViewGeometry computeViewGeometry(ScreenSize screen);

// The smallest screen that leaves a view of at least 4 x 2 pixels and room for the panel and
// the side area.
constexpr ScreenSize kMinimumScreen{404, 500};

}  // namespace quorlane
