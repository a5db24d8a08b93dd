#include "render/depth_peeling.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>

#include "core/share_range.h"
#include "raster/raster.h"
#include "render/band_faces.h"
#include "render/face_masks.h"
#include "render/pixel_lights.h"

namespace quorlane {

namespace {

// Every list entry starts beyond any depth (bits 0x476A601A).
constexpr float kFarFragment = 60000.1f;

// Marks for each quadrant k, on the workers, the faces it peels: bit k for a corner row or
// column in the quadrant, reach bit 4 + k for a face that can reach one of its pixels, no
// culling, no bit for a face with a hidden corner. False (nothing marked) without the memory for
// the masks: the quadrants then test every face themselves.
bool markQuadrantFaces(const FrameContext& c) {
    if (!reserveFaceMasks(c.values.faceMasks, c.mesh.faceCount)) return false;
    std::array<RenderBand, 4> quadrants{};
    for (int k = 0; k < 4; ++k) quadrants[k] = quadrantBand(k, c.frame.w, c.frame.h);
    c.workers.run(kShareCount, [&](int share) {
        computeFaceMasks(c.mesh, c.values.points.data(), false, quadrants.data(), 4,
                         BandTest::Quadrant, true, c.values.faceMasks.data(), share);
    });
    return true;
}

// The fragment counts of every pixel. With the quadrants' faces marked, each quadrant's worker
// clears and counts its own pixels, walking the faces that can reach one of them (only those
// cover any); otherwise the view's rows are shared out and every face is tested. A pixel's
// count does not depend on the order of the faces, so both give the same counts.
void countAllFragments(const FrameContext& c, bool marked) {
    std::uint8_t* counts = c.frame.coverage.data();
    const int w = c.frame.w, h = c.frame.h;
    if (!marked) {
        std::memset(counts, 0, static_cast<std::size_t>(w) * h);
        forEachFaceInRowShares(
            c, [&](const RenderBand& rows, const FloatDepthCorner& a, const FloatDepthCorner& b,
                   const FloatDepthCorner& d) { countFragments(a, b, d, counts, w, h, rows); });
        return;
    }
    const auto corner = depthCorner(c);
    const Face* faces = c.mesh.faces.data();
    c.workers.run(4, [&](int k) {
        const RenderBand quadrant = quadrantBand(k, w, h);
        for (int y = quadrant.drawnRowLo(); y < quadrant.drawnRowHi(); ++y) {
            std::memset(counts + static_cast<std::size_t>(y) * w + quadrant.columnLo(), 0,
                        static_cast<std::size_t>(quadrant.columnHi() - quadrant.columnLo()));
        }
        forEachMarkedFace(c.values.faceMasks.data(), c.mesh.faceCount,
                          reachBitOf(static_cast<std::uint8_t>(1u << k)), [&](std::uint32_t f) {
                              const Face& face = faces[f];
                              countFragments(corner(face.v[0]), corner(face.v[1]),
                                             corner(face.v[2]), counts, w, h, quadrant);
                          });
    });
}

// The list starts are built by the quadrants' workers, each for the pixels it collects into and
// shades, so that they are in its own cache when its passes read them. Worker k owns, in pixel
// order, one run of pixels in each of its rows: the columns of quadrant k, those of the
// right-hand quadrants extended to the right end of the view and the rows of the lower ones to
// its bottom, so that the four own every pixel.
struct OwnedRuns {
    int rowLo, rowHi, columnLo, columnHi;
};
OwnedRuns ownedRuns(int k, int w, int h) {
    const RenderBand q = quadrantBand(k, w, h);
    return {k < 2 ? 0 : q.drawnRowLo(), k < 2 ? q.drawnRowHi() : h, q.columnLo(),
            k % 2 == 0 ? q.columnHi() : w};
}

// Calls run(first, end) for the pixels first .. end - 1 of each of worker k's runs, top to bottom.
template <typename Run>
void forEachOwnedRun(int k, int w, int h, Run run) {
    const OwnedRuns r = ownedRuns(k, w, h);
    if (r.columnHi <= r.columnLo) return;
    for (int y = r.rowLo; y < r.rowHi; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * w;
        run(row + r.columnLo, row + r.columnHi);
    }
}

// The total of the counts, and the position in pixel order at which each run's lists begin: each
// worker sums its runs (into the start of each run's first pixel), then the frame thread turns
// the sums, in pixel order, into the positions of the runs (the starts are 32-bit: a frame with
// more fragments than that cannot be allocated anyway, and its total is all that is returned).
std::uint64_t sumRunCoverage(const FrameContext& c) {
    const std::uint8_t* counts = c.frame.coverage.data();
    std::uint32_t* starts = c.frame.depth2.data();
    const int w = c.frame.w, h = c.frame.h;
    c.workers.run(4, [&](int k) {
        forEachOwnedRun(k, w, h, [&](std::size_t first, std::size_t end) {
            starts[first] = static_cast<std::uint32_t>(sumCoverage(counts, first, end));
        });
    });
    std::uint64_t total = 0;
    for (int y = 0; y < h; ++y) {
        for (const int k : {y < h / 2 ? 0 : 2, y < h / 2 ? 1 : 3}) {
            const OwnedRuns r = ownedRuns(k, w, h);
            if (r.columnHi <= r.columnLo) continue;
            std::uint32_t& start = starts[static_cast<std::size_t>(y) * w + r.columnLo];
            const std::uint32_t sum = start;
            start = static_cast<std::uint32_t>(total);
            total += sum;
        }
        if (total > UINT32_MAX) return total;
    }
    return total;
}

// Worker k's list starts (buildFragmentLists from the position of each of its runs).
void assignOwnedListStarts(const FrameContext& c, int k) {
    const std::uint8_t* counts = c.frame.coverage.data();
    std::uint32_t* starts = c.frame.depth2.data();
    forEachOwnedRun(k, c.frame.w, c.frame.h, [&](std::size_t first, std::size_t end) {
        buildFragmentLists(counts, starts, first, end, starts[first]);
    });
}

// The fragment lists for `total` entries; empty when they cannot be had (or would exceed the
// frame's limit). The entries are not zeroed first: each quadrant's worker fills those of its
// pixels with the far depth before it collects (fillQuadrantLists).
std::unique_ptr<float[]> allocateFragments(const FrameContext& c, std::uint64_t total) {
    if (total > c.values.fragmentByteLimit / sizeof(float) || total > UINT32_MAX) return nullptr;
    std::unique_ptr<float[]> depths(new (std::nothrow) float[static_cast<std::size_t>(total)]);
    return depths;
}

// Calls draw(face) for every face quadrant k peels, in storage order: a face with a corner row
// or column in the quadrant that can reach a pixel of it and has no hidden corner (the
// rasterisers test the first again). By the masks when marked, else face by face.
template <typename Draw>
void forEachPeeledFace(const FrameContext& c, bool marked, int k, const RenderBand& quadrant,
                       Draw draw) {
    const Face* faces = c.mesh.faces.data();
    if (marked) {
        forEachMarkedReachingFace(c.values.faceMasks.data(), c.mesh.faceCount,
                                  static_cast<std::uint8_t>(1u << k),
                                  [&](std::uint32_t f) { draw(faces[f]); });
        return;
    }
    const ScreenPoint* p = c.values.points.data();
    for (std::uint32_t f = 0; f < c.mesh.faceCount; ++f) {
        const Face& face = faces[f];
        if (touchesQuadrant(p, face, quadrant) && reachesQuadrant(p, face, quadrant) &&
            !hasHiddenCorner(p, face)) {
            draw(face);
        }
    }
}

// Fills the lists of the quadrant's pixels with the far depth: in each of its rows, the entries
// from the list of its first column to the end of the list of its last one (the lists of a row's
// pixels follow one another). The quadrants share out the view, so every entry is filled once,
// by the worker that collects into it next.
void fillQuadrantLists(const FragmentLists& lists, const RenderBand& quadrant) {
    if (quadrant.columnHi() <= quadrant.columnLo()) return;
    for (int y = quadrant.drawnRowLo(); y < quadrant.drawnRowHi(); ++y) {
        const std::size_t first = static_cast<std::size_t>(y) * lists.width + quadrant.columnLo();
        const std::size_t last = first + (quadrant.columnHi() - quadrant.columnLo()) - 1;
        std::fill(lists.depths + lists.starts[first],
                  lists.depths + lists.starts[last] + lists.counts[last], kFarFragment);
    }
}

// Quadrant k: its list starts assigned and its lists filled, pass 1 collects the depths of its
// faces, pass 2 shades their fragments.
void peelQuadrant(const FrameContext& c, const FragmentLists& lists, const PhongLightLanes& lights,
                  bool marked, int k) {
    assignOwnedListStarts(c, k);
    const RenderBand quadrant = quadrantBand(k, c.frame.w, c.frame.h);
    fillQuadrantLists(lists, quadrant);
    const auto corner = depthCorner(c);
    forEachPeeledFace(c, marked, k, quadrant, [&](const Face& face) {
        collectFragmentDepths(corner(face.v[0]), corner(face.v[1]), corner(face.v[2]), lists,
                              quadrant);
    });
    const auto shaded = phongTexturedCorner(c);
    forEachPeeledFace(c, marked, k, quadrant, [&](const Face& face) {
        shadeFragments(shaded(face.v[0]), shaded(face.v[1]), shaded(face.v[2]), lists,
                       c.maps.texture.data(), lights, c.frame.view.data(), quadrant);
    });
}

}  // namespace

std::uint64_t sumCoverage(const std::uint8_t* counts, std::size_t first, std::size_t end) {
    std::uint64_t sum = 0;
    std::size_t i = first;
    // Sixteen counts at a time: the byte sums of each half land in one 64-bit lane.
    __m128i wide = _mm_setzero_si128();
    for (; i + 16 <= end; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(counts + i));
        wide = _mm_add_epi64(wide, _mm_sad_epu8(bytes, _mm_setzero_si128()));
    }
    alignas(16) std::uint64_t halves[2];
    _mm_store_si128(reinterpret_cast<__m128i*>(halves), wide);
    sum = halves[0] + halves[1];
    for (; i < end; ++i) sum += counts[i];
    return sum;
}

