// Reading the program's PNG files back in the tests, with libpng's simplified reader.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quorlane::testing {

struct ReadImage {
    png_uint_32 width = 0, height = 0;
    int colourType = -1, bitDepth = 0;  // colourType 1 for colour, 0 for grey
    std::vector<png_byte> rgb;          // 3 bytes a pixel; empty when the file cannot be read

    // The pixels as 0x00RRGGBB, row 0 at the top.
    std::vector<std::uint32_t> pixels() const {
        std::vector<std::uint32_t> out(rgb.size() / 3);
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] = (std::uint32_t{rgb[3 * i]} << 16) | (std::uint32_t{rgb[3 * i + 1]} << 8) |
                     rgb[3 * i + 2];
        }
        return out;
    }
};

inline ReadImage readPng(const std::string& path) {
    ReadImage image;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
    image.width = png.width;
    image.height = png.height;
    image.colourType = (png.format & PNG_FORMAT_FLAG_COLOR) ? 1 : 0;
    image.bitDepth = (png.format & PNG_FORMAT_FLAG_LINEAR) ? 16 : 8;
    png.format = PNG_FORMAT_RGB;
    image.rgb.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) image.rgb.clear();
    return image;
}

}  // namespace quorlane::testing
