// The normal overlay of "Draw norm.": short cyan lines over the finished frame, no depth test.
// "tri." draws one line per face from the centre of its screen corners along its view face
// normal, "vert" one per vertex along its view vertex normal; a unit normal in the screen
// plane gives a 30-pixel line, one towards the viewer a single pixel.
//
// A line is drawn only when the x and y of both its ends, rounded to nearest (ties to even),
// lie in 4 < value <= limit - 4 (limit the view width for x, the height for y); otherwise
// nothing of it is drawn. The lines are not clipped.
#pragma once

#include "model/mesh.h"
#include "render/frame_buffers.h"

namespace quorlane {

inline constexpr float kNormalLineLength = 30.0f;
inline constexpr std::uint32_t kNormalColour = 0x0000FFFF;

void drawFaceNormals(const Mesh& mesh, FrameBuffers& frame);
void drawVertexNormals(const Mesh& mesh, FrameBuffers& frame);

}  // namespace quorlane
