// The glyph writer: 8 x 16 glyphs from kFontTable, ink written, background left alone.
#include "shell/text.h"

namespace quorlane {

namespace {

// The font byte of row r of glyph c.
std::uint8_t glyphRow(unsigned char c, int r) {
    return kFontTable[(c / 16) * 256 + r * 16 + (15 - c % 16)];
}

void drawGlyph(std::uint32_t* topLeft, int width, unsigned char c, std::uint32_t colour) {
    for (int r = 0; r < kGlyphH; ++r) {
        const std::uint8_t bits = glyphRow(c, r);
        std::uint32_t* row = topLeft + static_cast<std::ptrdiff_t>(r) * width;
        for (int col = 0; col < kGlyphW; ++col) {
            if ((bits & (1u << col)) == 0) row[col] = colour;  // bit 0 is the leftmost pixel
        }
    }
}

}  // namespace

void drawText(std::uint32_t* image, int width, int x, int y, const char* text,
              std::uint32_t colour) {
    std::uint32_t* at = image + static_cast<std::ptrdiff_t>(y) * width + x;
    for (; *text != '\0'; ++text, at += kGlyphW) {
        drawGlyph(at, width, static_cast<unsigned char>(*text), colour);
    }
}

}  // namespace quorlane
