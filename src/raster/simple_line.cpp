// One-colour lines without depth, walked row by row as horizontal runs.
#include <cstddef>
#include <utility>

#include "raster/line_rows.h"
#include "raster/raster.h"

namespace quorlane {

void drawSimpleLine(int x0, int y0, int x1, int y1, std::uint32_t colour, std::uint32_t* image,
                    int stride) {
    if (y1 < y0) {  // walk from the top end
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    lines::walkLineRows(x0, y0, x1, y1, [&](int y, int first, int end) {
        std::uint32_t* row = image + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = first; x < end; ++x) row[x] = colour;
    });
}

}  // namespace quorlane
