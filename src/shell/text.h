// Text in the program's own images, drawn with the built-in 8 x 16 font.
// (Number texts are in model/number_format.h, the 32-bit fill in raster/raster.h.)
#pragma once

#include <cstdint>

namespace quorlane {

// The size of one glyph of the font, in pixels.
inline constexpr int kGlyphW = 8, kGlyphH = 16;

// Draws `text` (ended by a zero byte) with its top-left corner at (x, y): ink pixels become
// `colour`, background pixels are left as they are. No clipping: callers keep text inside.
void drawText(std::uint32_t* image, int width, int x, int y, const char* text,
              std::uint32_t colour = 0x00FFFFFF);

// The 4096-byte font table: row r of glyph c at (c / 16) * 256 + r * 16 + (15 - c % 16);
// bit 0 is the leftmost pixel, a 0 bit is ink.
extern const std::uint8_t kFontTable[4096];

}  // namespace quorlane
