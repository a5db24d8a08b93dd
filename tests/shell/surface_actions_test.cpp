// The buttons "do triang.", "do displ.", "set t. col", "dsp factor" and "t&d wh|pos" fired
// through the panel of a running shell.
#include "shell/surface_actions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "meshops/prepare_object.h"
#include "shell/shell.h"
#include "support/limited_memory.h"
#include "support/mesh_fixtures.h"
#include "support/mesh_image.h"
#include "support/test_support.h"

namespace quorlane {
namespace {

using testing::FakeDialog;
using testing::FakePlatform;

class SurfaceActions : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_FALSE(shell.startup().has_value()); }

    Workbench& b() { return shell.workbench(); }
    // A left click on the centre of the button, and the passes until it is handled.
    void click(ButtonId id) {
        for (const Event& e : testing::clickOn(b().buttons, b().view, id)) platform.push(e);
        while (!platform.queue.empty()) ASSERT_TRUE(shell.runPass());
    }
    std::vector<Vector3> positions() {
        return {b().mesh.positions.begin(), b().mesh.positions.begin() + b().mesh.vertexCount};
    }
    std::vector<std::uint32_t> corners() {
        const std::uint32_t* c = &b().mesh.faces[0].v[0];
        return {c, c + 3 * std::size_t{b().mesh.faceCount}};
    }

    FakePlatform platform;
    FakeDialog dialog;
    Shell shell{platform, dialog, ScreenSize{800, 600}, StartupObject{std::nullopt, kObjectHeart}};
};

TEST_F(SurfaceActions, DspFactorSetsTheDivisorOfTheNewOptionOnEachPress) {
    EXPECT_EQ(b().displacement.divisor, 5800.0f);  // although the button shows "1"
    click(ButtonId::DspFactor);
    EXPECT_EQ(b().buttons.current(ButtonId::DspFactor), 1);
    EXPECT_EQ(b().displacement.divisor, 13000.0f);
    for (float expected : {30000.0f, 60000.0f, 6800.0f}) {
        click(ButtonId::DspFactor);
        EXPECT_EQ(b().displacement.divisor, expected);
    }
    EXPECT_EQ(b().buttons.current(ButtonId::DspFactor), 0);
}

TEST_F(SurfaceActions, SetTColSetsTheKeyColourOnEachPress) {
    EXPECT_EQ(b().displacement.keyColour, 0x00FFFFFFu);
    click(ButtonId::SetTCol);
    EXPECT_EQ(b().displacement.keyColour, 0x00000000u);
    click(ButtonId::SetTCol);
    EXPECT_EQ(b().displacement.keyColour, 0x00FFFFFFu);
}

TEST_F(SurfaceActions, TriangulationFollowsTheAreaAndPosi) {
    const struct {
        const char* what;
        float x1, y1, x2, y2;  // the area in fractions of the view; negative: the start area
        bool posi;
        std::uint32_t faces, vertices;  // 0: strictly between the original and four times it
    } cases[] = {
        {"the start area covers the heart", -1, -1, -1, -1, false, 448, 76 + 185},
        {"an area covering nothing", 0.01f, 0.01f, 0.02f, 0.02f, false, 112, 76},
        {"an area cutting through", 0.98f, 0.02f, 0.5f, 0.98f, false, 0, 0},
        {"posi: the front half", -1, -1, -1, -1, true, 0, 0},
    };
    // Zoomed out so that the heart lies inside the start area of this small view.
    for (int i = 0; i < 3; ++i) click(ButtonId::ZoomOut);
    for (const auto& c : cases) {
        click(ButtonId::CurObject);  // the tetrahedron, then the heart again: a fresh heart
        click(ButtonId::CurObject);
        click(ButtonId::CurObject);
        ASSERT_EQ(b().mesh.faceCount, 112u);
        const float w = static_cast<float>(b().view.w), h = static_cast<float>(b().view.h);
        if (c.x1 >= 0) b().area = {c.x1 * w, c.y1 * h, c.x2 * w, c.y2 * h};
        if (c.posi != (b().buttons.current(ButtonId::TdWhPos) == kPosition)) {
            click(ButtonId::TdWhPos);
        }
        ASSERT_TRUE(shell.runPass());  // a frame: S and the view normals of this view
        const std::vector<std::uint32_t> before = corners();
        click(ButtonId::DoTriang);
        const Mesh& m = b().mesh;
        if (c.faces != 0) {
            EXPECT_EQ(m.faceCount, c.faces) << c.what;
            EXPECT_EQ(m.vertexCount, c.vertices) << c.what;
        } else {
            EXPECT_GT(m.faceCount, 112u) << c.what;
            EXPECT_LT(m.faceCount, 448u) << c.what;
            EXPECT_GT(m.vertexCount, 76u) << c.what;
        }
        if (c.faces == 112) {
            EXPECT_EQ(corners(), before) << c.what;
        }
        EXPECT_EQ(m.mergedVertexCount, 0u);
        EXPECT_TRUE(platform.messages.empty()) << c.what;
        b().area = {7.0f, 7.0f, b().view.w - 7.0f, b().view.h - 7.0f};
    }
}

