// The pipe's path, its editor frame and its tube: control points on the circle, the curve of
// both kinds, the dots, lines and markers of the frame, the drag of a control point, and the
// rings and faces of the mesh, finite for every path.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/estimates.h"
#include "core/kernels.h"
#include "edit/edit_drag.h"
#include "edit/markers.h"
#include "edit/pipe_editor.h"
#include "edit/pipe_mesh.h"
#include "edit/pipe_path.h"
#include "raster/raster.h"

namespace quorlane {
namespace {

// Held in double, so the reference angles carry far less rounding than the 1e-6 allowed to the
// float control points.
constexpr double kPi = 3.14159265358979323846;

float length(const Vector3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
Vector3 minus(const Vector3& a, const Vector3& b) {
    return subtractVector3(a, b);
}
float dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

TEST(PipePath, ControlPointsLieOnTheCircleAndPointZeroKeepsItsPlace) {
    struct Case {
        int n;
        double stepDegrees;
    };
    // For 2, 4 and 8 the step is 120 / n degrees, so 3n steps make a full turn and the last point
    // written falls on point 1 again. For 11 the step is 180 / 17 degrees and 33 steps reach only
    // about 349.4 degrees, so that circle stays open.
    for (const Case c : {Case{2, 60.0}, Case{4, 30.0}, Case{8, 15.0}, Case{11, 180.0 / 17}}) {
        PipePath path;
        path.controlPoints[0] = {5.0f, -6.0f, 7.0f};
        path.controlPoints[3] = {9.0f, 9.0f, 9.0f};  // a dragged point goes back too
        placePipeControlPoints(path, c.n);
        EXPECT_EQ(path.segments, c.n);
        EXPECT_EQ(path.controlPointCount(), static_cast<std::uint32_t>(3 * c.n + 1));
        EXPECT_EQ(path.controlPoints[0].x, 5.0f);
        EXPECT_EQ(path.controlPoints[0].y, -6.0f);
        EXPECT_EQ(path.controlPoints[0].z, 7.0f);
        // The loop runs to k = 3n, which is index 3n + 1 and one place past controlPointCount().
        // For n = 2 the count is 7 (indices 0 to 6), yet index 7 is written and checked too.
        for (int k = 0; k < 3 * c.n + 1; ++k) {
            const double a = k * c.stepDegrees * kPi / 180.0;
            const Vector3& p = path.controlPoints[1 + k];
            EXPECT_NEAR(p.x, std::cos(a), 1e-6) << "n " << c.n << " point " << 1 + k;
            EXPECT_NEAR(p.y, std::sin(a), 1e-6) << "n " << c.n << " point " << 1 + k;
            EXPECT_EQ(p.z, 0.0f);
        }
    }
}

TEST(PipePath, ASegmentCountWhosePointsDoNotFitChangesNothing) {
    PipePath path;
    placePipeControlPoints(path, 7281);  // the largest n: 21844 control points, 21845 written
    EXPECT_EQ(path.segments, 7281);
    EXPECT_EQ(path.controlPointCount(), PipePath::kMaxControlPoints - 1);
    // Zero, a negative count and the first count that is too large must all leave the earlier 7281
    // in place. For 7282 the count alone would be 3 x 7282 + 1 = 21847, past the room of 21845.
    for (const int n : {0, -3, 7282}) {
        placePipeControlPoints(path, n);
        EXPECT_EQ(path.segments, 7281) << n;
    }
}

TEST(PipePath, OptionsGiveTheirSegmentsQualityAndCurveSegments) {
    EXPECT_EQ(pipeSegmentsForOption(0), 2);
    EXPECT_EQ(pipeSegmentsForOption(1), 4);
    EXPECT_EQ(pipeSegmentsForOption(2), 8);
    EXPECT_EQ(pipeSegmentsForOption(3), 11);
    for (std::uint8_t o = 0; o < 4; ++o) EXPECT_EQ(pipeQualityForOption(o), 4 * (o + 1));
    // Bezier segments share their end points, so 13 control points give 4 segments. A B-spline
    // segment starts at each control point that has three more after it, so the same 13 points
    // give 10, and the 34 points of n = 11 give 31.
    EXPECT_EQ(pipeCurveSegments(kPathBezier, 4), 4u);
    EXPECT_EQ(pipeCurveSegments(kPathBSpline, 4), 10u);
    EXPECT_EQ(pipeCurveSegments(kPathBSpline, 11), 31u);
}

// The curve of each kind against its weights at t = k x d, the four-at-a-time steps included.
TEST(PipePath, CurvePointsAreTheWeightedControlPointsFromTheFirstStepToOne) {
    std::vector<Vector3> cp(14);
    // x jumps about irregularly while z falls by one from point to point, so a wrong weight or a
    // wrong starting point shows up in at least one of the two coordinates compared below.
    for (std::size_t i = 0; i < cp.size(); ++i) {
        cp[i] = {static_cast<float>(i * i % 7), static_cast<float>(i) * 0.5f, 3.0f - i};
    }
    struct Case {
        LpBezBspOption kind;
        int q;
    };
    // Qualities 12 and 16 divide evenly into groups of four steps; 6 leaves two steps over, so the
    // remainder after a group is covered as well.
    for (const Case c : {Case{kPathBezier, 12}, Case{kPathBSpline, 16}, Case{kPathBezier, 6}}) {
        const std::uint32_t g = pipeCurveSegments(c.kind, 4);
        // One element more than the curve needs, filled with a value the curve can't reach, so
        // that a write past the count is noticed.
        std::vector<Vector3> out(g * c.q + 1, Vector3{-1e9f, -1e9f, -1e9f});
        ASSERT_EQ(evaluatePipeCurve(c.q, g, cp.data(), c.kind, out.data(), g * c.q), g * c.q);
        EXPECT_EQ(out[g * c.q].x, -1e9f) << "nothing past the count";
        // The step is the estimated reciprocal and not 1 / q, because the expected values have to
        // use the same slightly inexact t as the curve. At k = q, t is therefore only close to
        // one.
        const double d = reciprocalEstimate(static_cast<float>(c.q));
        for (std::uint32_t s = 0; s < g; ++s) {
            // A Bezier segment moves on by three control points and reuses the last one of the
            // segment before; a B-spline segment moves on by one and shares three. Segment 2 thus
            // starts at point 6 or at point 2.
            const Vector3* p = cp.data() + (c.kind == kPathBezier ? 3 * s : s);
            for (int k = 1; k <= c.q; ++k) {
                const double t = k * d, u = 1 - t;
                double b[4];
                if (c.kind == kPathBezier) {
                    b[0] = u * u * u, b[1] = 3 * u * u * t, b[2] = 3 * u * t * t, b[3] = t * t * t;
                } else {
                    b[0] = u * u * u / 6, b[1] = (3 * t * t * t - 6 * t * t + 4) / 6;
                    b[2] = (-3 * t * t * t + 3 * t * t + 3 * t + 1) / 6, b[3] = t * t * t / 6;
                }
                const double x = b[0] * p[0].x + b[1] * p[1].x + b[2] * p[2].x + b[3] * p[3].x;
                const double z = b[0] * p[0].z + b[1] * p[1].z + b[2] * p[2].z + b[3] * p[3].z;
                // Each segment owns q outputs, for k = 1 to q, so step k sits at k - 1. With q =
                // 12, segment 1 fills places 12 to 23.
                const Vector3& got = out[s * c.q + (k - 1)];
                EXPECT_NEAR(got.x, x, 1e-4) << "segment " << s << " k " << k;
                EXPECT_NEAR(got.z, z, 1e-4) << "segment " << s << " k " << k;
            }
        }
    }
}

TEST(PipePath, ABezierSegmentEndsOnItsLastControlPointAndACurveTooLargeIsRefused) {
    const std::vector<Vector3> cp = {{0, 0, 0}, {1, 2, 0}, {2, -2, 0}, {3, 0, 1}, {}};
    std::vector<Vector3> out(16);
    ASSERT_EQ(evaluatePipeCurve(16, 1, cp.data(), kPathBezier, out.data(), 16), 16u);
    // With x controls 0, 1, 2, 3 the curve reduces to x = 3t, and with z controls 0, 0, 0, 1 to z
    // = t cubed. Cubing roughly triples the relative error of t, which the factor of four covers.
    EXPECT_NEAR(out[15].x, 3.0f, 3.0f * 4 * kEstimateRelativeBound);
    EXPECT_NEAR(out[15].z, 1.0f, 4 * kEstimateRelativeBound);
    EXPECT_GT(out[0].x, 0.0f) << "t = 0 is not produced";
    // A refused curve returns zero instead of a shortened count: 16 points do not fit a room of
    // 15, and a quality of zero has no step to take.
    EXPECT_EQ(evaluatePipeCurve(16, 1, cp.data(), kPathBezier, out.data(), 15), 0u);
    EXPECT_EQ(evaluatePipeCurve(0, 1, cp.data(), kPathBezier, out.data(), 16), 0u);
}

// The editor's frame in a 400 x 300 view, turned by nothing, zoom 100.
struct PipeScene {
    FrameBuffers frame;
    PipePath path;
    ViewMatrices matrices;
    PipeEditorView view{{}, 100.0f, 200, 150};
    std::optional<EditDrag> drag;

    explicit PipeScene(int n) {
        EXPECT_TRUE(frame.allocate(400, 300));
        EXPECT_TRUE(frame.allocateView());
        placePipeControlPoints(path, n);
    }
    void draw(LpBezBspOption kind) {
        // The drag goes in as a preview made from the path's points, so an empty drag and a drag
        // in progress take the same route through the frame.
        drawPipeEditorFrame(path, kind, view, editPreview(drag, pipeEditPoints(path)), frame,
                            matrices);
    }
    std::uint32_t pixel(int x, int y) const { return frame.view[y * frame.w + x]; }
    // Whether the line between screen control points i and i + 1 is in the view: every pixel
    // that the line alone draws, away from the markers at its ends, is green.
    bool lineShown(std::uint32_t i) const {
        const Vector3 a = path.screenControlPoints[i], b = path.screenControlPoints[i + 1];
        // The line is drawn by itself into an empty buffer of the same width, which gives the
        // exact set of pixels to look for in the real view without repeating the line's stepping
        // here.
        std::vector<std::uint32_t> alone(frame.w * frame.h, 0);
        drawSimpleLine(std::lround(a.x), std::lround(a.y), std::lround(b.x), std::lround(b.y), 1,
                       alone.data(), frame.w);
        int checked = 0;
        for (int y = 0; y < frame.h; ++y) {
            for (int x = 0; x < frame.w; ++x) {
                // Pixels within 6 of either end are left out, since a marker may cover the line
                // there.
                const bool nearEnd =
                    std::hypot(x - a.x, y - a.y) < 6 || std::hypot(x - b.x, y - b.y) < 6;
                if (alone[y * frame.w + x] == 0 || nearEnd) continue;
                // The curve's colour is accepted as well, because a curve point may lie on top of
                // the line.
                if (pixel(x, y) != kPipePolygonColour && pixel(x, y) != kPipeCurveColour)
                    return false;
                ++checked;
            }
        }
        // If no pixel was compared, the line counts as not shown; otherwise a line without pixels
        // away from its ends would pass unexamined.
        return checked > 0;
    }
};

TEST(PipeEditor, FourBezierSegmentsOfQDotsThirteenMarkersAndTwelveLines) {
    for (const LpBezBspOption kind : {kPathBezier, kPathBSpline}) {
        PipeScene scene(4);
        scene.draw(kind);
        // The scene leaves the quality alone, so the 12 here is the default of a new path: 4 x 12
        // = 48 points for Bezier and 10 x 12 = 120 for the B-spline.
        EXPECT_EQ(scene.path.curveCount, (kind == kPathBezier ? 4u : 10u) * 12u);
        std::vector<int> markers(14, 0);
        // Tallies the pick entries by marker number. The range checks are ASSERTs because n is
        // used as an index directly afterwards.
        for (std::size_t i = 0; i < scene.frame.pick.size(); ++i) {
            const std::int32_t n = scene.frame.pick[i];
            ASSERT_GE(n, kNoMarker);
            ASSERT_LT(n, 13);
            if (n >= 0) ++markers[n];
        }
        // Point 0 (the origin) and the circle's points all stand inside the view.
        for (int n = 0; n < 13; ++n) EXPECT_EQ(markers[n], 36) << "marker " << n;
        for (std::uint32_t i = 0; i < 12; ++i) EXPECT_TRUE(scene.lineShown(i)) << "line " << i;
        int white = 0;
        for (std::size_t i = 0; i < scene.frame.view.size(); ++i)
            white += scene.frame.view[i] == kPipeCurveColour;
        EXPECT_GT(white, 0);
        // Each curve point lights at most one pixel, and points rounded to the same pixel share
        // it, so curveCount is an upper limit and not the exact number.
        EXPECT_LE(white, static_cast<int>(scene.path.curveCount));
    }
}

TEST(PipeEditor, ALineWithAnEndOutsideTheViewIsNotDrawn) {
    PipeScene scene(4);
    scene.path.controlPoints[5] = {2.0f, 0.0f, 0.0f};  // screen x = 200 + 200 = the view width
    scene.draw(kPathBezier);
    EXPECT_FALSE(scene.lineShown(4));
    EXPECT_FALSE(scene.lineShown(5));
    EXPECT_TRUE(scene.lineShown(3));
    EXPECT_TRUE(scene.lineShown(6));
}

// Every control point at one place: all curve points land there.
TEST(PipeEditor, ACurvePointExactlyAtTheViewWidthOrHeightIsNotPlotted) {
    struct Case {
        Vector3 at;  // object position; screen = 100 x + (200, 150)
        bool plotted;
    };
    // The view is 400 x 300, so its last column is 399 and its last row 299. An x of 2.0 gives
    // column 400 and 1.99 gives 399; a y of 1.5 gives row 300 and 1.49 gives 299.
    for (const Case c : {Case{{2.0f, -1.4f, 0}, false}, Case{{1.99f, -1.4f, 0}, true},
                         Case{{0.0f, 1.5f, 0}, false}, Case{{0.0f, 1.49f, 0}, true}}) {
        PipeScene scene(2);
        for (std::uint32_t i = 0; i < scene.path.controlPointCount(); ++i)
            scene.path.controlPoints[i] = c.at;
        scene.draw(kPathBezier);
        int lit = 0;
        // Counts every pixel that is not zero, so the cases expecting nothing also demand that no
        // line or marker leaves a trace in the view.
        for (std::size_t i = 0; i < scene.frame.view.size(); ++i) lit += scene.frame.view[i] != 0;
        EXPECT_EQ(lit > 0, c.plotted) << c.at.x << "," << c.at.y;
    }
}

TEST(PipeEditor, ADraggedControlPointFollowsTheMouseAndIsCommittedOnAMarker) {
    PipeScene scene(4);
    scene.draw(kPathBezier);
    // Copied by value, because the draw during the drag writes new screen points and the old
    // position is still needed for comparison.
    const Vector3 s = scene.path.screenControlPoints[0];  // the origin, at the view centre
    const Point16 press{static_cast<std::int16_t>(std::lround(s.x)),
                        static_cast<std::int16_t>(std::lround(s.y))};
    scene.drag = beginEditDrag(press, scene.frame.pick.data(), 400, 300, PickContents::Vertices);
    ASSERT_TRUE(scene.drag.has_value());
    EXPECT_EQ(scene.drag->number, 0u);
    const Point16 to{static_cast<std::int16_t>(press.x + 30),
                     static_cast<std::int16_t>(press.y - 20)};
    // The pointer goes from (200, 150) to (230, 130), well within the two corners passed here, so
    // the whole movement of (30, -20) is kept.
    moveEditDrag(*scene.drag, to, {6, 6}, {394, 294});
    scene.draw(kPathBezier);
    EXPECT_EQ(scene.path.screenControlPoints[0].x, s.x + 30);
    EXPECT_EQ(scene.path.screenControlPoints[0].y, s.y - 20);
    // The redraw has moved marker 0 in the pick plane too, and the commit below is handed that
    // same plane with the release point.
    EXPECT_EQ(scene.frame.pick[(press.y - 20) * 400 + press.x + 30], 0);
    // These points give access to the path's own control points: what the commit does through them
    // is read back from scene.path afterwards.
    EditPoints points = pipeEditPoints(scene.path);
    const EditView view{scene.matrices.scaled, 200, 150, {}};
    ASSERT_TRUE(commitEditDrag(*scene.drag, scene.drag->current, scene.frame.pick.data(), 400, 300,
                               PickContents::Vertices, points, view));
    // The screen movement is divided by the zoom of 100: 30 pixels become 0.3 and -20 become -0.2,
    // starting from the origin.
    EXPECT_NEAR(scene.path.controlPoints[0].x, 0.3f, 1e-6);
    EXPECT_NEAR(scene.path.controlPoints[0].y, -0.2f, 1e-6);
}

TEST(AxisRotation, TurnsRightHandedlyAboutItsAxisAndKeepsLengths) {
    const Vector3 x{1, 0, 0};
    Vector3 out;
    // The rotation takes the sine before the cosine, so (1, 0) is a quarter turn; about z it
    // carries x onto y, which settles the direction of turning.
    transformVector3Array(axisRotation({0, 0, 1}, 1.0f, 0.0f), &x, &out, 1);
    EXPECT_NEAR(out.x, 0.0f, 1e-7);
    EXPECT_NEAR(out.y, 1.0f, 1e-7);
    // Scaled to length one, because the axis (1, 1, 1) itself has length of about 1.732 and the
    // checks below compare projections onto a unit axis.
    const float k = 1.0f / std::sqrt(3.0f);
    const Vector3 axis{k, k, k};
    const Mat3 m = axisRotation(axis, std::sin(0.7f), std::cos(0.7f));
    transformVector3Array(m, &axis, &out, 1);
    EXPECT_NEAR(length(minus(out, axis)), 0.0f, 1e-6) << "the axis stays";
    const Vector3 p{0.3f, -2.0f, 1.0f};
    transformVector3Array(m, &p, &out, 1);
    EXPECT_NEAR(length(out), length(p), 1e-5);
    // A rotation leaves the part of a vector along its axis unchanged; together with the kept
    // length this means p moved on a circle around the axis.
    EXPECT_NEAR(dot(out, axis), dot(p, axis), 1e-5);
    // A third of a turn about (1, 1, 1) carries x onto y.
    transformVector3Array(axisRotation(axis, std::sin(2.0943951f), std::cos(2.0943951f)), &x, &out,
                          1);
    EXPECT_NEAR(out.y, 1.0f, 1e-6);
}

// A curve for the tube: the editor's frame of n control points on the circle.
std::vector<Vector3> frameCurve(int n, LpBezBspOption kind, int q) {
    PipeScene scene(n);
    // The quality must be set before the draw, which is what computes the curve from it.
    scene.path.quality = q;
    scene.draw(kind);
    // Takes only the curveCount points in use, as a copy that outlives the local scene.
    return {scene.path.curve.begin(), scene.path.curve.begin() + scene.path.curveCount};
}

// Builds the mesh in its constructor and keeps the buffers with the result. An empty counts means
// the mesh was refused, so it must be tested before it is dereferenced.
struct Tube {
    std::vector<Vector3> positions = std::vector<Vector3>(kPipeMeshRoom + 1);
    std::vector<Face> faces = std::vector<Face>(kPipeMeshRoom);
    std::optional<PipeCounts> counts;
    Tube(const std::vector<Vector3>& curve, std::uint32_t rings) {
        counts = buildPipeMesh(curve.data(), static_cast<std::uint32_t>(curve.size()), rings,
                               kPipeRingSize, kPipeRadius, positions.data(), kPipeMeshRoom,
                               faces.data(), kPipeMeshRoom);
    }
};

TEST(PipeMesh, RingCountsAndTheCountsOfTheMesh) {
    struct Case {
        LpBezBspOption kind;
        int n, q;
        std::uint32_t vertices, faces;
    };
    // Each ring has 4 vertices, and the faces come to 8 for each of rings - 2 pairs. The first
    // case has 12 rings: 12 x 4 = 48 vertices and 10 x 8 = 80 faces. The last has 31 x 16 = 496
    // rings: 1984 vertices and 494 x 8 = 3952 faces.
    for (const Case c : {Case{kPathBezier, 2, 12, 48, 80}, Case{kPathBSpline, 2, 12, 192, 368},
                         Case{kPathBSpline, 11, 16, 1984, 3952}}) {
        const std::uint32_t rings = pipeRingCount(c.kind, c.n, c.q);
        const Tube tube(frameCurve(c.n, c.kind, c.q), rings);
        ASSERT_TRUE(tube.counts.has_value());
        EXPECT_EQ(tube.counts->vertices, c.vertices);
        EXPECT_EQ(tube.counts->faces, c.faces);
        for (std::uint32_t f = 0; f < tube.counts->faces; ++f)
            for (const std::uint32_t v : tube.faces[f].v) ASSERT_LT(v, c.vertices);
    }
}

TEST(PipeMesh, TheFacesOfAPairOfRingsCloseTheRing) {
    const Tube tube(frameCurve(2, kPathBezier, 12), 12);
    // Ring 0 is vertices 0 to 3 and ring 1 is 4 to 7. Each side takes two triangles; the first
    // three sides are split from vertex j + 1 to j + 4, but the closing side between 3 and 0 is
    // split from 3 to 4, so its two rows do not follow the pattern.
    const std::uint32_t expected[8][3] = {{0, 1, 4}, {5, 4, 1}, {1, 2, 5}, {6, 5, 2},
                                          {2, 3, 6}, {7, 6, 3}, {3, 4, 7}, {0, 4, 3}};
    for (int f = 0; f < 8; ++f) {
        for (int k = 0; k < 3; ++k) EXPECT_EQ(tube.faces[f].v[k], expected[f][k]) << f;
    }
    EXPECT_EQ(tube.faces[8].v[0], 4u) << "the next pair starts at ring 1";
}

// Ring k: its vertices at the radius from curve point k, in the plane perpendicular to the next
// step, the second one along b = d1 x d2.
TEST(PipeMesh, EachRingLiesAroundItsCurvePointAcrossTheNextStep) {
    const std::vector<Vector3> curve = frameCurve(4, kPathBezier, 12);
    const Tube tube(curve, 36);
    // The directions come from fast estimated normalisation, so the tolerance grows with the
    // radius and the estimate's error bound instead of being a fixed number.
    const float bound = kPipeRadius * 8 * kEstimateRelativeBound;
    for (std::uint32_t k = 0; k < 36; ++k) {
        // Ring k looks two steps ahead, to curve[k + 2]. With 36 rings the furthest point read is
        // 37, inside the 48 points of this curve.
        Vector3 d1 = minus(curve[k + 1], curve[k]), d2 = minus(curve[k + 2], curve[k + 1]);
        normaliseVector3Fast(d1);
        normaliseVector3Fast(d2);
        Vector3 b = crossVector3(d1, d2);
        normaliseVector3Fast(b);
        for (std::uint32_t j = 0; j < 4; ++j) {
            const Vector3 r = minus(tube.positions[4 * k + j], curve[k]);
            EXPECT_NEAR(length(r), kPipeRadius, bound) << "ring " << k;
            EXPECT_NEAR(dot(r, d2), 0.0f, bound) << "ring " << k;
        }
        const Vector3 second = minus(tube.positions[4 * k + 1], curve[k]);
        EXPECT_NEAR(dot(second, b), kPipeRadius, bound) << "ring " << k;
        // The first vertex lies along d2 x b, at right angles to the second. Checking both fixes
        // where the ring starts and which way round it runs, which the radius alone would not.
        const Vector3 first = minus(tube.positions[4 * k], curve[k]);
        EXPECT_NEAR(dot(first, crossVector3(d2, b)), kPipeRadius, bound) << "ring " << k;
    }
}

// Requires a tube that was built, since it reads counts without testing it, and looks only at the
// vertices in use, not at the rest of the buffer.
bool allFinite(const Tube& tube) {
    for (std::uint32_t v = 0; v < tube.counts->vertices; ++v) {
        if (!isFiniteVector3(tube.positions[v])) return false;
    }
    return true;
}

TEST(PipeMesh, StraightDoubledAndSinglePointPathsGiveFiniteRingsOfTheRadius) {
    struct Case {
        const char* name;
        std::vector<Vector3> curve;
    };
    // Each path has 6 points for 6 rings, so ring 4 has only one step ahead and ring 5 none. The
    // straight path never yields a b from two steps, the doubled one contains steps of length
    // zero, and the single place has no direction whatsoever.
    const std::vector<Case> cases = {
        {"straight", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}}},
        {"doubled", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}, {2, 1, 1}}},
        {"bend then straight", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 2, 0}, {1, 3, 0}, {1, 4, 0}}},
        {"one place", {{3, 3, 3}, {3, 3, 3}, {3, 3, 3}, {3, 3, 3}, {3, 3, 3}, {3, 3, 3}}},
    };
    for (const Case& c : cases) {
        const Tube tube(c.curve, 6);
        ASSERT_TRUE(tube.counts.has_value()) << c.name;
        EXPECT_TRUE(allFinite(tube)) << c.name;
        // 6 rings of 4 vertices make 24, and v / 4 is the ring and so the curve point: vertex 13
        // belongs to point 3.
        for (std::uint32_t v = 0; v < 24; ++v) {
            EXPECT_NEAR(length(minus(tube.positions[v], c.curve[v / 4])), kPipeRadius, 0.02f)
                << c.name << " vertex " << v;
        }
    }
}

