// Everything one frame reads and writes, handed to renderFrame and from there to every pass
// and band routine. The shell fills it from its workbench; a test fills it with its own pieces.
#pragma once

#include "core/share_range.h"
#include "core/worker_pool.h"
#include "model/lights.h"
#include "model/maps.h"
#include "model/mesh.h"
#include "model/settings.h"
#include "raster/raster.h"
#include "render/frame_buffers.h"
#include "render/frame_values.h"
#include "render/transform.h"

namespace quorlane {

// The triangulation area: its first and second corner in view pixels.
struct TriangulationArea {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Made in one way everywhere (shell, tests, benchmarks): the constructor takes the stores that
// every frame reads and writes, each of its own type; the values of this frame's view are set
// by name afterwards and keep their defaults where nobody sets them. A new field is therefore
// one edit here, with a default, plus the places that set it.
struct FrameContext {
    FrameContext(FrameBuffers& frame, Mesh& mesh, const ButtonTable& buttons, const Maps& maps,
                 WorkerPool& workers, FrameValues& values, ViewMatrices& matrices)
        : frame(frame),
          mesh(mesh),
          buttons(buttons),
          maps(maps),
          workers(workers),
          values(values),
          matrices(matrices) {}

    FrameBuffers& frame;         // written: view, depth layers, handle mask
    Mesh& mesh;                  // written: screenPositions, viewVertexNormals, viewFaceNormals
    const ButtonTable& buttons;  // the settings, read where they are used
    const Maps& maps;
    WorkerPool& workers;     // the run's pool: the frame's shares and band workers
    FrameValues& values;     // per-frame vertex and face values, grown with the mesh
    ViewMatrices& matrices;  // written: R and S of this frame

    SpinAngles angles;
    float zoomScale = 0.0f;
    int centreX = 0, centreY = 0;
    TriangulationArea area;
    // The lights of the per-pixel modes (15, 16); without them those modes draw no faces.
    const PixelLights* pixelLights = nullptr;
    // The light table and the shadow light of mode 0; without them that mode draws only its
    // backdrop.
    const Lights* lights = nullptr;
    MergePlacement placement;  // where the merged part is drawn
    EditPreview editPreview;   // the vertices a mesh edit drags in this frame

    int mode() const { return buttons.current(ButtonId::DrModel); }
};

// Runs work(rows) on the pool for each of kShareCount parts of the view's rows, one task a part:
// the passes over the whole view that run before the band workers or without them (clears,
// the fragment count, the backdrop and shadows).
template <typename Work>
void forEachViewRowPart(const FrameContext& c, Work work) {
    const RenderBand view(0, c.frame.h, 0, c.frame.w);
    c.workers.run(kShareCount, [&](int k) { work(bandRowPart(view, k, kShareCount)); });
}

}  // namespace quorlane