TEST_F(SurfaceActions, AKeyedTextureLeavesTheObjectAsItWas) {
    std::fill(b().maps.texture.begin(), b().maps.texture.end(), 0xFF00FFFFu);
    std::fill(b().maps.texture.begin(), b().maps.texture.begin() + 512 * 512, 0x00FFFFFFu);
    const std::vector<Vector3> before = positions();
    const std::vector<std::uint32_t> faces = corners();
    const std::uint32_t edges = b().mesh.edgeCount;
    click(ButtonId::DoDispl);
    ASSERT_EQ(positions().size(), before.size());
    EXPECT_EQ(corners(), faces);
    EXPECT_EQ(b().mesh.edgeCount, edges);
    // Only the fit into the unit box runs again, with its reciprocal estimate.
    for (std::size_t v = 0; v < before.size(); ++v) {
        EXPECT_NEAR(positions()[v].x, before[v].x, 1e-3f) << v;
        EXPECT_NEAR(positions()[v].y, before[v].y, 1e-3f) << v;
        EXPECT_NEAR(positions()[v].z, before[v].z, 1e-3f) << v;
    }
    // With the key colour black, the white texture moves every vertex outward.
    click(ButtonId::SetTCol);
    click(ButtonId::DoDispl);
    float moved = 0;
    for (std::size_t v = 0; v < before.size(); ++v) {
        moved = std::max(moved, std::fabs(positions()[v].z - before[v].z));
    }
    EXPECT_GT(moved, 0.01f);
    EXPECT_EQ(corners(), faces);
}

using testing::kBroken;
using testing::kDone;
using testing::kKeptWithOneBox;

// Starts a shell with a 19200-face torus, then fires the button ("do triang." with the whole
// area, or "do displ.") with the address space limited to what is in use plus `margin` bytes,
// so that some step of its chain runs out of memory, or none. Done means the action's result:
// four times the faces, or the faces kept and the positions moved.
int actionWithin(ButtonId id, std::size_t margin) {
    FakePlatform platform;
    FakeDialog dialog;
    Shell shell{platform, dialog, ScreenSize{800, 600}, StartupObject{std::nullopt, kObjectHeart}};
    if (shell.startup().has_value()) return kBroken;
    Workbench& b = shell.workbench();
    b.mesh = testing::torusMesh(120, 80);
    testing::RecordingFeedback feedback;
    prepareObject(b.mesh, kMapXY, true, b.workers, feedback);
    b.zoomScale = 100.0f;  // the start area covers the whole torus
    shell.runPass();
    const testing::MeshImage before = testing::imageOf(b.mesh, false);
    platform.messages.reserve(16);
    platform.statuses.reserve(256);
    for (const Event& e : testing::clickOn(b.buttons, b.view, id)) platform.push(e);
    shell.runPass();                                                    // the press
    testing::withAddressSpaceMargin(margin, [&] { shell.runPass(); });  // the release: the action
    const bool kept = testing::imageOf(b.mesh, false) == before;
    if (kept && platform.messages == std::vector<std::string>{"Memory fail."}) {
        return kKeptWithOneBox;
    }
    const std::uint32_t faces = id == ButtonId::DoTriang ? 4 * 19200 : 19200;
    if (!kept && platform.messages.empty() && b.mesh.faceCount == faces) return kDone;
    return kBroken;
}

TEST(SurfaceActionMemory, AFailedAllocationAnywhereInTheChainLeavesTheObject) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory does not fit a limited address space";
#endif
    // Margins in half megabytes. On this torus "do triang." runs out in the backup, the
    // triangulation, the removal of unused vertices and the crack removal in turn; "do displ."
    // needs far less. 64 MB is enough for either.
    const struct {
        ButtonId id;
        std::vector<std::size_t> halves;
    } actions[] = {{ButtonId::DoTriang, {0, 3, 8, 18, 21, 128}}, {ButtonId::DoDispl, {0, 1, 128}}};
    for (const auto& action : actions) {
        std::vector<std::size_t> margins;
        for (std::size_t halves : action.halves) margins.push_back(halves << 19);
        testing::expectKeptOrDone(
            margins, [&](std::size_t margin) { return actionWithin(action.id, margin); });
    }
}

}  // namespace
}  // namespace quorlane
