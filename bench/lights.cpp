// The lighting maps: the LightMap and the EnvMap for the start-up lights and for lights of
// "ran. light", what start-up and "ran. light" do to the lights and maps as a whole, and the
// direct per-texel extended-precision builds for comparison. One thread.
#include "model/lights.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "../tests/support/direct_light_maps.h"
#include "model/maps.h"
#include "model/random.h"

namespace quorlane {
namespace {

// Argument 0: the start-up lights; n > 0: the lights after n presses of "ran. light".
Lights lightsFor(std::int64_t presses) {
    Lights lights;
    RandomGenerator random;
    normaliseLightDirections(lights);
    for (std::int64_t i = 0; i < presses; ++i) {
        randomiseLights(lights, random);
        normaliseLightDirections(lights);
    }
    return lights;
}

// One map built with `build` from the lights of the argument.
void BM_BuildMap(benchmark::State& state, void (*build)(const Lights&, std::uint32_t*)) {
    const Lights lights = lightsFor(state.range(0));
    std::vector<std::uint32_t> map(kMapTexels);
    for (auto _ : state) {
        build(lights, map.data());
        benchmark::DoNotOptimize(map.data());
    }
}
BENCHMARK_CAPTURE(BM_BuildMap, LightMap, buildLightMap)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildMap, EnvMap, buildEnvMap)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);

// Start-up's part: normalise the directions, build the EnvMap and the LightMap.
void BM_SetUpLightsAtStart(benchmark::State& state) {
    std::vector<std::uint32_t> light(kMapTexels), env(kMapTexels);
    for (auto _ : state) {
        Lights lights;
        setUpLightsAtStart(lights, light.data(), env.data());
        benchmark::DoNotOptimize(light.data());
    }
}
BENCHMARK(BM_SetUpLightsAtStart)->Unit(benchmark::kMillisecond);

// One press of "ran. light": new lights, both maps rebuilt.
void BM_NewRandomLights(benchmark::State& state) {
    Lights lights = lightsFor(0);
    RandomGenerator random;
    std::vector<std::uint32_t> light(kMapTexels), env(kMapTexels);
    for (auto _ : state) {
        newRandomLights(lights, random, light.data(), env.data());
        benchmark::DoNotOptimize(light.data());
    }
}
BENCHMARK(BM_NewRandomLights)->Unit(benchmark::kMillisecond);

// One map built by the direct rule, texel by texel.
void BM_DirectMap(benchmark::State& state, std::vector<std::uint32_t> (*build)(const Lights&)) {
    const Lights lights = lightsFor(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(build(lights));
}
BENCHMARK_CAPTURE(BM_DirectMap, LightMap, testing::directLightMap)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DirectMap, EnvMap, testing::directEnvMap)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorlane

BENCHMARK_MAIN();
