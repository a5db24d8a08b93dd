#include "edit/pipe_mesh.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "core/kernels.h"

namespace quorlane {

namespace {

Vector3 scaled(const Vector3& v, float s) {
    return {v.x * s, v.y * s, v.z * s};
}
Vector3 added(const Vector3& a, const Vector3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
float dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
bool isZero(const Vector3& v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

Vector3 unitOrZero(Vector3 v) {
    normaliseVector3FastOrZero(v);
    return v;
}

// Curve point i; past the end, the last step of the curve continued.
Vector3 curvePoint(const Vector3* curve, std::uint32_t count, std::uint32_t i) {
    if (i < count) return curve[i];
    const Vector3 last = curve[count - 1];
    const Vector3 step = subtractVector3(last, curve[count - 2]);
    return added(last, scaled(step, static_cast<float>(i - count + 1)));
}

// A unit vector perpendicular to the unit vector d: d crossed with the axis it leans on least.
Vector3 perpendicularTo(const Vector3& d) {
    const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    const Vector3 axis = ax <= ay && ax <= az ? Vector3{1, 0, 0}
                         : ay <= az           ? Vector3{0, 1, 0}
                                              : Vector3{0, 0, 1};
    return unitOrZero(crossVector3(d, axis));
}

// The directions of one ring, carried from ring to ring for the steps that give none.
struct RingFrame {
    Vector3 d2, b;
    bool have = false;
};

// d2 and b of ring k: from the two steps after p[k] where they exist, else as kept.
void nextFrame(RingFrame& frame, const Vector3& p0, const Vector3& p1, const Vector3& p2) {
    const Vector3 d1 = unitOrZero(subtractVector3(p1, p0));
    Vector3 d2 = unitOrZero(subtractVector3(p2, p1));
    if (isZero(d2)) d2 = frame.have ? frame.d2 : (isZero(d1) ? Vector3{0, 0, 1} : d1);
    Vector3 b = unitOrZero(crossVector3(d1, d2));
    if (isZero(b) && frame.have) {
        // The previous b, carried into this ring's plane.
        b = unitOrZero(subtractVector3(frame.b, scaled(d2, dot(frame.b, d2))));
    }
    if (isZero(b)) b = perpendicularTo(d2);
    frame = {d2, b, true};
}

}  // namespace

Mat3 axisRotation(const Vector3& a, float s, float c) {
    const float t = 1.0f - c;
    Mat3 m;
    m.m[0][0] = c + t * a.x * a.x;
    m.m[0][1] = t * a.x * a.y + s * a.z;
    m.m[0][2] = t * a.x * a.z - s * a.y;
    m.m[1][0] = t * a.x * a.y - s * a.z;
    m.m[1][1] = c + t * a.y * a.y;
    m.m[1][2] = t * a.y * a.z + s * a.x;
    m.m[2][0] = t * a.x * a.z + s * a.y;
    m.m[2][1] = t * a.y * a.z - s * a.x;
    m.m[2][2] = c + t * a.z * a.z;
    return m;
}

std::uint32_t pipeRingCount(LpBezBspOption kind, int n, int quality) {
    const int segments = kind == kPathBezier ? n - 1 : 3 * n - 2;
    return segments > 0 && quality > 0 ? static_cast<std::uint32_t>(segments * quality) : 0;
}

namespace {

// The counts in 64 bits, so that a room test never compares a wrapped product.
struct WideCounts {
    std::uint64_t faces, vertices;
};
WideCounts wideCounts(std::uint32_t rings, std::uint32_t ringSize) {
    return {rings >= 2 ? 2 * std::uint64_t{ringSize} * (rings - 2) : 0,
            std::uint64_t{rings} * ringSize};
}

}  // namespace

PipeCounts pipeMeshCounts(std::uint32_t rings, std::uint32_t ringSize) {
    const WideCounts wide = wideCounts(rings, ringSize);
    return {static_cast<std::uint32_t>(wide.faces), static_cast<std::uint32_t>(wide.vertices)};
}

std::optional<PipeCounts> buildPipeMesh(const Vector3* curve, std::uint32_t curveCount,
                                        std::uint32_t rings, std::uint32_t ringSize, float radius,
                                        Vector3* positions, std::uint32_t vertexRoom, Face* faces,
                                        std::uint32_t faceRoom) {
    const WideCounts wide = wideCounts(rings, ringSize);
    if (curveCount < 2 || ringSize == 0 || wide.vertices > vertexRoom || wide.faces > faceRoom) {
        return std::nullopt;
    }
    const PipeCounts counts = pipeMeshCounts(rings, ringSize);
    // The turn of vertex j: 90 - j x 360 / R degrees, given as the sine and cosine of
    // j x 360 / R passed in each other's place.
    std::vector<std::pair<float, float>> turns(ringSize);
    for (std::uint32_t j = 0; j < ringSize; ++j) {
        const long double angle = 2.0L * std::numbers::pi_v<long double> * j / ringSize;
        turns[j] = {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
    }
    RingFrame frame;
    for (std::uint32_t k = 0; k < rings; ++k) {
        const Vector3 p = curvePoint(curve, curveCount, k);
        nextFrame(frame, p, curvePoint(curve, curveCount, k + 1),
                  curvePoint(curve, curveCount, k + 2));
        const Vector3 e = scaled(frame.b, radius);
        for (std::uint32_t j = 0; j < ringSize; ++j) {
            const Mat3 turn = axisRotation(frame.d2, turns[j].first, turns[j].second);
            Vector3 v;
            transformVector3Array(turn, &e, &v, 1);
            positions[k * ringSize + j] = added(p, v);
        }
    }
    Face* f = faces;
    for (std::uint32_t k = 0; k + 2 < rings; ++k) {
        const std::uint32_t a = k * ringSize, r = ringSize;
        for (std::uint32_t j = 0; j + 1 < r; ++j) {
            *f++ = {{a + j, a + j + 1, a + j + r}};
            *f++ = {{a + j + r + 1, a + j + r, a + j + 1}};
        }
        *f++ = {{a + r - 1, a + r, a + 2 * r - 1}};
        *f++ = {{a, a + r, a + r - 1}};
    }
    return counts;
}

}  // namespace quorlane
