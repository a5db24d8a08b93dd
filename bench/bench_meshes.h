// What the mesh benchmarks share: a feedback that shows nothing and the generated closed tori
// and spheres of a given face count.
#pragma once

#include <cmath>
#include <cstdint>

#include "model/feedback.h"
#include "model/mesh.h"

namespace quorlane {

// Builds closed test meshes whose size follows from a ring and a segment count, with a feedback
// whose calls do nothing. Both generators size the mesh first, then store vertices row by row, so
// vertex s of ring r has index r * segments + s, and the faces are written through a running index
// that ends at the allocated face count.
class SilentFeedback : public Feedback {
  public:
    void showMessage(const char*) override {}
    void showStatus(const char*) override {}
    void clearStatusStrip() override {}
};

// rings x segments quads of two triangles each.
inline void makeTorus(Mesh& mesh, std::uint32_t rings, std::uint32_t segments) {
    SilentFeedback feedback;
    allocateMesh(mesh, rings * segments, 2 * rings * segments, false, feedback);
    std::uint32_t f = 0;
    for (std::uint32_t r = 0; r < rings; ++r) {
        for (std::uint32_t s = 0; s < segments; ++s) {
            // The product is a double before the division, so the integer counts don't truncate
            // the angle.
            const double a = 6.283185307179586 * r / rings, b = 6.283185307179586 * s / segments;
            // Distance from the z axis: the tube of radius 0.7 around a circle of radius 2 spans
            // 1.3 to 2.7.
            const double radius = 2.0 + 0.7 * std::cos(b);
            mesh.positions[r * segments + s] = {static_cast<float>(radius * std::cos(a)),
                                                static_cast<float>(radius * std::sin(a)),
                                                static_cast<float>(0.7 * std::sin(b))};
            // The last ring and segment wrap to index 0, which closes the surface without
            // duplicate seam vertices.
            const std::uint32_t r1 = (r + 1) % rings, s1 = (s + 1) % segments;
            const std::uint32_t v00 = r * segments + s, v01 = r * segments + s1;
            const std::uint32_t v10 = r1 * segments + s, v11 = r1 * segments + s1;
            // Wound counter-clockwise seen from outside. The indices may name vertices that a
            // later pass fills in.
            mesh.faces[f++] = {{v00, v10, v11}};
            mesh.faces[f++] = {{v00, v11, v01}};
        }
    }
}

// Rings and segments of a torus with about `faces` faces.
inline void torusSize(std::int64_t faces, std::uint32_t& rings, std::uint32_t& segments) {
    segments = faces >= 1000000 ? 500 : faces >= 100000 ? 200 : 50;
    // Rounds down: 100000 faces give 200 segments and 250 rings, but fewer than 100 faces give no
    // rings.
    rings = static_cast<std::uint32_t>(faces / (2 * segments));
}

// A unit sphere of rings x (2 rings) quads, two triangles each (4 rings^2 faces).
inline void makeSphere(Mesh& mesh, std::uint32_t rings) {
    const std::uint32_t segments = 2 * rings;
    SilentFeedback feedback;
    allocateMesh(mesh, (rings + 1) * segments, 2 * rings * segments, false, feedback);
    // One row more than the rings, for both poles: 50 rings make 51 rows of 100 vertices.
    for (std::uint32_t r = 0; r <= rings; ++r) {
        const double polar = 3.141592653589793 * r / rings;
        for (std::uint32_t s = 0; s < segments; ++s) {
            const double azimuth = 6.283185307179586 * s / segments;
            mesh.positions[r * segments + s] = {
                static_cast<float>(std::sin(polar) * std::cos(azimuth)),
                static_cast<float>(std::cos(polar)),
                static_cast<float>(std::sin(polar) * std::sin(azimuth))};
        }
    }
    std::uint32_t f = 0;
    for (std::uint32_t r = 0; r < rings; ++r) {
        for (std::uint32_t s = 0; s < segments; ++s) {
            const std::uint32_t s1 = (s + 1) % segments;
            // Only the segment wraps; row r + 1 exists up to the last pole. A pole's row lies on
            // one point, so one triangle of each quad there has practically no area.
            const std::uint32_t v00 = r * segments + s, v01 = r * segments + s1;
            const std::uint32_t v10 = (r + 1) * segments + s, v11 = (r + 1) * segments + s1;
            mesh.faces[f++] = {{v00, v10, v11}};
            mesh.faces[f++] = {{v00, v11, v01}};
        }
    }
}

}  // namespace quorlane
