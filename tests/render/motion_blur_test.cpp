// The motion-blur pass against a direct per-byte rendering of its rule.

#include "render/motion_blur.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "model/buffer.h"

namespace quorlane {
namespace {

// The rule byte by byte, on the image as one run of pixels.
void directMotionBlur(std::vector<std::uint32_t>& image, int w, int h) {
    auto byteOf = [](std::uint32_t p, int k) { return static_cast<int>(p >> (8 * k) & 0xFF); };
    // Rounds halves up, so avg(0, 1) is 1.
    auto avg = [](int a, int b) { return (a + b + 1) >> 1; };
    std::fill(image.begin(), image.begin() + w, 0u);
    // Works in place and in ascending order, so the pixel above and the one four back already hold
    // new values while those below and four ahead hold old ones. h must be at least 3, as a
    // negative h - 3 would become a huge unsigned bound.
    for (std::size_t p = static_cast<std::size_t>(w); p < static_cast<std::size_t>(h - 3) * w;
         ++p) {
        // group - 4 + lane is p - 4 and group + 4 + lane is p + 4, so the first four pixels of a
        // row read the end of the row above.
        const std::size_t group = p - p % 4, lane = p % 4;
        std::uint32_t out = 0;
        for (int k = 0; k < 4; ++k) {
            const int below = byteOf(image[p + w], k), above = byteOf(image[p - w], k);
            const int before = byteOf(image[group - 4 + lane], k);
            const int after = byteOf(image[group + 4 + lane], k);
            // The 1 is taken off after both averages: four neighbours of 255 give 254, and 0 stays
            // 0.
            const int v = std::max(avg(avg(below, above), avg(before, after)) - 1, 0);
            out |= static_cast<std::uint32_t>(v) << (8 * k);
        }
        image[p] = out;
    }
    // Cleared last, because row h - 4 reads this row's old pixels.
    std::fill(image.begin() + (h - 3) * w, image.begin() + (h - 2) * w, 0u);
}

Buffer<std::uint32_t> imageOf(const std::vector<std::uint32_t>& pixels) {
    Buffer<std::uint32_t> image;
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
    EXPECT_TRUE(image.allocate(pixels.size()));
    std::copy(pixels.begin(), pixels.end(), image.begin());
    return image;
}

TEST(MotionBlur, MatchesTheByteRuleOnRandomImages) {
    std::mt19937 random(7);
    for (const auto& [w, h] : {std::pair{8, 5}, std::pair{16, 12}, std::pair{36, 20}}) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
        for (auto& p : pixels) p = random();
        // Copied before directMotionBlur overwrites pixels with the expected result.
        Buffer<std::uint32_t> image = imageOf(pixels);
        directMotionBlur(pixels, w, h);
        motionBlurPass(image.data(), w, h);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            ASSERT_EQ(image[i], pixels[i]) << w << "x" << h << " pixel " << i;
    }
}

TEST(MotionBlur, ClearsRowZeroAndRowHMinus3AndKeepsTheLastTwoRows) {
    const int w = 12, h = 10;
    std::vector<std::uint32_t> pixels(w * h, 0xFFFFFFFFu);
    Buffer<std::uint32_t> image = imageOf(pixels);
    motionBlurPass(image.data(), w, h);
    for (int x = 0; x < w; ++x) {
        EXPECT_EQ(image[x], 0u);
        EXPECT_EQ(image[(h - 3) * w + x], 0u);
        EXPECT_EQ(image[(h - 2) * w + x], 0xFFFFFFFFu);
        EXPECT_EQ(image[(h - 1) * w + x], 0xFFFFFFFFu);
    }
}

TEST(MotionBlur, AnImageWithNothingNewFadesToBlack) {
    const int w = 16, h = 12;
    Buffer<std::uint32_t> image = imageOf(std::vector<std::uint32_t>(w * h, 0xFFFFFFFFu));
    std::uint32_t previousMax = 0xFF;
    // Rounded averages never exceed the largest input, so the subtraction lowers the maximum by at
    // least 1 per pass, and 255 passes are enough from 255.
    for (int pass = 1; pass <= 255; ++pass) {
        motionBlurPass(image.data(), w, h);
        std::uint32_t maxByte = 0;
        for (int i = 0; i < (h - 2) * w; ++i)
            for (int k = 0; k < 4; ++k) maxByte = std::max(maxByte, image[i] >> (8 * k) & 0xFF);
        // Once black, the maximum stays 0 and can no longer fall.
        if (maxByte > 0) {
            EXPECT_LT(maxByte, previousMax) << pass;
        }
        previousMax = maxByte;
    }
    EXPECT_EQ(previousMax, 0u);
    EXPECT_EQ(image[(h - 1) * w], 0xFFFFFFFFu);
}

TEST(MotionBlur, TinyViewsTouchOnlyTheirOwnRows) {
    // For h = 2 no row equals h - 3, for h = 3 it is row 0 itself, and for h = 4 rows 0 and 1 are
    // cleared.
    for (int h : {2, 3, 4}) {
        Buffer<std::uint32_t> image = imageOf(std::vector<std::uint32_t>(4 * h, 0x01010101u));
        motionBlurPass(image.data(), 4, h);
        for (int y = 0; y < h; ++y) {
            const bool cleared = y == 0 || y == h - 3;
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(image[4 * y + x], cleared ? 0u : 0x01010101u) << h << " row " << y;
        }
    }
}

}  // namespace
}  // namespace quorlane
