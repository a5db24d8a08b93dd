// PNG files of the program's images, for headless snapshots.
#pragma once

#include <cstdint>
#include <string>

namespace quorlane {

// Writes a width x height image of 0x00RRGGBB pixels (row 0 at the top) as an 8-bit RGB PNG.
// False when the file cannot be written or the size is not positive.
bool writePng(const std::string& path, const std::uint32_t* pixels, int width, int height);

}  // namespace quorlane
