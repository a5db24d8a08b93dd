// Light tables for the tests that compare the map builders and their lookup tables with the
// direct rule: the start-up lights, lights of "ran. light" drawn from the generator, and
// hand-made tables with the rule's corners (the 64th power, a channel without colour, a factor
// of exactly 1, EnvMap offsets that round at a tie, colour words above 255).
#pragma once

#include <ostream>
#include <vector>

#include "model/lights.h"
#include "model/random.h"

namespace quorlane::testing {

struct LightTableCase {
    const char* name;
    Lights (*make)();
};

inline void PrintTo(const LightTableCase& c, std::ostream* out) {
    *out << c.name;
}

inline Lights startUpLights() {
    Lights lights;
    normaliseLightDirections(lights);
    return lights;
}

// The table after `presses` presses of "ran. light" from the generator's start.
inline Lights randomLights(int presses) {
    Lights lights;
    RandomGenerator random;
    for (int i = 0; i < presses; ++i) {
        randomiseLights(lights, random);
        normaliseLightDirections(lights);
    }
    return lights;
}

// Random lights with the 64th power, and light 1 facing the map's centre texel (d = 1 there).
inline Lights sharpLights() {
    Lights lights = randomLights(3);
    for (LightRecord& light : lights.table) light.highlightPower = 255;
    lights.table[0].direction = {0, 0, -1};
    return lights;
}

// 256 x direction.x and .y of light 1 end in .5, so its EnvMap offsets round at ties (to even);
// its green channel has no colour at all; light 2 has colour words above 255, which keep their
// low byte; light 3's blue channel is 1 x 2 / 4 = 0.5 at factor 0, a tie that rounds to 0.
inline Lights cornerLights() {
    Lights lights = startUpLights();
    lights.table[0].direction = {1.0f / 512, -3.0f / 512, -1.0f};
    lights.table[0].colour1[1] = lights.table[0].colour2[1] = lights.table[0].colour3[1] = 0;
    lights.table[1].colour3 = {300, 511, 260, 0};
    lights.table[1].colour1 = {280, 40, 200, 0};
    lights.table[2].direction = {0.25f, 0.125f, -0.5f};
    lights.table[2].highlightPower = 255;
    lights.table[2].colour1[0] = lights.table[2].colour2[0] = 1;
    lights.table[2].colour3[0] = 2;
    return lights;
}

inline std::vector<LightTableCase> lightTableCases() {
    return {{"StartUp", startUpLights},
            {"RandomOnce", [] { return randomLights(1); }},
            {"RandomTwice", [] { return randomLights(2); }},
            {"Random17", [] { return randomLights(17); }},
            {"Sharp", sharpLights},
            {"Corners", cornerLights}};
}

}  // namespace quorlane::testing
