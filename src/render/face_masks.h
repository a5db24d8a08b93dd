// Which band task draws which face, decided once per frame instead of once per task.
//
// Without masks every band worker walks all faces, reading each face's corners and view normal
// to test culling and its band; with four workers each face is read four times. The mask pass
// reads them once (in shares on the workers) and writes one byte per face whose bit k is set
// when task k would draw the face: culling lets it through and it passes task k's band test.
// In the quadrant layout bit 4 + k (the task's reach bit) is set besides when the face, culled
// or not, can reach a pixel of quadrant k (reachesQuadrant): the transparent modes walk those
// faces in their pre-passes, they, fur and depth peeling the faces of both bits in their main
// passes. A worker then
// walks the bytes and touches only its own faces. The tests are the rasterisers' own or
// weaker (the rasterisers apply theirs again), and faces stay in storage order, so the masks
// change no pixel.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "model/buffer.h"
#include "model/mesh.h"
#include "raster/raster.h"
#include "render/band_task.h"
#include "render/frame_values.h"
#include "render/shading_modes.h"

namespace quorlane {

// The band test of the band routines (a corner counts when lo < y <= hi) together with the
// test that some row of the triangle lies in the rows the task draws (the lowest corner row
// below rowHi, the highest above rowLo). Written without branches: whether a face belongs to
// a band is as good as random at its edges.
inline bool rowsTouchBand(int y0, int y1, int y2, const RenderBand& band) {
    auto inBand = [&](int y) { return (band.triangleRowLo() < y) & (y <= band.triangleRowHi()); };
    return (inBand(y0) | inBand(y1) | inBand(y2)) & band.meetsDrawnRows(y0, y1, y2);
}

inline bool touchesBand(const ScreenPoint* p, const Face& face, const RenderBand& band) {
    return rowsTouchBand(p[face.v[0]].y, p[face.v[1]].y, p[face.v[2]].y, band);
}

// The quadrant test of the per-pixel modes: a corner row in lo < y <= hi or a corner column in
// xlo < x <= xhi.
inline bool touchesQuadrant(const ScreenPoint* p, const Face& face, const RenderBand& q) {
    auto inQuadrant = [&](std::uint32_t v) {
        return (q.triangleRowLo() < p[v].y && p[v].y <= q.triangleRowHi()) ||
               (q.columnLo() < p[v].x && p[v].x <= q.columnHi());
    };
    return inQuadrant(face.v[0]) || inQuadrant(face.v[1]) || inQuadrant(face.v[2]);
}

// Whether a face can reach a pixel of the quadrant q: its corner rows enclose one of the drawn
// rows and its corner columns one of the columns. A face draws rows y(top) .. y(bottom) - 1
// and, in each, columns from its left end up to its right end, not including it, all between
// the corner columns; a face that fails this draws nothing in the quadrant, so the quadrant
// routines may leave it before its corners are made.
inline bool reachesQuadrant(const ScreenPoint* p, const Face& face, const RenderBand& q) {
    const ScreenPoint &a = p[face.v[0]], &b = p[face.v[1]], &d = p[face.v[2]];
    return q.meetsDrawnRows(a.y, b.y, d.y) & q.meetsColumns(a.x, b.x, d.x);
}

// Culling: with "culling" on a face is drawn only when the sign bit of its view normal's z is
// set.
inline bool passesCulling(bool cull, const Vector3& viewFaceNormal) {
    return !cull || std::signbit(viewFaceNormal.z);
}

// A face or an edge with a hidden corner (a vertex without a finite position) is not drawn.
inline bool hasHiddenCorner(const ScreenPoint* p, const Face& face) {
    return (p[face.v[0]].hidden | p[face.v[1]].hidden | p[face.v[2]].hidden) != 0;
}
inline bool hasHiddenEnd(const ScreenPoint* p, const Edge& edge) {
    return (p[edge.a].hidden | p[edge.b].hidden) != 0;
}

// Whether the band tasks of a row walk face masks: the worker layouts of the modes whose
// values hold the screen points the masks are made from.
inline bool walksFaceMasks(const ShadingModeRow& row) {
    return (row.layout == WorkerLayout::Halves || row.layout == WorkerLayout::Quadrants) &&
           (row.values & kScreenPoints) != 0;
}

// The mask bytes of faceCount faces: padded to whole 8-byte words.
constexpr std::size_t faceMaskBytes(std::uint32_t faceCount) {
    return (static_cast<std::size_t>(faceCount) + 7) & ~std::size_t{7};
}

// Mask bytes for faceCount faces, padded with zero bytes to whole 8-byte words. False when the
// memory is not there (the workers then test every face themselves).
bool reserveFaceMasks(Buffer<std::uint8_t>& masks, std::uint32_t faceCount);

// The reach bit of the task whose bit of the masks is taskBit (0 without masks).
inline constexpr int kReachShift = 4;
constexpr std::uint8_t reachBitOf(std::uint8_t taskBit) {
    return static_cast<std::uint8_t>(taskBit << kReachShift);
}

// Share `share` (0 .. kShareCount - 1) of the faces: the mask of each face for the bandCount
// (at most 4) bands, by the test of their layout (rowsTouchBand for BandTest::Rows,
// touchesQuadrant for BandTest::Quadrant), the four bands tested together, 0 for a face that
// culling drops; for BandTest::Quadrant with reach, the reach bits besides, whatever culling
// says. 0 for a face that has a hidden corner. The last share also clears the padding after
// the last face.
void computeFaceMasks(const Mesh& mesh, const ScreenPoint* points, bool cull,
                      const RenderBand* bands, int bandCount, BandTest test, bool reach,
                      std::uint8_t* masks, int share);

// Calls draw(f) for every face f < faceCount whose byte is left non-zero by select(word), which
// takes the masks of eight faces as one word (face base + i in byte i), in increasing order.
template <typename Select, typename Draw>
void forEachSelectedFace(const std::uint8_t* masks, std::uint32_t faceCount, Select select,
                         Draw draw) {
    for (std::uint32_t base = 0; base < faceCount; base += 8) {
        std::uint64_t word;
        std::memcpy(&word, masks + base, sizeof word);
        word = select(word);
        while (word != 0) {
            // The lowest set bit lies in the byte of the next selected face.
            draw(base + static_cast<std::uint32_t>(std::countr_zero(word)) / 8);
            word &= word - 1;
        }
    }
}

// Calls draw(f) for every face f < faceCount whose mask has `bit` set, in increasing order.
// Eight masks are tested at a time.
template <typename Draw>
void forEachMarkedFace(const std::uint8_t* masks, std::uint32_t faceCount, std::uint8_t bit,
                       Draw draw) {
    const std::uint64_t spread = 0x0101010101010101ull * bit;
    forEachSelectedFace(
        masks, faceCount, [spread](std::uint64_t word) { return word & spread; }, draw);
}

// Calls draw(f) for every face f < faceCount whose mask has both the task bit taskBit (one of
// bits 0 .. 3) and its reach bit set, in increasing order: in a quadrant, the faces with a
// corner row or column in it that can reach one of its pixels.
template <typename Draw>
void forEachMarkedReachingFace(const std::uint8_t* masks, std::uint32_t faceCount,
                               std::uint8_t taskBit, Draw draw) {
    const std::uint64_t spread = 0x0101010101010101ull * taskBit;
    // The shift brings each byte's reach bits onto its task bits (the low bits of the byte
    // above land on high bits, which the spread clears).
    forEachSelectedFace(
        masks, faceCount,
        [spread](std::uint64_t word) { return word & (word >> kReachShift) & spread; }, draw);
}

}  // namespace quorlane
