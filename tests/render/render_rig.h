// A small frame to render into: the buffers of a w x h view, a mesh, the settings, the maps,
// a pool and the per-frame values, and the FrameContext that ties them together.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "meshops/edges.h"
#include "meshops/normals.h"
#include "model/lights.h"
#include "model/maps.h"
#include "model/mesh.h"
#include "model/settings.h"
#include "render/dispatch.h"
#include "render/frame_context.h"
#include "render/frame_renderer.h"
#include "support/mesh_fixtures.h"

namespace quorlane::testing {

struct RenderRig {
    FrameBuffers frame;
    Mesh mesh;
    ButtonTable buttons;
    Maps maps;
    WorkerPool workers{4};
    FrameValues values;
    ViewMatrices matrices;
    SpinAngles angles;
    float zoomScale;
    TriangulationArea area;
    MergePlacement placement;
    // The start-up lights, handed to the frame once lit is set (the per-pixel, transparent, fur
    // and shadow modes draw no object without them).
    Lights lights;
    bool lit = false;

    RenderRig(int w, int h) : zoomScale(h / 2.0f) {
        normalisePixelLightDirections(lights);
        EXPECT_TRUE(frame.allocate(w, h));
        EXPECT_TRUE(frame.allocateView());
        EXPECT_TRUE(maps.light.allocate(kMapTexels));
        EXPECT_TRUE(maps.env.allocate(kMapTexels));
        EXPECT_TRUE(maps.texture.allocate(kMapTexels));
        EXPECT_TRUE(maps.fur.allocate(kFurMapsBytes));
        area = {7.0f, 7.0f, w - 7.0f, h - 7.0f};
    }

    FrameContext context() {
        FrameContext c(frame, mesh, buttons, maps, workers, values, matrices);
        c.angles = angles;
        c.zoomScale = zoomScale;
        c.centreX = frame.w / 2;
        c.centreY = frame.h / 2;
        c.area = area;
        c.placement = placement;
        if (lit) {
            c.pixelLights = &lights.pixel;
            c.lights = &lights;
        }
        return c;
    }
    void setMode(int mode) {
        buttons.button(ButtonId::DrModel).current = static_cast<std::uint8_t>(mode);
    }
    void set(ButtonId id, std::uint8_t option) { buttons.button(id).current = option; }
    bool render() { return renderFrame(context()); }
    // Clears and draws the mode from the screen positions and view normals as they stand,
    // without the transform: what the frame renderer does after its screen adjustments.
    void drawAsTransformed(int mode) {
        const ShadingModeRow& row = shadingModeRow(mode);
        const FrameContext c = context();
        clearFrame(c, row);
        ASSERT_TRUE(values.reserve(mesh, row.values));
        for (int share = 0; share < kShareCount; ++share)
            computeFrameValues(mesh, maps.light.data(), row.values, values, share);
        dispatchBands(c, row);
    }

    std::uint32_t pixel(int x, int y) const {
        return frame.view[static_cast<std::size_t>(y) * frame.w + x];
    }
    std::uint32_t depthBits(std::size_t i) const { return frame.depth[i]; }

    // Replaces the mesh and brings its normals and edges up to date.
    void setMesh(Mesh&& m) {
        mesh = std::move(m);
        RecordingFeedback feedback;
        EXPECT_TRUE(computeNormals(mesh, 1000000, workers, feedback));
        buildEdgeList(mesh, feedback);
    }
};

}  // namespace quorlane::testing
