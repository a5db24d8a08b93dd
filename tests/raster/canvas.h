// A small colour image with its depth buffer for the rasteriser tests, and pictures of what
// was drawn ('#' where a pixel differs from the background).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "raster/raster.h"

namespace quorlane::testing {

template <typename Depth>
struct Canvas {
    Canvas(int width, int height, std::uint32_t background, Depth clear)
        : w(width),
          h(height),
          background(background),
          pixels(static_cast<std::size_t>(width) * height, background),
          depth(static_cast<std::size_t>(width) * height, clear) {}

    RasterTarget<Depth> target() { return {pixels.data(), depth.data(), w, h}; }
    std::uint32_t& pixel(int x, int y) { return pixels[static_cast<std::size_t>(y) * w + x]; }
    Depth& depthAt(int x, int y) { return depth[static_cast<std::size_t>(y) * w + x]; }

    // One string per row, '#' for pixels that are no longer the background.
    std::vector<std::string> picture() const {
        std::vector<std::string> rows;
        for (int y = 0; y < h; ++y) {
            std::string row;
            for (int x = 0; x < w; ++x) {
                row += pixels[static_cast<std::size_t>(y) * w + x] == background ? '.' : '#';
            }
            rows.push_back(row);
        }
        return rows;
    }
    // The rows holding at least one drawn pixel.
    std::vector<int> drawnRows() const {
        std::vector<int> rows;
        const std::vector<std::string> p = picture();
        for (int y = 0; y < h; ++y) {
            if (p[y].find('#') != std::string::npos) rows.push_back(y);
        }
        return rows;
    }

    int w, h;
    std::uint32_t background;
    std::vector<std::uint32_t> pixels;
    std::vector<Depth> depth;
};

using FixedCanvas = Canvas<std::int32_t>;
using FloatCanvas = Canvas<float>;

inline FixedCanvas fixedCanvas(int w, int h) {
    return FixedCanvas(w, h, 0, kFixedDepthClear);
}
inline FloatCanvas floatCanvas(int w, int h) {
    return FloatCanvas(w, h, 0, kFloatDepthClear);
}

// Rows first .. last inclusive.
inline std::vector<int> rowRange(int first, int last) {
    std::vector<int> rows;
    for (int y = first; y <= last; ++y) rows.push_back(y);
    return rows;
}

}  // namespace quorlane::testing
