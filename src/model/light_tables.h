// One light's colours in the forms the map builders look them up, made from lightLevels where
// its levels change (level_steps.h) instead of once per texel: the extended-precision rule then
// runs some ten thousand times per light and map rather than a quarter of a million, and every
// looked-up colour is still exactly lightColour's.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/lights.h"

namespace quorlane {

// Texel colours here are 0x00RRGGBB: byte k is the low byte of level k.
std::uint32_t packLevels(const LightLevels& levels);

// lightColour of one light as a function of a float factor 0 < d < 1 (the LightMap's factors).
// Each channel's level is the number of its rises at or below d above the level at the smallest
// factor; the count starts from a guess that the same rule in doubles gives (nearly always the
// level itself or one off) and walks the rises from there, so the guess never decides.
class FactorLevels {
  public:
    explicit FactorLevels(const LightRecord& light);

    // The texel colour of lightColour(light, d), for 0 < d < 1.
    std::uint32_t colour(float d) const;

    // The factors where channel k's level rises by one, in rising order (a factor appears once
    // for each level the channel gains there).
    const std::vector<float>& rises(int k) const { return channels_[k].rises; }

  private:
    struct Channel {
        double a = 0, b = 0, c = 0;
        double scale = 0;          // c / (a + b + c); 0 for a channel with no colour
        int lowest = 0;            // the level at the smallest factor
        std::vector<float> rises;  // rises[m]: the smallest factor of level lowest + 1 + m

        int level(double power, float d) const;
    };
    std::array<Channel, 3> channels_;
    bool power64_;
};

// The EnvMap's factor at the squared distance r2 (an integer, as the offsets are) from a
// highlight centre: (256 - sqrt(r2)) x 1.05 / 256 in extended precision, limited to 0 .. 1.
// It is 0 from kEnvFlatSquaredDistance on.
constexpr std::uint32_t kEnvFlatSquaredDistance = 256 * 256;
long double envFactor(std::uint32_t squaredDistance);

// The texel colour of lightColour(light, envFactor(r2)) for r2 = 0 .. kEnvFlatSquaredDistance.
std::vector<std::uint32_t> envColours(const LightRecord& light);

}  // namespace quorlane