std::uint64_t buildFragmentLists(const std::uint8_t* counts, std::uint32_t* starts,
                                 std::size_t first, std::size_t end, std::uint64_t position) {
    for (std::size_t i = first; i < end; ++i) {
        starts[i] = static_cast<std::uint32_t>(position);
        position += counts[i];
    }
    return position;
}

void depthPeelingFrame(const FrameContext& c) {
    const float* table = pixelLightTable(c);
    if (table == nullptr) return;
    const bool marked = markQuadrantFaces(c);
    countAllFragments(c, marked);
    const std::uint64_t total = sumRunCoverage(c);
    // A frame in which no pixel is covered draws nothing and needs no lists.
    if (total == 0) return;
    const std::unique_ptr<float[]> depths = allocateFragments(c, total);
    if (depths == nullptr) {
        // The frame draws no object (and so needs no list starts); the caller tells the user as
        // for any frame short of memory.
        c.values.memoryShort = true;
        return;
    }
    const FragmentLists lists{c.frame.coverage.data(), c.frame.depth2.data(), depths.get(),
                              c.frame.w, c.frame.h};
    const PhongLightLanes lights(table);
    c.workers.run(4, [&](int k) { peelQuadrant(c, lists, lights, marked, k); });
}

}  // namespace quorlane