// Where the path runs straight on after a bend, the rings keep the bend's b: the square does
// not turn over.
TEST(PipeMesh, ARingWithoutABendKeepsThePreviousRingsB) {
    // At ring 0 the steps are x and then y, so b = x cross y = +z. From ring 1 on both steps are y
    // and their cross product is zero; if b were not carried over, the second vertex could not be
    // relied on to stay at z = +radius.
    const std::vector<Vector3> curve = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0},
                                        {1, 2, 0}, {1, 3, 0}, {1, 4, 0}};
    const Tube tube(curve, 4);
    for (std::uint32_t k = 0; k < 4; ++k) {
        const Vector3 second = minus(tube.positions[4 * k + 1], curve[k]);
        EXPECT_NEAR(second.z, kPipeRadius, 0.02f) << "ring " << k;
    }
}

// Past its end the "Bspl" curve goes on along its last step: the last two rings are like the
// ones before them.
TEST(PipeMesh, TheLastRingsOfABSplineTubeContinueItsLastStep) {
    // Four segments of 12 points give 48 points, as many as there are rings. Ring 46 would need
    // point 48 for its second step and ring 47 has no step at all, so both are compared with the
    // step from point 46 to 47.
    const std::vector<Vector3> curve = frameCurve(2, kPathBSpline, 12);
    const Tube tube(curve, 48);
    ASSERT_TRUE(allFinite(tube));
    const std::size_t last = curve.size() - 1;
    Vector3 step = minus(curve[last], curve[last - 1]);
    normaliseVector3Fast(step);
    for (const std::uint32_t k : {46u, 47u}) {
        for (std::uint32_t j = 0; j < 4; ++j) {
            const Vector3 r = minus(tube.positions[4 * k + j], curve[k]);
            EXPECT_NEAR(length(r), kPipeRadius, 0.02f);
            EXPECT_NEAR(dot(r, step), 0.0f, 0.02f) << "ring " << k;
        }
    }
}

TEST(PipeMesh, ATubeLargerThanItsRoomsWritesNothing) {
    const std::vector<Vector3> curve = frameCurve(2, kPathBezier, 12);
    std::vector<Vector3> positions(40, Vector3{7, 7, 7});
    std::vector<Face> faces(100);
    // 12 rings need 48 vertices, more than the room of 40, although the faces would fit.
    EXPECT_FALSE(buildPipeMesh(curve.data(), 24, 12, 4, kPipeRadius, positions.data(), 40,
                               faces.data(), 100));
    // Now the vertex room of 48 is just enough, but the 80 faces exceed 79 by one, so the face
    // room alone must cause the refusal.
    EXPECT_FALSE(buildPipeMesh(curve.data(), 24, 12, 4, kPipeRadius, positions.data(), 48,
                               faces.data(), 79));
    EXPECT_EQ(positions[0].x, 7.0f);
    // 10 rings need exactly 40 vertices, which shows that a room filled to its last place is
    // accepted.
    EXPECT_TRUE(buildPipeMesh(curve.data(), 24, 10, 4, kPipeRadius, positions.data(), 40,
                              faces.data(), 100));
}

}  // namespace
}  // namespace quorlane
