/*
 * Checks computeViewGeometry on an even screen size, a smaller one, and an odd one that must give
 * the same layout as the even size just below it.
 */
#include "shell/view_geometry.h"

#include <gtest/gtest.h>

namespace quorlane {
namespace {

TEST(ViewGeometry, FollowsTheScreenSize) {
    struct Case {
        ScreenSize screen;
        int screenWidth, w, h, centreX, centreY, panelX;
    };
    // In these rows panelX is the even width less 400 and h the even height less 100: 1366 x 768
    // gives 966 and 668.
    const Case cases[] = {
        {{1920, 1080}, 1920, 1520, 980, 760, 490, 1520},
        {{1366, 768}, 1366, 964, 668, 482, 334, 966},  // panel two pixels right of the view
        {{1367, 769}, 1366, 964, 668, 482, 334, 966},  // odd sizes are made even first
    };
    for (const Case& c : cases) {
        const ViewGeometry g = computeViewGeometry(c.screen);
        EXPECT_EQ(g.screenWidth, c.screenWidth);
        EXPECT_EQ(g.w, c.w);
        EXPECT_EQ(g.h, c.h);
        EXPECT_EQ(g.centreX, c.centreX);
        EXPECT_EQ(g.centreY, c.centreY);
        EXPECT_EQ(g.panelX(), c.panelX);
        EXPECT_EQ(g.dragHigh.x, c.w - 6);
        EXPECT_EQ(g.dragHigh.y, c.h - 6);
        EXPECT_EQ(g.clientHeight(), g.screenHeight + 30);
    }
}

}  // namespace
}  // namespace quorlane
