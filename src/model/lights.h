// The scene's lights and the two lighting maps built from them.
//
// The light table holds three LightRecords; the per-pixel modes read the same lights in float
// form (PixelLights). The LightMap holds the lit colour of a surface facing each direction,
// the EnvMap a spherical image of the lights' highlights; texel (row j, column i) stands for
// the normal direction ((i - 256) / 256, (j - 256) / 256). Both are 512 x 512 0x00RRGGBB.
// The shadow light (a plane and a spot position) belongs to the shadow mode.
#pragma once

#include <array>
#include <cstdint>

#include "core/vector.h"
#include "model/random.h"

namespace quorlane {

// Word k of a colour (0 blue, 1 green, 2 red) feeds byte k of a map texel; the fourth word
// takes no part in any colour.
using LightColourWords = std::array<std::uint16_t, 4>;

struct LightRecord {
    Vector3 direction;
    LightColourWords colour1;          // weighted by the light factor
    LightColourWords colour2;          // added unweighted
    LightColourWords colour3;          // highlight colour and scale
    std::uint16_t highlightPower = 0;  // 255: 64th power of the factor, else the 8th
};

// One light of the per-pixel modes: four 4-float vectors, the fourth float of each 0.
struct alignas(16) PixelLight {
    float direction[4];  // unit vector towards the light
    float diffuse[4];    // blue, green, red: times the light factor
    float ambient[4];    // added whatever the factor
    float specular[4];   // times a power of the factor
};

using PixelLights = std::array<PixelLight, 3>;

struct ShadowLight {
    float plane[4] = {0.5f, 0.5f, 1.0f, 0.0f};  // a, b, c, d
    Vector3 spot{-500.0f, -500.0f, -900.0f};
};

struct Lights {
    std::array<LightRecord, 3> table;
    PixelLights pixel;
    ShadowLight shadow;

    Lights();  // the initial lights, directions not yet normalised
};

// The levels of one light for a factor d in [0, 1]: per channel
// nearest(((C x d^p + A x d) + B) x C / (A + B + C)) in extended precision, ties to even,
// with A, B, C colour1, colour2, colour3 and p 8 or 64; each lies in 0 .. C. A channel whose
// three colours are all 0 gives 0.
using LightLevels = std::array<std::uint16_t, 3>;
LightLevels lightLevels(const LightRecord& light, long double d);

// The colour of one light for a factor d in [0, 1]: the low bytes of its levels (the levels
// themselves when colour3 is at most 255, as in every table the program makes).
std::array<std::uint8_t, 3> lightColour(const LightRecord& light, long double d);

// Fill the 512 x 512 maps from the light table (light_maps.cpp).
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
// levels change (light_tables.h), not once per texel and light.
void buildLightMap(const Lights& lights, std::uint32_t* lightMap);
void buildEnvMap(const Lights& lights, std::uint32_t* envMap);

// Fast normalisation of the table's directions, of the PixelLights directions and of the
// shadow plane as a four-vector.
void normaliseLightDirections(Lights& lights);
void normalisePixelLightDirections(Lights& lights);
void normaliseShadowPlane(Lights& lights);

// Three new random lights in the table, and PixelLights rebuilt from them.
void randomiseLights(Lights& lights, RandomGenerator& random);

// Reseeds the generator with `seed`, then a new spot x, y (-1000 .. 999) and plane a, b
// (0 .. 254/255); the plane is not normalised here.
void randomiseShadowLight(Lights& lights, RandomGenerator& random, std::uint16_t seed);

// The orders of the callers.
void setUpLightsAtStart(Lights& lights, std::uint32_t* lightMap, std::uint32_t* envMap);
void newRandomLights(Lights& lights, RandomGenerator& random, std::uint32_t* lightMap,
                     std::uint32_t* envMap);
// "rand. shd." seeds with the low 16 bits of the processor's time-stamp counter.
void newRandomShadowLight(Lights& lights, RandomGenerator& random, std::uint16_t seed);

}  // namespace quorlane
