// The backdrop and the shadows of mode 0, "Shadow + spot light": the texture drawn over the
// whole view as two triangles at depth 5500, and the silhouette of the object cast onto it from
// the spot light along its rays onto the shadow plane. Both run after the transform and
// before the screen positions are centred, so the shadow is taken from positions relative to
// the view centre.
#pragma once

#include "core/vector.h"
#include "model/lights.h"
#include "raster/raster.h"
#include "render/frame_context.h"
#include "render/frame_values.h"

namespace quorlane {

// The depth of every backdrop corner.
inline constexpr std::int16_t kBackdropDepth = 5500;

// The shadow projection for the light ray direction u onto the plane (a, b, c, d): row k is
// plane[k] * (u.x, u.y, u.z, 1) with D = ((a u.x + b u.y) + c u.z) + d added to its element k,
// so that for a row vector q = (a v.x + b v.y + c v.z + d) u + D v in its first three
// components.
Mat4x3 shadowMatrix(const Vector3& u, const float (&plane)[4]);

// Where the shadow of the uncentred screen position v falls: u = v - spot normalised with the
// fast normalisation, q = v * shadowMatrix(u, plane) with the point kernel, and the point
// (round(q.x) + width / 2, round(q.y) + height / 2), each narrowed to 16 bits by saturation so
// that a far-flung corner stays on its own side of the view. Not cast when q is not a number.
ShadowCorner shadowCornerOf(const Vector3& v, const ShadowLight& light, int width, int height);

// The two backdrop triangles with the texture (s running down the view, t across it) on the
// rows the band draws: corners (1, 1), (w, 1), (1, h) and (w, 1), (w, h), (1, h).
void drawBackdrop(const std::uint32_t* texture, const RenderTarget& target, const RenderBand& band);

// Mode 0's pass before the screen adjustments, on the pool's workers: the shadow corners of all
// vertices in four shares; then in four parts of the view's rows the shadow mask cleared, the
// backdrop drawn and the shadow of every face (storage order, no culling) darkening the
// pixels once. Every pixel comes out as when the frame's thread draws the whole view: the
// parts share no pixel and a pixel's darkening does not depend on the order of the faces.
// Without the lights, or without the memory for the corners, only the backdrop is drawn.
void drawBackdropAndShadows(const FrameContext& context);

}  // namespace quorlane
