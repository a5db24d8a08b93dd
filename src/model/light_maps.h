// The two lighting maps built from the light table (512 x 512 texels, row-major).
//
// LightMap, texel (row j, column i): the normal n = ((i - 256) / 256, (j - 256) / 256,
// -sqrt(|nx^2 + ny^2 - 1|)) in floats; each light with 0 < d < 1 for d = direction . n (in
// floats) gives lightColour(light, d); the texel is the maximum per channel, top byte 0.
//
// EnvMap, texel (row j, column i): each light whose offsets px = nearest((i - 256) - 256 x
// direction.x), py = nearest((j - 256) - 256 x direction.y) both lie in -256 .. 256 gives
// lightColour(light, t) for t = (256 - sqrt(px^2 + py^2)) x 1.05 / 256 limited to 0 .. 1, all in
// extended precision; the texel is the maximum per channel, top byte 0xFF.
//
// Both give exactly these texels, but evaluate the extended-precision rule only where a light's
// levels change (see level_steps.h), not once per texel and light.
#pragma once

#include <cstdint>

#include "model/lights.h"

namespace quorlane {

void buildLightMap(const Lights& lights, std::uint32_t* lightMap);
void buildEnvMap(const Lights& lights, std::uint32_t* envMap);

}  // namespace quorlane
