// The heart and the tetrahedron as current objects, and the teaset Bezier data sets.
#include "model/builtin_objects.h"

namespace quorlane {

namespace {

// The coordinates are whole numbers from -150 to 380, so 16 bits hold them, and they must be
// signed. The conversion to float on loading is exact.
struct Point16x3 {
    std::int16_t x, y, z;
};
struct Face16 {
    std::uint16_t a, b, c;
};

// The heart: outline at z = 0 (0..11) and z = 20 (26..37) with centre points 12, 13 and
// 38, 39; a cross standing on it (14..25 and 40..51); a ring around it (52..75).
constexpr Point16x3 kHeartVertices[76] = {
    {125, 175, 0},   {175, 175, 0},    {212, 212, 0},    {250, 175, 0},     // 0
    {300, 175, 0},   {325, 200, 0},    {325, 250, 0},    {300, 300, 0},     // 4
    {212, 350, 0},   {125, 300, 0},    {100, 250, 0},    {100, 200, 0},     // 8
    {175, 250, -20}, {250, 250, -20},  {175, 125, 0},    {200, 125, 0},     // 12
    {200, 100, 0},   {225, 100, 0},    {225, 125, 0},    {250, 125, 0},     // 16
    {250, 150, 0},   {225, 150, 0},    {225, 200, 0},    {200, 200, 0},     // 20
    {200, 150, 0},   {175, 150, 0},    {125, 175, 20},   {175, 175, 20},    // 24
    {212, 212, 20},  {250, 175, 20},   {300, 175, 20},   {325, 200, 20},    // 28
    {325, 250, 20},  {300, 300, 20},   {212, 350, 20},   {125, 300, 20},    // 32
    {100, 250, 20},  {100, 200, 20},   {175, 250, 40},   {250, 250, 40},    // 36
    {175, 125, 20},  {200, 125, 20},   {200, 100, 20},   {225, 100, 20},    // 40
    {225, 125, 20},  {250, 125, 20},   {250, 150, 20},   {225, 150, 20},    // 44
    {225, 200, 20},  {200, 200, 20},   {200, 150, 20},   {175, 150, 20},    // 48
    {50, 250, -25},  {50, 250, 25},    {100, 250, 75},   {175, 250, 100},   // 52
    {275, 250, 100}, {350, 250, 75},   {380, 250, 25},   {380, 250, -25},   // 56
    {350, 250, -75}, {275, 250, -100}, {175, 250, -100}, {100, 250, -75},   // 60
    {50, 265, -25},  {100, 265, 75},   {275, 265, 100},  {380, 265, 25},    // 64
    {350, 265, -75}, {175, 265, -100}, {50, 250, -50},   {75, 260, 103},    // 68
    {275, 240, 150}, {365, 250, 25},   {350, 260, -41},  {150, 240, -125},  // 72
};

// Corners are 0-based numbers into kHeartVertices; the loader does not check them, so none may
// exceed 75. The number after each row is that of its first face. Points n and n + 26 face each
// other across the thickness of the heart and the cross, and a wall between them takes two
// triangles: {0, 1, 26} and {1, 27, 26} close the one along edge 0-1.
constexpr Face16 kHeartFaces[112] = {
    {1, 0, 12},   {2, 1, 12},   {9, 8, 12},   {10, 9, 12},  {11, 10, 12},  // 0
    {0, 11, 12},  {12, 13, 2},  {13, 12, 8},  {3, 2, 13},   {4, 3, 13},    // 5
    {5, 4, 13},   {6, 5, 13},   {7, 6, 13},   {8, 7, 13},   {22, 21, 23},  // 10
    {24, 23, 21}, {25, 24, 14}, {14, 24, 15}, {24, 18, 15}, {18, 24, 21},  // 15
    {21, 20, 18}, {19, 18, 20}, {16, 15, 18}, {17, 16, 18}, {26, 27, 38},  // 20
    {27, 28, 38}, {34, 35, 38}, {35, 36, 38}, {36, 37, 38}, {37, 26, 38},  // 25
    {38, 39, 34}, {28, 29, 39}, {29, 30, 39}, {30, 31, 39}, {31, 32, 39},  // 30
    {32, 33, 39}, {33, 34, 39}, {39, 38, 28}, {47, 48, 49}, {49, 50, 47},  // 35
    {50, 51, 40}, {50, 40, 41}, {50, 41, 44}, {41, 42, 44}, {42, 43, 44},  // 40
    {44, 47, 50}, {46, 47, 44}, {44, 45, 46}, {0, 1, 26},   {1, 27, 26},   // 45
    {1, 2, 27},   {28, 27, 2},  {2, 3, 28},   {29, 28, 3},  {3, 4, 29},    // 50
    {30, 29, 4},  {4, 5, 30},   {31, 30, 5},  {5, 6, 31},   {32, 31, 6},   // 55
    {6, 7, 32},   {33, 32, 7},  {7, 8, 33},   {34, 33, 8},  {8, 9, 34},    // 60
    {35, 34, 9},  {9, 10, 35},  {36, 35, 10}, {10, 11, 36}, {37, 36, 11},  // 65
    {11, 0, 37},  {26, 37, 0},  {14, 15, 40}, {41, 40, 15}, {15, 16, 41},  // 70
    {42, 41, 16}, {16, 17, 42}, {43, 42, 17}, {17, 18, 43}, {44, 43, 18},  // 75
    {18, 19, 44}, {45, 44, 19}, {19, 20, 45}, {46, 45, 20}, {20, 21, 46},  // 80
    {47, 46, 21}, {21, 22, 47}, {48, 47, 22}, {23, 24, 49}, {50, 49, 24},  // 85
    {24, 25, 50}, {51, 50, 25}, {25, 14, 51}, {14, 40, 51}, {52, 53, 64},  // 90
    {53, 54, 65}, {54, 55, 65}, {55, 56, 66}, {56, 57, 66}, {57, 58, 67},  // 95
    {58, 59, 67}, {59, 60, 68}, {60, 61, 68}, {61, 62, 69}, {62, 63, 69},  // 100
    {63, 64, 52}, {52, 64, 70}, {54, 65, 71}, {56, 66, 72}, {58, 67, 73},  // 105
    {68, 60, 74}, {69, 62, 75},                                            // 110
};

// These are loaded as they stand, with no scaling to the heart's size: this object spans 2 units,
// the heart several hundred.
constexpr Vector3 kTetraVertices[4] = {
    {-1.0f, -1.0f, 1.0f}, {1.0f, -1.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, -1.0f, -1.0f}};
// Each edge is used by two faces in opposite directions, such as 0-1 in the first face and 1-0 in
// the last, so all four turn the same way, counterclockwise seen from outside. Reordering the
// corners of a single face would break this.
constexpr Face16 kTetraFaces[4] = {{0, 1, 2}, {2, 3, 0}, {2, 1, 3}, {1, 0, 3}};

// Makes room (replacing the object only when an array is too small), writes the positions that
// `position` gives, copies the faces widened to 32 bits and sets the counts.
template <std::size_t V, std::size_t F, typename Convert>
bool loadBuiltin(Mesh& mesh, const Face16 (&faces)[F], Feedback& feedback, Convert position) {
    constexpr auto v = static_cast<std::uint32_t>(V), f = static_cast<std::uint32_t>(F);
    // Allocation is tried only when room is lacking, and a failure returns before anything is
    // written below. Arrays with enough room are reused: loading the tetrahedron over the heart
    // then overwrites positions 0 to 3 and leaves the rest of the old points in place, outside the
    // new count.
    if (!meshHasRoomFor(mesh, v, f) && !allocateMesh(mesh, v, f, false, feedback)) return false;
    for (std::size_t i = 0; i < V; ++i) mesh.positions[i] = position(i);
    for (std::size_t i = 0; i < F; ++i) mesh.faces[i] = Face{{faces[i].a, faces[i].b, faces[i].c}};
    // Only positions, faces and these two counts are written here; normals and edges are not
    // computed, so they have to be rebuilt for the new object before they are used.
    mesh.vertexCount = v;
    mesh.faceCount = f;
    return true;
}

}  // namespace

bool loadHeart(Mesh& mesh, Feedback& feedback) {
    // The face count is deduced from the array, but the vertex count cannot be, since positions
    // arrive through a callable. The 76 must therefore match kHeartVertices: it bounds i, and a
    // larger value would read past the table.
    return loadBuiltin<76>(mesh, kHeartFaces, feedback, [](std::size_t i) {
        const Point16x3& p = kHeartVertices[i];
        return Vector3{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
    });
}

bool loadTetrahedron(Mesh& mesh, Feedback& feedback) {
    // The 4 is tied to the size of kTetraVertices in the same way; the entries are floats already
    // and need no conversion.
    return loadBuiltin<4>(mesh, kTetraFaces, feedback,
                          [](std::size_t i) { return kTetraVertices[i]; });
}

void makePatchIndicesZeroBased(TeasetData& teaset) {
    // The list holds pointers because a braced list of the sets themselves would hold copies, and
    // the caller's numbers would stay unchanged.
    for (BezierDataSet* set : {&teaset.pot, &teaset.cup, &teaset.spoon}) {
        // This must run exactly once for each loaded teaset, as nothing records that it has been
        // done. The first run turns 1 into 0; a second would wrap that 0 to 65535, far beyond the
        // control points.
        for (std::uint16_t& n : set->patches) n = static_cast<std::uint16_t>(n - 1);
    }
}

}  // namespace quorlane
