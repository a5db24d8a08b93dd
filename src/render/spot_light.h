// The spot light of mode 0, "Shadow + spot light": each vertex is lit by the point light that
// casts the shadows, with the colours of light 1 of the light table, and the object is drawn
// with the Gouraud routine from those vertex colours.
#pragma once

#include "core/vector.h"
#include "model/lights.h"
#include "render/frame_context.h"

namespace quorlane {

struct SpotColour {
    int red = 0, green = 0, blue = 0;  // 0..255
};

// The colour at the centred screen position p with view normal n: l = spot - p normalised with
// the fast normalisation, dd = max(0, (n.x l.x + n.y l.y) + n.z l.z) (0 where that is not a
// number), sp = dd^32 by five squarings, and for the triple elements k = 0, 1, 2
// min(255, (colour3[k] sp + colour1[k]) + colour2[k] dd) in single precision, rounded to
// nearest: colour1 unweighted and colour2 by the diffuse term, the opposite of the light map.
// Element 0 is the green channel, element 1 the red one, element 2 the blue one.
SpotColour spotLightColour(const Vector3& p, const Vector3& n, const LightRecord& light,
                           const Vector3& spot);

// Mode 0's set-up pass, after the centring: for every vertex, on the pool's workers, the
// Gouraud corner (the screen point of render/frame_values.h) with the spot-light colour of
// light 1 of the table, into the frame's Gouraud corners. Without the lights, or without the
// memory for the corners, the corners are left empty and mode 0 draws no object.
void computeSpotVertices(const FrameContext& context);

}  // namespace quorlane
