// The status strip (progress messages) and the statistics image.
#pragma once

#include <cstdint>
#include <string>

#include "model/mesh.h"
#include "shell/text.h"

namespace quorlane {

// The status image of the progress messages, shown at client (5, 5), and the statistics image,
// shown below the panel.
inline constexpr int kStatusW = 500, kStatusH = 30;
inline constexpr int kStatsW = 400, kStatsH = 110;

// The note of the status strip: one line of the program's own, white on black, that says what
// an action did (a screenshot written). It stands beside the mode name, from client (kNoteX,
// kNoteY), for at most kNoteChars characters and never beyond the view's width.
inline constexpr int kNoteX = 10 + (36 + 2) * kGlyphW, kNoteY = 10, kNoteChars = 60;
inline constexpr int kNoteW = kNoteChars * kGlyphW, kNoteH = kGlyphH;

// The width of the note image for a view `viewWidth` pixels wide: whole characters that fit
// between kNoteX and the view's right end, at most kNoteW; 0 when none fits.
int statusNoteWidth(int viewWidth);
// Draws the note into an image of `width` x kNoteH pixels (statusNoteWidth): black, then as
// many characters of the text as fit.
void drawStatusNoteImage(std::uint32_t* note, int width, const std::string& text);

// Fills the 500 x 30 status image black and draws the text at (5, 5).
void drawStatusImage(std::uint32_t* status, const char* text);
// Draws the 400 x 110 statistics image: "Unique edges:", "Faces:", "Vertices:" and the counts.
void drawStatisticsImage(std::uint32_t* statistics, const Mesh& mesh);

}  // namespace quorlane
