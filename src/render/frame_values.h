// The per-vertex and per-face values the shading modes hand to the rasterisers, computed once
// per frame from the transformed Mesh instead of once per face corner and band: a vertex
// shared by six faces is rounded and looked up once, and the band workers only gather.
// The values are exactly those of the per-corner rules, so the pixels do not change.
//
// Rules (n a view normal):
//   screen point   x, y, z rounded to nearest with ties to even, saturated to signed 16 bits
//                  (a position beyond the 16-bit range stays beyond the view); when the
//                  transform found vertices without a finite position, each vertex whose
//                  object position is not finite is hidden instead: its point is marked and
//                  put at (-32768, -32768, 32767), beyond every view, and no face or edge
//                  with a hidden corner is drawn (render/face_masks.h);
//   map coordinate round(255 n + 255), 0..510 for unit normals, clamped into 0..511 so that a
//                  normal that is not finite or not unit still names a texel of the map;
//   vertex light   the LightMap entry in row coordinate(n.y), column coordinate(n.x);
//   Gouraud vertex the screen point's x, y, z with bytes 0, 1, 2 of the vertex light as b, g, r;
//   TexEnv vertex  the screen point's x, y, z, the texture coordinates as s, t and the map
//                  coordinates of n.x and n.y as e, f;
//   face light     the entry of the mean normal m = (n0 + n1 + n2) / 3 of the face's corners in
//                  row coordinate(m.x), column coordinate(m.y) (row from x), fourth byte 0xFF.
#pragma once

#include <array>
#include <cstdint>

#include "core/share_range.h"
#include "model/buffer.h"
#include "model/mesh.h"
#include "raster/raster.h"

namespace quorlane {

struct ScreenPoint {
    std::int16_t x = 0, y = 0, z = 0;
    std::int16_t hidden = 0;  // 1: the vertex has no finite position
};

inline constexpr ScreenPoint kHiddenPoint{-32768, -32768, 32767, 1};
static_assert(sizeof(ScreenPoint) == 8);

// Where the shadow of a vertex falls on the view (mode 0, render/shadow.h); cast is false when
// the shadow point is not a number, and a face with such a corner casts no shadow.
struct ShadowCorner {
    ShadowPoint point;
    bool cast = false;
};

// Which values a mode needs.
enum FrameValueSet : std::uint8_t {
    kNoValues = 0,
    kScreenPoints = 1,
    kVertexLight = 2,
    kFaceLight = 4,
    kGouraudVertices = 8,  // needs kScreenPoints and kVertexLight in the same set
    kTexEnvVertices = 16,  // needs kScreenPoints in the same set
};

struct FrameValues {
    Buffer<ScreenPoint> points;         // per vertex
    Buffer<std::uint32_t> vertexLight;  // per vertex
    Buffer<std::uint32_t> faceLight;    // per face
    // Per vertex: the screen point with the blue, green and red of its vertex light, the
    // corner the Gouraud routine receives, so that a band worker hands over references
    // instead of assembling three corners per face. Mode 0 puts its spot-light colours here
    // (render/spot_light.h).
    Buffer<GouraudVertex> gouraudVertices;
    // Per vertex: the corner of the routines that read a texture and an environment map.
    Buffer<TexEnvVertex> texEnvVertices;
    // Per vertex, mode 0: the shadow corners, made by the shadow pass itself.
    Buffer<ShadowCorner> shadowCorners;
    // Per face (padded to whole 8-byte words): which band tasks draw it (render/face_masks.h),
    // made by the dispatch itself.
    Buffer<std::uint8_t> faceMasks;
    // Per half of the view: the row where its two workers' rows meet, kept from the last frame
    // (render/half_split.h); 0 until a frame has drawn.
    std::array<int, 2> halfSplitRows{};
    // The vertices this frame's transform found without a finite screen position. Only when
    // there are some are the positions read to tell which points are hidden.
    std::uint32_t nonFiniteVertices = 0;
    // Set by a pass of this frame that could not have the memory it needed (depth peeling's
    // fragment lists); the frame then draws no object and renderFrame says so.
    bool memoryShort = false;
    // The most bytes the fragment lists of one frame may take; a frame that needs more fails as
    // when the memory is not there.
    std::size_t fragmentByteLimit = Buffer<float>::kMaxBytes;

    // The most bytes one of the arrays may take; a mesh that needs more is short of memory as
    // if the system had refused.
    std::size_t byteLimit = Buffer<std::uint8_t>::kMaxBytes;

    // Makes room for the set (and, with faceMasks, for the face masks) for the mesh's counts;
    // the arrays only ever grow. False when the memory is not there (the frame then draws no
    // object).
    bool reserve(const Mesh& mesh, std::uint8_t set, bool faceMasks = false);
};

// Makes room for count entries; a buffer only ever grows. False when the memory is not there
// or the entries would take more than byteLimit bytes (the buffer is then as it was, or empty
// after a refused allocation).
template <typename T>
bool growTo(Buffer<T>& buffer, std::size_t count, std::size_t byteLimit = Buffer<T>::kMaxBytes) {
    return buffer.size() >= count || (count <= byteLimit / sizeof(T) && buffer.allocate(count));
}

// Nearest integer, ties to even, the way the processor converts; a value that is not finite
// or beyond the 32-bit range gives INT32_MIN.
std::int32_t roundToInt(float v);
// roundToInt saturated to signed 16 bits.
std::int16_t roundToInt16(float v);
// round(255 v + 255) clamped into 0..511.
int mapCoordinate(float v);
// The 32-bit texel in row `row` and column `column` of a 512 x 512 map.
inline std::uint32_t texelAt(const std::uint32_t* map, int row, int column) {
    return map[row * kMapSize + column];
}
// The LightMap colour of a vertex normal: row from y, column from x.
std::uint32_t vertexLightColour(const std::uint32_t* lightMap, const Vector3& n);
// The colour of a face from the mean of its corner normals: row from x, column from y,
// fourth byte 0xFF.
std::uint32_t meanNormalColour(const std::uint32_t* lightMap, const Vector3& n0, const Vector3& n1,
                               const Vector3& n2);

// The per-vertex values of the set for the vertices first <= i < end, from screenPositions and
// the view vertex normals of those vertices alone. With checkPositions the object positions
// tell which points are hidden; without, none is (right when the transform of these vertices
// put none at the stand-in, for a position that is not finite always gives a result that is
// not finite).
void computeVertexValues(const Mesh& mesh, const std::uint32_t* lightMap, std::uint8_t set,
                         FrameValues& values, bool checkPositions, std::uint32_t first,
                         std::uint32_t end);
// The per-face values of the set (the face light) for the faces first <= f < end, from the view
// vertex normals of any vertex: every vertex's must be done.
void computeFaceValues(const Mesh& mesh, const std::uint32_t* lightMap, std::uint8_t set,
                       FrameValues& values, std::uint32_t first, std::uint32_t end);
// Fills share `share` (0 .. kShareCount - 1, core/share_range.h) of the set's arrays: the
// vertex values of the share's vertices (positions checked when nonFiniteVertices > 0) and the
// face values of its faces.
void computeFrameValues(const Mesh& mesh, const std::uint32_t* lightMap, std::uint8_t set,
                        FrameValues& values, int share);

}  // namespace quorlane
