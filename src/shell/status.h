// The status strip (progress messages) and the statistics image.
#pragma once

#include <cstdint>

#include "model/mesh.h"

namespace quorlane {

// The status image of the progress messages, shown at client (5, 5), and the statistics image,
// shown below the panel.
inline constexpr int kStatusW = 500, kStatusH = 30;
inline constexpr int kStatsW = 400, kStatsH = 110;

// Fills the 500 x 30 status image black and draws the text at (5, 5).
void drawStatusImage(std::uint32_t* status, const char* text);
// Draws the 400 x 110 statistics image: "Unique edges:", "Faces:", "Vertices:" and the counts.
void drawStatisticsImage(std::uint32_t* statistics, const Mesh& mesh);

}  // namespace quorlane
