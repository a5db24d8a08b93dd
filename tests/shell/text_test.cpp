/*
 * Checks the glyph table and drawText separately. fontBit reads kFontTable directly and serves as
 * the reference for the drawn pixels, while the table itself is held against a raw glyph file and
 * a few known pixels of "A". The drawing tests cover the cell bounds, the untouched background,
 * the ink colour and the empty text.
 */
#include "shell/text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quorlane {
namespace {

constexpr std::uint32_t kWhite = 0x00FFFFFF;

// Each block of 256 bytes holds 16 characters, row by row, with the characters of a row stored in
// reverse. 'A' is 65, so its row 2 is byte 4 * 256 + 2 * 16 + 14 = 1070. Bit 0 is the leftmost
// column, and a clear bit is ink.
bool fontBit(int c, int r, int col) {  // true: ink
    return (kFontTable[(c / 16) * 256 + r * 16 + (15 - c % 16)] & (1u << col)) == 0;
}

TEST(Text, TouchesOnlyTheGlyphCells) {
    constexpr int kW = 400, kH = 40;
    std::vector<std::uint32_t> image(kW * kH, 0x00123456);
    drawText(image.data(), kW, 5, 2, "AB");
    int ink = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const std::uint32_t p = image[y * kW + x];
            // Two cells of 8 x 16 starting at (5, 2): columns 5 to 20, rows 2 to 17.
            const bool inCells = x >= 5 && x <= 20 && y >= 2 && y <= 17;
            if (!inCells) {
                ASSERT_EQ(p, 0x00123456u) << x << "," << y;
            } else {
                const int c = x < 13 ? 'A' : 'B';
                ASSERT_EQ(p, fontBit(c, y - 2, (x - 5) % 8) ? kWhite : 0x00123456u);
                ink += p == kWhite;
            }
        }
    }
    EXPECT_GT(ink, 20);
}

TEST(Text, DrawingTwiceEqualsDrawingOnceAndKeepsTheBackground) {
    constexpr int kW = 100, kH = 20;
    std::vector<std::uint32_t> once(kW * kH), twice;
    // The unsigned product wraps, which gives a varied background that also uses the top byte.
    for (int i = 0; i < kW * kH; ++i) once[i] = static_cast<std::uint32_t>(i * 2654435761u);
    const std::vector<std::uint32_t> background = once;
    drawText(once.data(), kW, 3, 1, "Faces: 0");
    twice = once;
    drawText(twice.data(), kW, 3, 1, "Faces: 0");
    EXPECT_EQ(once, twice);
    int changed = 0;
    for (int i = 0; i < kW * kH; ++i) {
        if (once[i] != background[i]) {
            // Ink replaces the whole 32-bit pixel, top byte included; nothing is blended.
            ASSERT_EQ(once[i], kWhite);
            ++changed;
        }
    }
    EXPECT_GT(changed, 0);
}

TEST(Text, InkColourAndEmptyText) {
    constexpr int kW = 16, kH = 16;
    std::vector<std::uint32_t> image(kW * kH, 0);
    drawText(image.data(), kW, 0, 0, "");
    EXPECT_EQ(image, std::vector<std::uint32_t>(kW * kH, 0));
    // Two full cells cover the 16 x 16 image exactly. Where char is signed these bytes are
    // negative, so the table index must come from the unsigned value.
    drawText(image.data(), kW, 0, 0, "\xDB\xDB", 0x00FF0000);  // full block
    EXPECT_EQ(image, std::vector<std::uint32_t>(kW * kH, 0x00FF0000));
}

TEST(Text, ZeroAndSpaceAreBlank) {
    for (int r = 0; r < 16; ++r)
        for (int col = 0; col < 8; ++col) {
            EXPECT_FALSE(fontBit(0, r, col));
            EXPECT_FALSE(fontBit(' ', r, col));
        }
}

// The table is the raw glyph file turned into our layout: bit 7 leftmost and 1 = ink there.
TEST(Text, TableMatchesTheRawGlyphFile) {
    const std::string path = std::string(QUORLANE_SOURCE_DIR) + "/../shared/data/font8x16.bin";
    std::ifstream in(path, std::ios::binary);
    if (!in) GTEST_SKIP() << "no " << path;
    const std::vector<unsigned char> raw((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    ASSERT_EQ(raw.size(), 4096u);
    // Characters 0 and space are left out because the table keeps them blank whatever the file
    // holds.
    for (int c = 1; c < 256; ++c) {
        if (c == ' ') continue;
        for (int r = 0; r < 16; ++r)
            for (int col = 0; col < 8; ++col)
                ASSERT_EQ(fontBit(c, r, col), (raw[c * 16 + r] & (0x80 >> col)) != 0)
                    << c << " " << r << " " << col;
    }
}

// A known shape: "A" has its apex at row 2, column 3, and a full bar at row 7.
TEST(Text, GlyphAHasItsShape) {
    EXPECT_TRUE(fontBit('A', 2, 3));
    EXPECT_FALSE(fontBit('A', 2, 2));
    for (int col = 0; col < 7; ++col) EXPECT_TRUE(fontBit('A', 7, col));
    EXPECT_FALSE(fontBit('A', 7, 7));
}

}  // namespace
}  // namespace quorlane
