#include "render/half_split.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quorlane {
namespace {

TEST(HalfSplit, KeptRowInsideTheBandOrTheMiddle) {
    EXPECT_EQ(splitRowFor(30, 0, 100), 30);
    EXPECT_EQ(splitRowFor(0, 0, 100), 50);    // none kept yet
    EXPECT_EQ(splitRowFor(100, 0, 100), 50);  // outside, e.g. after the view changed
    EXPECT_EQ(splitRowFor(700, 490, 980), 700);
    EXPECT_EQ(splitRowFor(300, 490, 980), 735);
}

TEST(HalfSplit, MovesHalfWayToTheRowOfEqualTimes) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        int lo, hi, row;
        double upper, lower;
        int next;
    };
    const Case cases[] = {
        {0, 100, 50, 1.0, 1.0, 50},  // balanced: stays
        {0, 100, 50, 3.0, 1.0, 42},  // upper part slower: even row 33.3, half way 41.7
        {0, 100, 50, 1.0, 3.0, 58},  // lower part slower: even row 66.7
        {490, 980, 735, 2.0, 2.0, 735}, {0, 100, 0, 3.0, 1.0, 42},   // none kept: from the middle
        {0, 10, 1, 10.0, 0.0, 1},                                    // held inside lo + 1 .. hi - 1
        {0, 10, 9, 0.0, 10.0, 9},       {0, 100, 30, 0.0, 0.0, 30},  // no time measured: stays
        {0, 100, 30, kNaN, 1.0, 30},    {0, 100, 30, -1.0, 2.0, 30},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nextSplitRow(c.lo, c.hi, c.row, c.upper, c.lower), c.next)
            << c.lo << ".." << c.hi << " row " << c.row << " times " << c.upper << ", " << c.lower;
    }
}

// Work ten times as dense in the first quarter of the rows: within a few frames the split
// settles within a row of where both parts take the same time (rows 0..16.25 hold half of
// 25 * 10 + 75 = 325); moving it by one dense row shifts 10 from one part to the other.
TEST(HalfSplit, SettlesWhereBothPartsTakeTheSameTime) {
    auto work = [](int first, int end) {
        double sum = 0.0;
        for (int r = first; r < end; ++r) sum += r < 25 ? 10.0 : 1.0;
        return sum;
    };
    int row = 0;
    for (int frame = 0; frame < 12; ++frame) {
        const int split = splitRowFor(row, 0, 100);
        row = nextSplitRow(0, 100, split, work(0, split), work(split, 100));
    }
    EXPECT_NEAR(row, 16, 1);
    EXPECT_LE(std::abs(work(0, row) - work(row, 100)), 20.0);
}

}  // namespace
}  // namespace quorlane
