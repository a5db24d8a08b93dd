/*
 * Moves vertices by the brightness of a texel and turns button options into the key colour and
 * divisor that steer this. Since displaceVertices adds to the present positions and leaves the
 * normals alone, a second call with the same inputs displaces further along the same directions.
 */
#include "meshops/displace.h"

#include <cmath>

namespace quorlane {

namespace {

constexpr std::uint32_t kLastTexel = 512 * 512 - 1;

}  // namespace

std::uint32_t displacementKeyColour(std::uint8_t option) {
    return option == 0 ? 0x00FFFFFFu : 0x00000000u;
}

float displacementDivisor(std::uint8_t option) {
    constexpr float kDivisors[4] = {6800.0f, 13000.0f, 30000.0f, 60000.0f};
    return kDivisors[option < 4 ? option : 3];
}

void displaceVertices(Mesh& mesh, const std::uint32_t* texture,
                      const DisplacementSettings& settings, bool frontOnly, Feedback& feedback) {
    feedback.showStatus("Making displacement ..");
    for (std::uint32_t v = 0; v < mesh.vertexCount; ++v) {
        const TexCoord t = mesh.texCoords[v];
        // u is not limited by itself: u = 512 at v = 0 reads the first texel of row 1.
        const std::uint32_t index =
            std::uint32_t{static_cast<std::uint16_t>(t.v)} * 512 + static_cast<std::uint16_t>(t.u);
        const std::uint32_t texel = texture[index < kLastTexel ? index : kLastTexel];
        if ((texel & 0x00FFFFFFu) == settings.keyColour) continue;
        if (frontOnly && !std::signbit(mesh.viewVertexNormals[v].z)) continue;
        const int sum =
            static_cast<int>((texel & 0xFF) + ((texel >> 8) & 0xFF) + ((texel >> 16) & 0xFF));
        // A texel of 0x808080 sums to 384, which a divisor of 6800 turns into about 0.056.
        const float amount = static_cast<float>(sum) / settings.divisor;
        const Vector3& n = mesh.vertexNormals[v];
        Vector3& p = mesh.positions[v];
        p = {p.x + n.x * amount, p.y + n.y * amount, p.z + n.z * amount};
    }
    feedback.clearStatusStrip();
}

}  // namespace quorlane
