// The contract between the renderer and the rasterisers: targets, bands and the triangle and
// line routines. Nothing here knows about meshes, settings or the shell.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorlane {

// Writes value into count consecutive entries; dest is 16-byte aligned, count a multiple of 4.
void fillDwords(std::uint32_t* dest, std::size_t count, std::uint32_t value);

// One colour, no depth, into any 32-bit image of the given row length. The ends lie inside
// the image. Rows are walked top to bottom as horizontal runs.
void drawSimpleLine(int x0, int y0, int x1, int y1, std::uint32_t colour, std::uint32_t* image,
                    int stride);

}  // namespace quorlane
