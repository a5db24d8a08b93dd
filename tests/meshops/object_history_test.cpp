#include "meshops/object_history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/mesh_fixtures.h"
#include "support/mesh_image.h"

namespace quorlane {
namespace {

using testing::imageOf;
using testing::MeshImage;

ObjectFileImage imageWithBytes(std::vector<std::uint8_t> bytes, ObjectKind kind) {
    ObjectFileImage image;
    image.kind = kind;
    EXPECT_TRUE(image.bytes.allocate(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), image.bytes.begin());
    return image;
}

std::vector<std::uint8_t> bytesOf(const ObjectFileImage& image) {
    return {image.bytes.begin(), image.bytes.end()};
}

// A run's object, kept file and one Bezier data set, with a change that rewrites all three.
struct Scene {
    Mesh mesh = testing::randomMesh(20, 30, 1);
    ObjectFileImage file = imageWithBytes({1, 2, 3}, ObjectKind::Asc);
    BezierDataSet set{{0, 1}, {{1, 2, 3}, {4, 5, 6}}};

    HistoryTarget target() { return {mesh, file}; }
    void change(std::uint32_t seed) {
        mesh = testing::randomMesh(10 + seed, 5 + seed, seed);
        mesh.mergedVertexCount = seed;
        file = imageWithBytes(std::vector<std::uint8_t>(seed, 0x4D), ObjectKind::Tds);
        set.controlPoints.push_back({float(seed), 0, 0});
    }
    struct State {
        MeshImage mesh;
        std::vector<std::uint8_t> file;
        ObjectKind kind;
        std::vector<Vector3> points;
    };
    State state() const { return {imageOf(mesh), bytesOf(file), file.kind, set.controlPoints}; }
};

void expectState(const Scene& scene, const Scene::State& expected) {
    const Scene::State now = scene.state();
    EXPECT_TRUE(now.mesh == expected.mesh);
    EXPECT_EQ(now.file, expected.file);
    EXPECT_EQ(now.kind, expected.kind);
    ASSERT_EQ(now.points.size(), expected.points.size());
    for (std::size_t i = 0; i < now.points.size(); ++i) {
        EXPECT_EQ(now.points[i].x, expected.points[i].x) << i;
    }
}

// Undo gives back every part a step names, byte for byte, and redo the state after; the parts a
// step does not name are left alone.
TEST(ObjectHistory, UndoAndRedoGiveBackEveryPartTheStepNames) {
    for (const bool withFile : {false, true}) {
        for (const bool withPoints : {false, true}) {
            SCOPED_TRACE(std::to_string(withFile) + std::to_string(withPoints));
            Scene s;
            ObjectHistory history(std::size_t{1} << 30);
            const Scene::State before = s.state();
            ASSERT_TRUE(
                history.record("step", s.target(), {withFile, withPoints ? &s.set : nullptr}));
            s.change(7);
            const Scene::State after = s.state();
            EXPECT_EQ(history.undo(s.target()), "step");
            Scene::State expected = before;
            if (!withFile) expected.file = after.file, expected.kind = after.kind;
            if (!withPoints) expected.points = after.points;
            expected.mesh = before.mesh;
            expectState(s, expected);
            EXPECT_EQ(history.redo(s.target()), "step");
            expectState(s, after);
            EXPECT_EQ(history.undoCount(), 1u);
            EXPECT_EQ(history.redoCount(), 0u);
        }
    }
}

TEST(ObjectHistory, StepsUndoInTurnAndANewStepDropsWhatWasUndone) {
    Scene s;
    ObjectHistory history(std::size_t{1} << 30);
    EXPECT_EQ(history.undo(s.target()), std::nullopt);
    EXPECT_EQ(history.redo(s.target()), std::nullopt);
    std::vector<MeshImage> states{imageOf(s.mesh)};
    for (std::uint32_t i = 1; i <= 3; ++i) {
        history.record("step " + std::to_string(i), s.target());
        s.change(i);
        states.push_back(imageOf(s.mesh));
    }
    for (int i = 3; i >= 1; --i) {
        EXPECT_EQ(history.undo(s.target()), "step " + std::to_string(i));
        EXPECT_TRUE(imageOf(s.mesh) == states[i - 1]) << i;
    }
    EXPECT_EQ(history.undo(s.target()), std::nullopt);
    EXPECT_TRUE(imageOf(s.mesh) == states[0]);
    EXPECT_EQ(history.redo(s.target()), "step 1");
    EXPECT_TRUE(imageOf(s.mesh) == states[1]);
    history.record("new", s.target());
    s.change(9);
    EXPECT_EQ(history.redoCount(), 0u);
    EXPECT_EQ(history.redo(s.target()), std::nullopt);
    EXPECT_EQ(history.undo(s.target()), "new");
    EXPECT_TRUE(imageOf(s.mesh) == states[1]);
}

// With a bound of two and a half steps, the oldest steps go; a step larger than the bound is
// not kept and takes the others with it (an undo could not reach past it).
TEST(ObjectHistory, TheByteBoundDropsTheOldestSteps) {
    Scene s;
    const std::size_t step = takeStep("x", s.target(), {})->bytes();
    ObjectHistory history(step * 5 / 2);
    std::vector<MeshImage> states{imageOf(s.mesh)};
    for (int i = 0; i < 4; ++i) {
        history.record("x", s.target());
        s.mesh = testing::randomMesh(20, 30, 2 + i);  // the same size: every step is `step`
        states.push_back(imageOf(s.mesh));
        EXPECT_LE(history.bytes(), step * 5 / 2);
    }
    EXPECT_EQ(history.undoCount(), 2u);
    EXPECT_EQ(history.bytes(), 2 * step);
    EXPECT_TRUE(history.undo(s.target()));
    EXPECT_TRUE(history.undo(s.target()));
    EXPECT_FALSE(history.undo(s.target()));
    EXPECT_TRUE(imageOf(s.mesh) == states[2]);

    history.redo(s.target());
    s.mesh = testing::randomMesh(20000, 30000, 9);
    history.record("too big", s.target());
    EXPECT_EQ(history.undoCount(), 0u);
    EXPECT_EQ(history.redoCount(), 0u);
    EXPECT_EQ(history.bytes(), 0u);
}

// An undo of a change that made the object larger leaves its step larger (it now holds the
// larger object for redo); the oldest steps go to keep within the bound.
TEST(ObjectHistory, AnUndoThatGrowsItsStepDropsTheOldest) {
    Scene s;
    const std::size_t small = takeStep("x", s.target(), {})->bytes();
    Mesh large = testing::randomMesh(2000, 3000, 1);
    const std::size_t largeBytes = takeStep("x", {large, s.file}, {})->bytes();
    ObjectHistory history(2 * small + (largeBytes - small) / 2);
    history.record("a", s.target());
    s.mesh = testing::randomMesh(20, 30, 2);
    const MeshImage beforeB = imageOf(s.mesh);
    history.record("b", s.target());
    s.mesh = std::move(large);  // b made the object larger
    const MeshImage afterB = imageOf(s.mesh);
    EXPECT_EQ(history.bytes(), 2 * small);
    ASSERT_EQ(history.undo(s.target()), "b");
    EXPECT_TRUE(imageOf(s.mesh) == beforeB);
    EXPECT_EQ(history.undoCount(), 0u);  // a went
    EXPECT_EQ(history.bytes(), largeBytes);
    ASSERT_EQ(history.redo(s.target()), "b");
    EXPECT_TRUE(imageOf(s.mesh) == afterB);
    EXPECT_EQ(history.bytes(), small);
}

// A step whose copies could not be had empties the history: undoing the older steps would
// silently skip the change that was not recorded.
TEST(ObjectHistory, AStepThatCouldNotBeTakenEmptiesTheHistory) {
    Scene s;
    ObjectHistory history(std::size_t{1} << 30);
    history.record("a", s.target());
    history.record("b", s.target());
    history.undo(s.target());
    history.push(std::nullopt);
    EXPECT_EQ(history.undoCount(), 0u);
    EXPECT_EQ(history.redoCount(), 0u);
    EXPECT_EQ(history.bytes(), 0u);
}

TEST(ObjectHistory, TheBoundIsAQuarterOfTheMachineAtMostOneGibibyte) {
    constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
    const std::pair<std::uint64_t, std::size_t> cases[] = {
        {0, kGiB / 4},     {kGiB, kGiB / 4},     {2 * kGiB, kGiB / 2},     {4 * kGiB, kGiB},
        {64 * kGiB, kGiB}, {4 * kGiB + 4, kGiB}, {4 * kGiB - 4, kGiB - 1},
    };
    for (const auto& [machine, bound] : cases)
        EXPECT_EQ(historyByteBound(machine), bound) << machine;
}

}  // namespace
}  // namespace quorlane
