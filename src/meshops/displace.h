// Displacement: every vertex moves along its vertex normal by the brightness of the texel
// under its texture coordinates, amount = (byte 0 + byte 1 + byte 2) / divisor in single
// precision, except where the texel's colour (low 24 bits) is the key colour and, with "posi",
// where the view-space normal of the last frame does not have the sign bit of its z set
// (a z of -0 counts as facing the viewer).
//
// Reads positions, vertexNormals, texCoords, viewVertexNormals, vertexCount and the 512 x 512
// texture; rewrites positions only. The texel is the one at row v and column u (u and v taken
// as unsigned 16-bit), index v x 512 + u; an index of 262144 or more, which lies past the map
// (v = 512 from the planar mappings, for one), reads the map's last texel.
// Shows "Making displacement .." while it runs.
#pragma once

#include <cstdint>

#include "model/feedback.h"
#include "model/mesh.h"
#include "model/settings.h"

namespace quorlane {

// The settings of "set t. col" and "dsp factor", taken when those buttons fire.
struct DisplacementSettings {
    std::uint32_t keyColour = 0x00FFFFFF;
    float divisor = 5800.0f;  // until "dsp factor" first fires
};

// The key colour for a "set t. col" option ("whit" 0, "blck" 1).
std::uint32_t displacementKeyColour(std::uint8_t option);
// The divisor for a "dsp factor" option (0 to 3 for "1" to "4").
float displacementDivisor(std::uint8_t option);

void displaceVertices(Mesh& mesh, const std::uint32_t* texture,
                      const DisplacementSettings& settings, bool frontOnly, Feedback& feedback);

}  // namespace quorlane
