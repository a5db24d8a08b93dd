// A view to edit in without a window: a mesh, its transform and the view buffers, and one
// frame pass as the shell runs it (the preview of the held drag, the transform, the markers).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "edit/edit_drag.h"
#include "edit/markers.h"
#include "render/frame_buffers.h"
#include "render/transform.h"
#include "support/mesh_fixtures.h"

namespace quorlane::testing {

struct EditScene {
    FrameBuffers frame;
    Mesh mesh;
    SpinAngles angles;
    float zoom;
    ViewMatrices matrices;
    MergePlacement placement;
    std::optional<EditDrag> drag;
    PickContents contents = PickContents::Nothing;

    EditScene(int w, int h, Mesh m, float zoomScale) : mesh(std::move(m)), zoom(zoomScale) {
        EXPECT_TRUE(frame.allocate(w, h));
        EXPECT_TRUE(frame.allocateView());
    }

    int centreX() const { return frame.w / 2; }
    int centreY() const { return frame.h / 2; }
    EditView view() const { return {matrices.scaled, centreX(), centreY(), placement}; }
    EditPoints points() { return editPointsOf(mesh); }

    // The screen positions of the frame, with the held drag's preview.
    void transform() {
        matrices.rotation = buildViewRotation(angles);
        transformVertices(mesh, matrices, zoom, placement);
        adjustScreenPositions(mesh, centreX(), centreY(), placement, editPreview(drag, points()));
    }
    // One pass: the frame, then the markers of the mode.
    void pass(EditMeshOption mode) {
        transform();
        contents = drawEditMarkers(mesh, mode, frame);
    }
    std::int32_t cell(int x, int y) const { return frame.pick[y * frame.w + x]; }

    // The view point of a screen position, rounded as its marker is.
    static Point16 pointOf(const Vector3& s) {
        return {static_cast<std::int16_t>(std::lround(s.x)),
                static_cast<std::int16_t>(std::lround(s.y))};
    }
    Point16 screenPoint(std::uint32_t v) const { return pointOf(mesh.screenPositions[v]); }

    void press(Point16 p) {
        drag = beginEditDrag(p, frame.pick.data(), frame.w, frame.h, contents);
    }
    void move(Point16 p) {
        if (drag)
            moveEditDrag(
                *drag, p, {6, 6},
                {static_cast<std::int16_t>(frame.w - 6), static_cast<std::int16_t>(frame.h - 6)});
    }
    // A frame with vertex markers, a press on vertex v's marker and a move by d; returns where
    // the move ended. The next pass draws the vertex there.
    Point16 dragVertexBy(std::uint32_t v, Point16 d) {
        pass(kEditVertex);
        const Point16 from = screenPoint(v);
        press(from);
        EXPECT_TRUE(drag.has_value()) << "vertex " << v;
        const Point16 to{static_cast<std::int16_t>(from.x + d.x),
                         static_cast<std::int16_t>(from.y + d.y)};
        move(to);
        return to;
    }
    // The release as the window procedure runs it: commit, then the drag ends.
    bool release(Point16 p) {
        EditPoints pts = points();
        const bool changed = drag && commitEditDrag(*drag, p, frame.pick.data(), frame.w, frame.h,
                                                    contents, pts, view());
        drag.reset();
        return changed;
    }
};

inline std::vector<Vector3> positionsOf(const Mesh& mesh) {
    return {mesh.positions.data(), mesh.positions.data() + mesh.vertexCount};
}

// Every coordinate bit for bit the same.
inline void expectSamePositions(const std::vector<Vector3>& a, const Mesh& mesh) {
    ASSERT_EQ(a.size(), mesh.vertexCount);
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].x, mesh.positions[i].x) << "vertex " << i;
        EXPECT_EQ(a[i].y, mesh.positions[i].y) << "vertex " << i;
        EXPECT_EQ(a[i].z, mesh.positions[i].z) << "vertex " << i;
    }
}

}  // namespace quorlane::testing
