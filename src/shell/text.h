// Text and numbers in the program's own images: the built-in 8 x 16 font, decimal text of
// unsigned values and floats, and the 32-bit fill that clears the images.
#pragma once

#include <cstdint>

namespace quorlane {

// Draws `text` (ended by a zero byte) with its top-left corner at (x, y): ink pixels become
// `colour`, background pixels are left as they are. No clipping: callers keep text inside.
void drawText(std::uint32_t* image, int width, int x, int y, const char* text,
              std::uint32_t colour = 0x00FFFFFF);

// Decimal digits of value and a terminating zero; returns the position after the zero.
char* formatUnsigned(std::uint32_t value, char* out);

// Integer part, ".", one to six fraction digits; a set sign bit puts "-" in the byte before
// `out` (the caller leaves it free). Returns the position after the last digit; writes no zero.
char* formatFloat(float value, char* out);

// Writes value into count consecutive entries; dest is 16-byte aligned, count a multiple of 4.
void fillDwords(std::uint32_t* dest, std::size_t count, std::uint32_t value);

// The 4096-byte font table: row r of glyph c at (c / 16) * 256 + r * 16 + (15 - c % 16);
// bit 0 is the leftmost pixel, a 0 bit is ink.
extern const std::uint8_t kFontTable[4096];

}  // namespace quorlane
