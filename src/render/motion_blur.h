// Motion blur: instead of clearing, the previous frame is smeared and dimmed in place, so
// old images trail behind the moving object and fade to black over successive frames.
#pragma once

#include <cstdint>

namespace quorlane {

// On a width x height image (width a multiple of 4, rows 16-byte aligned):
//   1. row 0 becomes 0;
//   2. rows 1 .. height - 4, top to bottom, in groups of 4 pixels left to right: each group
//      becomes avg(avg(group below, group above), avg(4 pixels before, 4 pixels after)), avg
//      the byte-wise rounded-up mean (a + b + 1) >> 1, then every byte minus 1, floored at 0.
//      The groups above and before have already been replaced (the blur runs down and right);
//      "before" the first group of a row is the end of the previous row, "after" the last
//      group the start of the next;
//   3. row height - 3 becomes 0; rows height - 2 and height - 1 keep their content.
void motionBlurPass(std::uint32_t* image, int width, int height);

}  // namespace quorlane
