// PNG files of the program's images: headless snapshots and the window's screenshots.
#pragma once

#include <cstdint>
#include <string>

namespace quorlane {

// Writes a width x height image of 0x00RRGGBB pixels (row 0 at the top) as an 8-bit RGB PNG.
// False when the file cannot be written or the size is not positive.
bool writePng(const std::string& path, const std::uint32_t* pixels, int width, int height);

enum class NewPngResult : std::uint8_t {
    Written,
    Exists,  // a file of that name was there already; it is left as it was
    Failed,  // no file could be created, or it could not be written completely
};

// Writes the image as writePng does, but only into a file that this call creates: the file is
// created exclusively, so that an existing file (of ours or of anyone) is never replaced, even
// when another process makes it at the same moment. A file that could not be written
// completely is removed again.
NewPngResult writeNewPng(const std::string& path, const std::uint32_t* pixels, int width,
                         int height);

}  // namespace quorlane
