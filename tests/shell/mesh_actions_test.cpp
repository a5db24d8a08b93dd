// The mesh tool actions as the window procedure runs them: all or nothing when memory runs
// out anywhere in the chain, and the object kept (and the user told) when a tool would leave
// no face.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "meshops/prepare_object.h"
#include "shell/actions.h"
#include "shell/shell.h"
#include "support/limited_memory.h"
#include "support/mesh_image.h"
#include "support/test_support.h"

namespace quorlane {
namespace {

using testing::FakeDialog;
using testing::FakePlatform;

struct ActionRig {
    FakePlatform platform;
    FakeDialog dialog;
    Shell shell{platform, dialog, ScreenSize{800, 600}, StartupObject{std::nullopt, kObjectHeart}};

    Workbench& b() { return shell.workbench(); }
    void click(ButtonId id) {
        for (const Event& e : testing::clickOn(b().buttons, b().view, id)) platform.push(e);
        while (!platform.queue.empty()) shell.runPass();
    }
    // Puts the object in place of the current one and prepares it.
    void load(const std::vector<Vector3>& positions, const std::vector<Face>& faces) {
        testing::RecordingFeedback feedback;
        freeMesh(b().mesh, false);
        ASSERT_TRUE(allocateMesh(b().mesh, static_cast<std::uint32_t>(positions.size()),
                                 static_cast<std::uint32_t>(faces.size()), false, feedback));
        std::copy(positions.begin(), positions.end(), b().mesh.positions.begin());
        std::copy(faces.begin(), faces.end(), b().mesh.faces.begin());
        prepareObject(b().mesh, kMapXY, true, b().workers, feedback);
    }
};

// A triangle soup of a rings x segments torus: three vertices of its own per face, so that
// "Rm red ver" merges most of them.
void soupTorus(std::uint32_t rings, std::uint32_t segments, std::vector<Vector3>& positions,
               std::vector<Face>& faces) {
    for (std::uint32_t r = 0; r < rings; ++r) {
        for (std::uint32_t s = 0; s < segments; ++s) {
            auto at = [&](std::uint32_t rr, std::uint32_t ss) {
                const float a = 6.2831853f * (rr % rings) / rings;
                const float c = 6.2831853f * (ss % segments) / segments;
                const float radius = 2.0f + 0.7f * std::cos(c);
                return Vector3{radius * std::cos(a), radius * std::sin(a), 0.7f * std::sin(c)};
            };
            const std::uint32_t o = static_cast<std::uint32_t>(positions.size());
            positions.insert(positions.end(), {at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s),
                                               at(r + 1, s + 1), at(r, s + 1)});
            faces.push_back({{o, o + 1, o + 2}});
            faces.push_back({{o + 3, o + 4, o + 5}});
        }
    }
}

TEST(MeshActions, AToolThatWouldLeaveNoFaceKeepsTheObject) {
    ActionRig rig;
    ASSERT_FALSE(rig.shell.startup().has_value());
    // Only slivers: no face covers a cell centre in any view.
    rig.load({{-1, -1, -1}, {1, 1, 1}, {1, 1, 1.0001f}, {-1, 1, -1}, {1, -1, 1}, {1, -1, 1.0001f}},
             {{{0, 1, 2}}, {{3, 4, 5}}});
    const testing::MeshImage before = testing::imageOf(rig.b().mesh, false);
    rig.click(ButtonId::RmInsFac);
    EXPECT_TRUE(testing::imageOf(rig.b().mesh, false) == before);
    // The user is told why nothing changed.
    EXPECT_EQ(rig.platform.messages, std::vector<std::string>{kNoFaceLeftMessage});
    EXPECT_EQ(std::count(rig.platform.statuses.begin(), rig.platform.statuses.end(),
                         "Remove inside faces .."),
              1);
    rig.shell.runPass();  // the object can still be drawn
}

using testing::kBroken;
using testing::kDone;
using testing::kKeptWithOneBox;

// Builds the rig, then runs "Rm red ver" with the address space limited to what is in use plus
// `margin` bytes, so that the backup, the tool or the preparation runs out of memory.
int removeRedundantWithin(std::size_t margin) {
    ActionRig rig;
    if (rig.shell.startup().has_value()) return kBroken;
    std::vector<Vector3> positions;
    std::vector<Face> faces;
    soupTorus(120, 80, positions, faces);
    rig.load(positions, faces);
    const testing::MeshImage before = testing::imageOf(rig.b().mesh, false);
    rig.platform.messages.reserve(16);
    rig.platform.statuses.reserve(64);
    testing::withAddressSpaceMargin(margin, [&] { rig.click(ButtonId::RmRedVer); });
    const bool kept = testing::imageOf(rig.b().mesh, false) == before;
    const std::vector<std::string> oneBox{"Memory fail."};
    if (kept && rig.platform.messages == oneBox) return kKeptWithOneBox;
    if (!kept && rig.platform.messages.empty() && rig.b().mesh.vertexCount < positions.size())
        return kDone;
    std::fprintf(stderr, "margin %zu: kept %d, %zu messages\n", margin, kept,
                 rig.platform.messages.size());
    return kBroken;
}

TEST(MeshActions, AFailedAllocationAnywhereLeavesTheObjectAsItWas) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory does not fit a limited address space";
#endif
    // The soup has 57600 vertices and 19200 faces: its arrays and the backup take a few
    // megabytes, the tool's working arrays about as much.
    std::vector<std::size_t> margins;
    for (std::size_t megabytes : {0, 2, 4, 5, 6, 8, 16, 96}) margins.push_back(megabytes << 20);
    testing::expectKeptOrDone(margins, removeRedundantWithin);
}

}  // namespace
}  // namespace quorlane
