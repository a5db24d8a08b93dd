/*
 * Holds the starting lights, the rule that turns a light factor into colour levels, and the steps
 * that replace lights with random ones. The table feeds the two maps, while the pixel lights are a
 * separate float copy with their own colours. Directions must be normalised before the maps are
 * built, because the map builders read them straight from the table. The last three functions put
 * these steps in their working order, and the random ones also advance the generator they are
 * given.
 */
#include "model/lights.h"

#include <cmath>

#include "core/kernels.h"

namespace quorlane {

namespace {

LightRecord lightRecord(Vector3 direction, LightColourWords c1, LightColourWords c2,
                        LightColourWords c3) {
    LightRecord light;
    light.direction = direction;
    light.colour1 = c1;
    light.colour2 = c2;
    light.colour3 = c3;
    // Anything but 255 selects the 8th power in lightLevels.
    light.highlightPower = 5;
    return light;
}

PixelLight pixelLight(Vector3 direction, Vector3 diffuse, Vector3 ambient, Vector3 specular) {
    return {{direction.x, direction.y, direction.z, 0.0f},
            {diffuse.x, diffuse.y, diffuse.z, 0.0f},
            {ambient.x, ambient.y, ambient.z, 0.0f},
            {specular.x, specular.y, specular.z, 0.0f}};
}

std::uint8_t lowByte(int value) {
    return static_cast<std::uint8_t>(value);
}

// Works on a copy of the direction, so the table's own stays as drawn until
// normaliseLightDirections. The z is made negative or zero before normalising, and the fourth
// floats stay 0 from the initialiser.
PixelLight pixelLightFrom(const LightRecord& light) {
    PixelLight p{};
    Vector3 direction = light.direction;
    direction.z = -std::fabs(direction.z);
    normaliseVector3Fast(direction);
    p.direction[0] = direction.x;
    p.direction[1] = direction.y;
    p.direction[2] = direction.z;
    for (int k = 0; k < 3; ++k) {
        // The shift halves and drops the remainder, so 51 becomes 25; only the highlight colour
        // keeps its full value.
        p.diffuse[k] = static_cast<float>(light.colour1[k] >> 1);
        p.ambient[k] = static_cast<float>(light.colour2[k] >> 1);
        p.specular[k] = static_cast<float>(light.colour3[k]);
    }
    return p;
}

}  // namespace

// The pixel lights are given in their own right, not derived through pixelLightFrom: the first has
// diffuse 50, 49, 44 where the table has 51, 71, 11. Directions such as (-0.5, -0.5, -1) are
// longer than 1 until setUpLightsAtStart normalises them.
Lights::Lights()
    : table{lightRecord({0.0f, 0.0f, -1.0f}, {51, 71, 11, 0}, {15, 99, 17, 0}, {255, 255, 5, 0}),
            lightRecord({-0.5f, -0.5f, -1.0f}, {1, 255, 1, 0}, {1, 1, 1, 0}, {255, 255, 255, 0}),
            lightRecord({0.5f, 0.5f, -1.0f}, {13, 1, 1, 0}, {70, 30, 70, 0}, {25, 255, 255, 0})},
      pixel{pixelLight({0, 0, -1}, {50, 49, 44}, {30, 41, 30}, {255, 255, 5}),
            pixelLight({-0.5f, -0.5f, -1}, {32, 27, 17}, {1, 1, 1}, {255, 255, 255}),
            pixelLight({0.5f, 0.5f, -1}, {13, 1, 1}, {7, 3, 7}, {25, 255, 255})} {}

// For colours 51, 15 and 255 the total is 321. Factor 0 gives 15 x 255 / 321, rounded to 12;
// factor 0.5 gives 33; factor 1 gives exactly 255, as the bracket then equals the total. The order
// of operations is part of the result, since each one rounds.
LightLevels lightLevels(const LightRecord& light, long double d) {
    long double p = d * d;
    p *= p;
    p *= p;  // d^8
    if (light.highlightPower == 255) {
        p *= p;
        p *= p;
        p *= p;  // d^64
    }
    LightLevels levels{};
    for (int k = 0; k < 3; ++k) {
        const long double a = light.colour1[k], b = light.colour2[k], c = light.colour3[k];
        const long double total = a + b + c;
        // Skipping leaves the level at 0 and avoids dividing 0 by 0.
        if (total == 0.0L) continue;  // no colour in this channel
        // rint rounds in the current mode, which the program leaves at nearest, ties to even:
        // nearbyint's result, without its costly saving and restoring of the exception flags.
        const long double v = std::rint(((c * p + a * d) + b) * c / total);
        levels[k] = static_cast<std::uint16_t>(v);
    }
    return levels;
}

std::array<std::uint8_t, 3> lightColour(const LightRecord& light, long double d) {
    const LightLevels levels = lightLevels(light, d);
    return {lowByte(levels[0]), lowByte(levels[1]), lowByte(levels[2])};
}

void normaliseLightDirections(Lights& lights) {
    for (LightRecord& light : lights.table) normaliseVector3Fast(light.direction);
}

// The fourth float is 0, so the four-vector's length is that of the direction alone.
void normalisePixelLightDirections(Lights& lights) {
    for (PixelLight& light : lights.pixel) normaliseVector4Fast(light.direction);
}

void normaliseShadowPlane(Lights& lights) {
    normaliseVector4Fast(lights.shadow.plane);
}

void randomiseLights(Lights& lights, RandomGenerator& random) {
    for (LightRecord& light : lights.table) {
        // A draw of 0 gives -1 and a draw of 400 gives 0. The z below is never positive.
        light.direction.x = static_cast<float>(nextRandom(random, 0, 800) - 400) / 400.0f;
        light.direction.y = static_cast<float>(nextRandom(random, 0, 800) - 400) / 400.0f;
        light.direction.z = -static_cast<float>(nextRandom(random, 0, 1000)) / 500.0f;
        // Colour3 comes first because it bounds the draw for colour1, which in turn bounds
        // colour2. This loop also draws for the unused fourth word; leaving that out would shift
        // every later draw and change the lights a seed gives.
        for (auto& word : light.colour3) word = lowByte(nextRandom(random, 220, 255));
        for (int k = 0; k < 3; ++k) {
            light.colour1[k] =
                lowByte(nextRandom(random, 100, static_cast<std::int16_t>(light.colour3[k])));
        }
        for (int k = 0; k < 3; ++k) {
            light.colour2[k] =
                lowByte(nextRandom(random, 1, static_cast<std::int16_t>(light.colour1[k])));
        }
    }
    // The table is still unnormalised here, which is why pixelLightFrom normalises for itself.
    for (std::size_t i = 0; i < lights.table.size(); ++i) {
        lights.pixel[i] = pixelLightFrom(lights.table[i]);
    }
}

// Seeding first makes the drawn values depend on the seed alone. The spot's z and the plane's c
// and d are not drawn and keep their values.
void randomiseShadowLight(Lights& lights, RandomGenerator& random, std::uint16_t seed) {
    seedRandom(random, seed);
    lights.shadow.spot.x = static_cast<float>(nextRandom(random, -1000, 1000));
    lights.shadow.spot.y = static_cast<float>(nextRandom(random, -1000, 1000));
    lights.shadow.plane[0] = static_cast<float>(nextRandom(random, 0, 255)) / 255.0f;
    lights.shadow.plane[1] = static_cast<float>(nextRandom(random, 0, 255)) / 255.0f;
}

void setUpLightsAtStart(Lights& lights, std::uint32_t* lightMap, std::uint32_t* envMap) {
    normaliseLightDirections(lights);
    normalisePixelLightDirections(lights);
    buildEnvMap(lights, envMap);
    buildLightMap(lights, lightMap);
}

// The pixel lights need no normalising here, as randomiseLights has just rebuilt them with unit
// directions. The two maps do not depend on each other, only on the table.
void newRandomLights(Lights& lights, RandomGenerator& random, std::uint32_t* lightMap,
                     std::uint32_t* envMap) {
    randomiseLights(lights, random);
    normaliseLightDirections(lights);
    buildLightMap(lights, lightMap);
    buildEnvMap(lights, envMap);
}

void newRandomShadowLight(Lights& lights, RandomGenerator& random, std::uint16_t seed) {
    randomiseShadowLight(lights, random, seed);
    normaliseShadowPlane(lights);
}

}  // namespace quorlane
