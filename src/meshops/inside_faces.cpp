// Inside-face removal on the workers.
//
// Every view is independent and the result is the union of the faces seen, so the views may
// be drawn in any order and on any worker; each worker draws into its own identification
// image and marks its own flags, which are combined at the end. Views of the same quarter-turn
// rotation whose corners are bit for bit equal draw the same image, so only the first is drawn.
//
// Sections: working memory; the plan of views to draw; drawing a view; the tool.

#include "meshops/inside_faces.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/kernels.h"
#include "meshops/inside_face_views.h"
#include "meshops/progress_status.h"

namespace quorlane {

namespace {

constexpr std::size_t kIdCells = std::size_t{kIdImageSize} * kIdImageSize;
constexpr std::uint32_t kNoFace = 0xFFFFFFFFu;
// Positions are rotated this many at a time into a small buffer before they are placed.
constexpr std::uint32_t kRotateChunk = 256;

// ---- Working memory --------------------------------------------------------------------------

struct WorkerImage {
    Buffer<std::uint32_t> ids;
    Buffer<float> depths;
    Buffer<FloatDepthCorner> corners;
    Buffer<std::uint8_t> seen;

    bool allocate(std::uint32_t vertices, std::uint32_t faces) {
        return ids.allocate(kIdCells) && depths.allocate(kIdCells) && corners.allocate(vertices) &&
               seen.allocate(faces);
    }
};

// The corners of every vertex in view v, in chunks through transformVector3Array.
template <typename Each>
void placeCorners(const Mat3& r, const Vector3* positions, std::uint32_t n, Each each) {
    Vector3 rotated[kRotateChunk];
    for (std::uint32_t first = 0; first < n; first += kRotateChunk) {
        const std::uint32_t count = std::min(kRotateChunk, n - first);
        transformVector3Array(r, positions + first, rotated, count);
        for (std::uint32_t k = 0; k < count; ++k) each(first + k, idImageCorner(rotated[k]));
    }
}

bool sameCorner(const FloatDepthCorner& a, const FloatDepthCorner& b) {
    return a.x == b.x && a.y == b.y &&
           std::bit_cast<std::uint32_t>(a.z) == std::bit_cast<std::uint32_t>(b.z);
}

// ---- The plan of views to draw -----------------------------------------------------------------

// The quarter-turn rotation a view's matrix stands for: each entry rounded to -1, 0 or 1.
std::array<int, 9> idealRotation(const Mat3& r) {
    std::array<int, 9> key{};
    for (int i = 0; i < 9; ++i) key[i] = static_cast<int>(std::lround(r.m[i / 3][i % 3]));
    return key;
}

struct ViewPlan {
    Mat3 rotation[kInsideFaceViews];
    int drawnBy[kInsideFaceViews];  // the view whose image stands for this one (itself if drawn)
    std::vector<int> drawn;         // the views to draw, in view order
};

// Whether views v and w put every vertex on the same corner.
bool sameCorners(const Mat3& v, const Mat3& w, const Vector3* positions, std::uint32_t n,
                 FloatDepthCorner* scratch) {
    for (std::uint32_t first = 0; first < n; first += kRotateChunk) {
        const std::uint32_t count = std::min(kRotateChunk, n - first);
        placeCorners(v, positions + first, count,
                     [&](std::uint32_t k, const FloatDepthCorner& c) { scratch[k] = c; });
        bool same = true;
        placeCorners(w, positions + first, count, [&](std::uint32_t k, const FloatDepthCorner& c) {
            same = same && sameCorner(scratch[k], c);
        });
        if (!same) return false;
    }
    return true;
}

void planViews(const Mesh& mesh, WorkerPool& pool, ViewPlan& plan) {
    int candidate[kInsideFaceViews];
    for (int v = 0; v < kInsideFaceViews; ++v) {
        plan.rotation[v] = insideFaceViewRotation(v);
        candidate[v] = v;
        for (int w = 0; w < v; ++w) {
            if (candidate[w] == w &&
                idealRotation(plan.rotation[w]) == idealRotation(plan.rotation[v])) {
                candidate[v] = w;
                break;
            }
        }
    }
    std::atomic<int> next{0};
    pool.run(pool.threadCount(), [&](int) {
        FloatDepthCorner scratch[kRotateChunk];
        for (int v = next++; v < kInsideFaceViews; v = next++) {
            const int w = candidate[v];
            const bool same =
                w != v && sameCorners(plan.rotation[v], plan.rotation[w], mesh.positions.data(),
                                      mesh.vertexCount, scratch);
            plan.drawnBy[v] = same ? w : v;
        }
    });
    for (int v = 0; v < kInsideFaceViews; ++v) {
        if (plan.drawnBy[v] == v) plan.drawn.push_back(v);
    }
}

// ---- Drawing a view ----------------------------------------------------------------------------

void drawView(const Mesh& mesh, const Mat3& rotation, WorkerImage& image) {
    const std::uint32_t vertices = mesh.vertexCount, faces = mesh.faceCount;
    FloatDepthCorner* corners = image.corners.data();
    placeCorners(rotation, mesh.positions.data(), vertices,
                 [&](std::uint32_t k, const FloatDepthCorner& c) { corners[k] = c; });
    std::fill(image.ids.begin(), image.ids.end(), kNoFace);
    std::fill(image.depths.begin(), image.depths.end(), kFloatDepthClear);
    const FloatDepthTarget target{image.ids.data(), image.depths.data(), kIdImageSize,
                                  kIdImageSize};
    for (std::uint32_t f = 0; f < faces; ++f) {
        const auto& v = mesh.faces[f].v;
        if (v[0] >= vertices || v[1] >= vertices || v[2] >= vertices) continue;
        fillFloatDepthTriangle(corners[v[0]], corners[v[1]], corners[v[2]], f, target);
    }
    for (const std::uint32_t id : image.ids) {
        if (id < faces) image.seen[id] = 1;
    }
}

}  // namespace

// ---- The tool ----------------------------------------------------------------------------------

bool removeInsideFaces(Mesh& mesh, WorkerPool& pool, Feedback& feedback) {
    ProgressStatus progress(feedback, "Remove inside faces ..", kInsideFaceViews);
    const int workers = pool.threadCount();
    std::vector<WorkerImage> images(static_cast<std::size_t>(workers));
    for (WorkerImage& image : images) {
        if (!image.allocate(mesh.vertexCount, mesh.faceCount)) {
            feedback.showMessage(kMemoryFail);
            feedback.clearStatusStrip();
            return false;
        }
    }
    ViewPlan plan;
    planViews(mesh, pool, plan);
    // One view per worker and round, so the strip can tell how far it has got between rounds.
    const int drawnCount = static_cast<int>(plan.drawn.size());
    for (int round = 0; round < drawnCount; round += workers) {
        pool.run(std::min(workers, drawnCount - round),
                 [&](int k) { drawView(mesh, plan.rotation[plan.drawn[round + k]], images[k]); });
        const int lastDrawn = plan.drawn[std::min(drawnCount, round + workers) - 1];
        progress.update(std::count_if(plan.drawnBy, plan.drawnBy + kInsideFaceViews,
                                      [&](int by) { return by <= lastDrawn; }));
    }
    std::uint32_t kept = 0;
    for (std::uint32_t f = 0; f < mesh.faceCount; ++f) {
        bool seen = false;
        for (const WorkerImage& image : images) seen = seen || image.seen[f] != 0;
        if (seen) mesh.faces[kept++] = mesh.faces[f];
    }
    mesh.faceCount = kept;
    feedback.clearStatusStrip();
    return true;
}

}  // namespace quorlane
