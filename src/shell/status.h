// The status strip (progress messages) and the statistics image.
#pragma once

#include <cstdint>

#include "model/mesh.h"

namespace quorlane {

// Fills the 500 x 30 status image black and draws the text at (5, 5).
void drawStatusImage(std::uint32_t* status, const char* text);
// Draws the 400 x 110 statistics image: "Unique edges:", "Faces:", "Vertices:" and the counts.
void drawStatisticsImage(std::uint32_t* statistics, const Mesh& mesh);

}  // namespace quorlane
