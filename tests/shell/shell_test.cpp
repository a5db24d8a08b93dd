#include "shell/shell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>

#include "edit/bezier_net.h"
#include "model/tds_fixture.h"
#include "shell/status.h"
#include "support/mesh_fixtures.h"
#include "support/mesh_image.h"
#include "support/object_files.h"
#include "support/test_support.h"

namespace quorlane {
namespace {

using testing::FakeDialog;
using testing::FakePlatform;

Event at(EventType type, int x, int y) {
    return Event::mouse(type, x, y);
}

using testing::key;

class ShellTest : public ::testing::Test {
  protected:
    explicit ShellTest(ScreenSize screen = {800, 600})
        : shell(platform, dialog, screen, StartupObject{std::nullopt, kObjectHeart}) {}

    void SetUp() override { ASSERT_FALSE(shell.startup().has_value()); }

    // Queues the events and runs passes until they are all handled, as the headless runner does.
    bool send(const std::vector<Event>& events) {
        for (const Event& e : events) platform.push(e);
        while (!platform.queue.empty()) {
            if (!shell.runPass()) return false;
        }
        return true;
    }
    Workbench& b() { return shell.workbench(); }
    // Client point of the centre of a panel button.
    std::pair<int, int> buttonCentre(ButtonId id) {
        const PanelButton& p = b().buttons.button(id);
        const Point16 c = b().view.panelCentre(p.x1, p.y1, p.x2, p.y2);
        return {c.x, c.y};
    }
    void click(ButtonId id) { send(testing::clickOn(b().buttons, b().view, id)); }

    FakePlatform platform;
    FakeDialog dialog;
    Shell shell;
};

TEST_F(ShellTest, StartsWithTheBuiltinObjectAndTheWindowLaidOut) {
    EXPECT_EQ(platform.title, "Quorlane SSE3");
    EXPECT_EQ(platform.width, 800);
    EXPECT_EQ(platform.height, 630);
    EXPECT_EQ(b().mesh.faceCount, 112u);
    EXPECT_EQ(b().mesh.vertexCount, 76u);
    EXPECT_EQ(b().buttons.current(ButtonId::CurObject), kObjectHeart);
    EXPECT_EQ(b().zoomScale, 250.0f);  // h / 2
    EXPECT_EQ(b().area.x2, b().view.w - 7.0f);
    // The panel stands at the top right with its green frames.
    EXPECT_EQ(platform.pixel(400 + 2, 2), 0x0000FF00u);
}

TEST_F(ShellTest, OnePassPresentsTheViewAndWritesTheModeName) {
    ASSERT_TRUE(send({}));
    ASSERT_TRUE(shell.runPass());
    // Mode 18's name starts at (10, 10), black on white; the view below row 30 is black.
    EXPECT_EQ(platform.pixel(10, 10), 0x00FFFFFFu);
    EXPECT_EQ(platform.pixel(10 + 36 * 8 - 1, 25), 0x00FFFFFFu);
    EXPECT_EQ(platform.pixel(100, 200), 0x00000000u);
    EXPECT_GE(platform.sleeps, 1);  // "speed" idle
}

TEST_F(ShellTest, SpaceCyclesTheModeAndErasesTheOldName) {
    for (int expected : {19, 20, 21, 0}) {
        platform.painted.clear();
        ASSERT_TRUE(send({key(vk::kSpace)}));
        EXPECT_EQ(b().shadingMode(), expected);
        ASSERT_EQ(platform.painted.size(), 1u);
        EXPECT_EQ(platform.painted[0].x1, b().view.w);
        EXPECT_EQ(platform.painted[0].y1, 30);
    }
}

// A key with Ctrl held is a command of its own: it fires no panel button and opens no dialog;
// with Shift or Alt alone the key still fires its button.
TEST_F(ShellTest, KeysWithCtrlHeldFireNoPanelButton) {
    const int mode = b().shadingMode();
    const int speed = b().buttons.current(ButtonId::Speed);
    for (std::uint8_t mods : {keymod::kCtrl, std::uint8_t(keymod::kCtrl | keymod::kShift)}) {
        ASSERT_TRUE(
            send({key(vk::letter('S'), mods), key(vk::kSpace, mods), key(vk::letter('M'), mods),
                  key(vk::letter('N'), mods), key(vk::letter('X'), mods), key(vk::kEscape, mods)}));
    }
    EXPECT_EQ(b().shadingMode(), mode);
    EXPECT_EQ(b().buttons.current(ButtonId::Speed), speed);
    // Only Ctrl+S opens a dialog, the one that saves (cancelled here).
    EXPECT_EQ(dialog.purposes,
              (std::vector<DialogPurpose>{DialogPurpose::SaveObject, DialogPurpose::SaveObject}));
    ASSERT_TRUE(send({key(vk::letter('S'), keymod::kShift), key(vk::kSpace, keymod::kAlt)}));
    EXPECT_NE(b().buttons.current(ButtonId::Speed), speed);
    EXPECT_NE(b().shadingMode(), mode);
}

// Undo and redo as the window procedure runs them: every array of the object comes back (the
// frame arrays aside, which every frame rewrites), and the strip names the step right of the
// mode name, where the next frames leave it standing.
TEST_F(ShellTest, CtrlZAndCtrlYUndoAndRedoTheObjectAndNameTheStep) {
    // Two triangles sharing an edge through duplicated vertices: "Rm red ver" merges them.
    b().mesh =
        testing::makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}, {1, -1, 0}},
                          {{{0, 1, 2}}, {{3, 4, 5}}});
    const testing::MeshImage before = testing::imageOf(b().mesh, false);
    click(ButtonId::RmRedVer);
    const testing::MeshImage after = testing::imageOf(b().mesh, false);
    ASSERT_EQ(b().mesh.vertexCount, 4u);
    ASSERT_TRUE(send({key(vk::letter('Z'), keymod::kCtrl)}));
    EXPECT_TRUE(testing::imageOf(b().mesh, false) == before);
    EXPECT_EQ(platform.notes.back(), "Undo: Rm red ver");
    ASSERT_TRUE(send({key(vk::letter('Y'), keymod::kCtrl), Event{}}));  // and a paint
    EXPECT_TRUE(testing::imageOf(b().mesh, false) == after);
    EXPECT_EQ(platform.notes.back(), "Redo: Rm red ver");
    // The note's ink stands right of the mode name after the frames that followed it.
    int ink = 0;
    for (int y = 0; y < kStatusStripHeight; ++y) {
        for (int x = kNoteX; x < b().view.w; ++x) ink += platform.pixel(x, y) == 0x00FFFFFF;
    }
    EXPECT_GT(ink, 20);
}

// A control-point drag rebuilds the surface at every move; its release is one step, which
// gives back the surface and the set's control points of before the press.
TEST_F(ShellTest, AControlPointDragIsOneStepThatGivesBackTheSurfaceAndThePoints) {
    b().buttons.button(ButtonId::RunStop).current = kStop;
    click(ButtonId::BezierSr);     // the teapot
    click(ButtonId::BDerEdit);     // on
    ASSERT_TRUE(send({Event{}}));  // a frame with the control net
    const std::vector<Vector3> pointsBefore = b().teaset.pot.controlPoints;
    const testing::MeshImage before = testing::imageOf(b().mesh, false);
    std::optional<std::pair<int, int>> press;
    for (const Vector3& p : b().bezierScreen) {
        const int x = static_cast<int>(std::lround(p.x)), y = static_cast<int>(std::lround(p.y));
        if (pickControlPoint(b().teaset.pot, b().bezierScreen, b().frame, x, y)) {
            press = {x, y + kStatusStripHeight};
            break;
        }
    }
    ASSERT_TRUE(press.has_value()) << "no control point marker in the view";
    const auto [x, y] = *press;
    ASSERT_TRUE(
        send({at(EventType::LeftDown, x, y), at(EventType::MouseMove, x + 10, y + 5),
              at(EventType::MouseMove, x + 30, y + 20), at(EventType::LeftUp, x + 30, y + 20)}));
    const std::vector<Vector3> pointsAfter = b().teaset.pot.controlPoints;
    const testing::MeshImage after = testing::imageOf(b().mesh, false);
    const auto samePoints = [](const std::vector<Vector3>& a, const std::vector<Vector3>& c) {
        return a.size() == c.size() &&
               std::memcmp(a.data(), c.data(), a.size() * sizeof(Vector3)) == 0;
    };
    ASSERT_FALSE(samePoints(pointsAfter, pointsBefore));
    ASSERT_FALSE(after == before);
    ASSERT_TRUE(send({key(vk::letter('Z'), keymod::kCtrl)}));
    EXPECT_EQ(platform.notes.back(), "Undo: b.der.edit");
    EXPECT_TRUE(samePoints(b().teaset.pot.controlPoints, pointsBefore));
    EXPECT_TRUE(testing::imageOf(b().mesh, false) == before);
    ASSERT_TRUE(send({key(vk::letter('Y'), keymod::kCtrl)}));
    EXPECT_TRUE(samePoints(b().teaset.pot.controlPoints, pointsAfter));
    EXPECT_TRUE(testing::imageOf(b().mesh, false) == after);
    // One more undo takes back the surface's build, and one more the object before it.
    ASSERT_TRUE(send({key(vk::letter('Z'), keymod::kCtrl), key(vk::letter('Z'), keymod::kCtrl)}));
    EXPECT_EQ(platform.notes.back(), "Undo: bezier sr.");
    EXPECT_EQ(b().mesh.faceCount, 112u);
}

TEST_F(ShellTest, UndoOrRedoWithNothingToDoChangesNothingAndSaysSo) {
    const testing::MeshImage before = testing::imageOf(b().mesh, false);
    ASSERT_TRUE(send({key(vk::letter('Z'), keymod::kCtrl)}));
    EXPECT_EQ(platform.notes.back(), "Nothing to undo.");
    ASSERT_TRUE(send({key(vk::letter('Z'), keymod::kCtrl | keymod::kShift)}));
    EXPECT_EQ(platform.notes.back(), "Nothing to redo.");
    EXPECT_TRUE(testing::imageOf(b().mesh, false) == before);
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(ShellTest, ZoomInThenOutLeavesNinetySixHundredths) {
    const float before = b().zoomScale;
    ASSERT_TRUE(send({key(vk::kAdd), key(vk::kSubtract)}));
    EXPECT_FLOAT_EQ(b().zoomScale, before * 0.96f);
}

TEST_F(ShellTest, CustRotationFollowsTheDragFromEachPress) {
    b().buttons.button(ButtonId::Rotary).current = kRotaryCust;
    struct Step {
        Event event;
        int xAngle;
    };
    const Step steps[] = {
        {at(EventType::LeftDown, 200, 300), 0},
        {at(EventType::MouseMove, 240, 300), 10},   // 40 pixels right
        {at(EventType::MouseMove, 192, 300), 254},  // 8 pixels left of the press
        {at(EventType::LeftUp, 192, 300), 254},
        {at(EventType::LeftDown, 100, 100), 254},  // a new drag starts from its own press
        {at(EventType::MouseMove, 104, 100), 1},
    };
    for (const Step& s : steps) {
        ASSERT_TRUE(send({s.event}));
        ASSERT_TRUE(shell.runPass());  // the spin of the next pass takes the offset
        EXPECT_EQ(b().angles.x, s.xAngle);
        EXPECT_EQ(b().angles.y, 0);
    }
}

TEST_F(ShellTest, APressAtColumnZeroStartsNoRotation) {
    b().buttons.button(ButtonId::Rotary).current = kRotaryCust;
    ASSERT_TRUE(send({at(EventType::LeftDown, 0, 300), at(EventType::MouseMove, 40, 300)}));
    ASSERT_TRUE(shell.runPass());
    EXPECT_EQ(b().angles.x, 0);
}

TEST_F(ShellTest, SpinFollowsRotaryAndRunStop) {
    ASSERT_TRUE(send({}));
    const std::uint8_t y0 = b().angles.y;
    for (int i = 0; i < 256; ++i) ASSERT_TRUE(shell.runPass());
    EXPECT_EQ(b().angles.y, y0);  // 256 steps make a whole turn
    ASSERT_TRUE(shell.runPass());
    EXPECT_EQ(b().angles.y, static_cast<std::uint8_t>(y0 + 1));

    ASSERT_TRUE(send({key(vk::f(11))}));  // run / stop -> stop
    for (std::uint8_t rotary : {kRotaryY, kRotaryX, kRotaryZ}) {
        b().buttons.button(ButtonId::Rotary).current = rotary;
        const SpinAngles before = b().angles;
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(shell.runPass());
        EXPECT_EQ(b().angles.x, before.x);
        EXPECT_EQ(b().angles.y, before.y);
        EXPECT_EQ(b().angles.z, before.z);
    }
}

TEST_F(ShellTest, PanelFiresOnPressAndReleaseOverTheSameButton) {
    auto [sx, sy] = buttonCentre(ButtonId::Speed);
    auto [cx, cy] = buttonCentre(ButtonId::Culling);
    ASSERT_TRUE(send({at(EventType::LeftDown, sx, sy), at(EventType::LeftUp, cx, cy)}));
    EXPECT_EQ(b().buttons.current(ButtonId::Speed), kSpeedIdle);
    EXPECT_EQ(b().buttons.current(ButtonId::Culling), kOff);
    ASSERT_TRUE(send({at(EventType::LeftUp, sx, sy)}));
    EXPECT_EQ(b().buttons.current(ButtonId::Speed), kSpeedFull);
    ASSERT_TRUE(send({at(EventType::LeftUp, sx, sy)}));
    EXPECT_EQ(b().buttons.current(ButtonId::Speed), kSpeedFull);  // fired once only
}

TEST_F(ShellTest, CurObjectCyclesTheBuiltinObjects) {
    click(ButtonId::CurObject);  // heart -> tetrahedron
    EXPECT_EQ(b().mesh.faceCount, 4u);
    EXPECT_EQ(b().mesh.vertexCount, 4u);
    EXPECT_EQ(b().mesh.edgeCount, 6u);                 // prepared with edges
    EXPECT_NEAR(b().mesh.positions[2].y, 1.0f, 1e-3);  // fitted into the unit box
    click(ButtonId::CurObject);  // -> file: no file was opened, the object stays
    EXPECT_EQ(b().buttons.current(ButtonId::CurObject), kObjectFile);
    EXPECT_EQ(b().mesh.faceCount, 4u);
    click(ButtonId::CurObject);  // -> heart
    EXPECT_EQ(b().mesh.faceCount, 112u);
}

TEST_F(ShellTest, AreaCornerHandleDragsThatCornerWithinTheLimits) {
    b().buttons.button(ButtonId::SetTArea).current = kOn;
    // The frame's overlay draws the second corner's handle around view (100, 120).
    b().area.x2 = 100.0f;
    b().area.y2 = 120.0f;
    ASSERT_TRUE(send({at(EventType::LeftDown, 101, 150), at(EventType::MouseMove, 2000, -50)}));
    EXPECT_EQ(b().gestures.areaCorner, AreaCorner::Second);
    EXPECT_EQ(b().area.x2, b().view.dragHigh.x);
    EXPECT_EQ(b().area.y2, 6.0f);
    EXPECT_EQ(b().area.x1, 7.0f);  // the first corner stays
    ASSERT_TRUE(send({at(EventType::LeftUp, 2000, -50), at(EventType::MouseMove, 50, 50)}));
    EXPECT_FALSE(b().gestures.areaCorner.has_value());
    EXPECT_EQ(b().area.y2, 6.0f);
}

TEST_F(ShellTest, StartUpPreparesTheObjectAndBuildsTheMaps) {
    EXPECT_GT(b().mesh.edgeCount, 0u);
    for (const Vector3& p : std::span(b().mesh.positions.data(), b().mesh.vertexCount)) {
        EXPECT_LE(std::abs(p.x), 1.001f);
        EXPECT_LE(std::abs(p.y), 1.001f);
    }
    EXPECT_NE(b().maps.light[256 * 512 + 256], 0u);
    EXPECT_GE(b().maps.env[0], 0xFF000000u);
}

// After M or N the object is prepared again, also when the dialog was cancelled or the file
// could not be used: an object left unfitted and without edges comes back fitted with edges.
TEST_F(ShellTest, MergeOrReplaceThatFailsStillPreparesTheObject) {
    const std::string junk = testing::uniqueTempPath("junk_object.3ds");
    std::ofstream(junk) << "this is no object";
    struct Case {
        char key;
        std::optional<std::string> answer;  // nothing: cancel
    };
    for (const Case& c :
         {Case{'M', std::nullopt}, Case{'N', std::nullopt}, Case{'M', junk}, Case{'N', junk}}) {
        SCOPED_TRACE(std::string(1, c.key) + (c.answer ? " junk" : " cancel"));
        Mesh& mesh = b().mesh;
        for (Vector3& p : std::span(mesh.positions.data(), mesh.vertexCount)) {
            p = {p.x * 10 + 3, p.y * 10, p.z * 10};
        }
        mesh.edgeCount = 0;
        if (c.answer) dialog.answers.push_back(*c.answer);
        ASSERT_TRUE(send({key(vk::letter(c.key))}));
        EXPECT_EQ(mesh.faceCount, 112u);
        EXPECT_GT(mesh.edgeCount, 0u);
        float extent = 0;
        for (const Vector3& p : std::span(mesh.positions.data(), mesh.vertexCount)) {
            extent = std::max({extent, std::abs(p.x), std::abs(p.y), std::abs(p.z)});
        }
        EXPECT_NEAR(extent, 1.0f, 1e-3f);
    }
    std::remove(junk.c_str());
}

// When the per-frame arrays cannot grow for the object, "Memory fail." is shown once, however
// many frames follow, and no object is drawn until the room is there.
TEST_F(ShellTest, PerFrameArraysThatCannotGrowShowMemoryFailOnce) {
    b().buttons.button(ButtonId::DrModel).current = 2;
    b().frameValues.byteLimit = 0;
    for (int pass = 0; pass < 3; ++pass) ASSERT_TRUE(shell.runPass());
    EXPECT_EQ(platform.messages, std::vector<std::string>{"Memory fail."});
    auto viewShowsObject = [&] {
        for (int y = 30; y < platform.height; ++y)
            for (int x = 0; x < b().view.w; ++x)
                if (platform.pixel(x, y) != 0) return true;
        return false;
    };
    EXPECT_FALSE(viewShowsObject());
    b().frameValues.byteLimit = Buffer<std::uint8_t>::kMaxBytes;
    ASSERT_TRUE(shell.runPass());
    EXPECT_TRUE(viewShowsObject());
    EXPECT_EQ(platform.messages.size(), 1u);
}

TEST_F(ShellTest, RightDragScrollsTheTexture) {
    std::vector<std::uint32_t> before(b().maps.texture.begin(), b().maps.texture.end());
    ASSERT_TRUE(send({at(EventType::RightDown, 300, 300), at(EventType::MouseMove, 290, 300),
                      at(EventType::RightUp, 290, 300)}));
    std::vector<std::uint32_t> after(b().maps.texture.begin(), b().maps.texture.end());
    EXPECT_NE(before, after);
    EXPECT_FALSE(b().gestures.rightDrag.has_value());
}

TEST_F(ShellTest, EscapeAndClosingTheWindowQuitWithZero) {
    EXPECT_FALSE(send({key(vk::kEscape)}));
    EXPECT_EQ(shell.exitCode(), 0);
}

TEST(ShellStartup, ClosingTheWindowQuits) {
    FakePlatform platform;
    FakeDialog dialog;
    Shell shell(platform, dialog, {800, 600}, {std::nullopt, kObjectTetra});
    ASSERT_FALSE(shell.startup().has_value());
    Event destroy;
    destroy.type = EventType::Destroy;
    platform.push(destroy);
    EXPECT_TRUE(shell.runPass());
    EXPECT_FALSE(shell.runPass());
    EXPECT_EQ(shell.exitCode(), 0);
}

TEST(ShellStartup, AFailedAllocationShowsStartupFailed) {
    FakePlatform platform;
    FakeDialog dialog;
    // A view of this size needs far more memory than any buffer may take.
    Shell shell(platform, dialog, {60000, 60000}, {std::nullopt, kObjectHeart});
    EXPECT_EQ(shell.startup(), 1);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0], "Startup failed.");
}

// Each dialog is asked for what it is for, which gives its title (M, N, X and Ctrl+S here; they
// are cancelled).
TEST_F(ShellTest, EachDialogIsAskedForWhatItIsFor) {
    ASSERT_TRUE(send({key(vk::letter('M')), key(vk::letter('N')), key(vk::letter('X')),
                      key(vk::letter('S'), keymod::kCtrl)}));
    EXPECT_EQ(dialog.purposes,
              (std::vector<DialogPurpose>{DialogPurpose::MergeObject, DialogPurpose::ReplaceObject,
                                          DialogPurpose::OpenTexture, DialogPurpose::SaveObject}));
    EXPECT_TRUE(platform.messages.empty());
}

class ShellFiles : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        dir_ = testing::uniqueTempPath("shell_files");
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        write("cube.ply", testing::cubePly(true));
        write("two.stl", testing::stlText());
        write("two.glb", testing::glb(2));
        write("tri.asc",
              "Tri-mesh, Vertices: 3 Faces: 1\nVertex list:\nVertex 0: X: 1 Y: 2 Z: 3\n"
              "Vertex 1: X: 4 Y: 5 Z: 6\nVertex 2: X: 7 Y: 8 Z: 0\nFace list:\n"
              "Face 0: A:2 B:1 C:0\n");
        write("junk.stl", "solid nothing but words");
        write("cut.ply", testing::cubePly(true).substr(0, 300));
        const testing::Bytes box = testing::tdsFile(
            testing::meshObject("Box", testing::boxVertices(), testing::boxFaces()));
        write("cut.3ds", std::string(box.begin(), box.end() - 1));
        write("cut.asc",
              "Tri-mesh, Vertices: 3 Faces: 1\nVertex list:\nVertex 0: X: 1 Y: 2 Z: 3\n");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    // Answers the next dialog with the file and presses the key.
    void load(char letter, const std::string& name) {
        dialog.answers.push_back(path(name));
        ASSERT_TRUE(send({key(vk::letter(letter))}));
    }
    std::pair<std::uint32_t, std::uint32_t> counts() {
        return {b().mesh.vertexCount, b().mesh.faceCount};
    }

    std::string dir_;
};

// N and M take .asc files and the library's kinds, not only .3ds: each replaces or joins.
TEST_F(ShellFiles, MAndNTakeEveryKindOfObjectFile) {
    using Counts = std::pair<std::uint32_t, std::uint32_t>;
    load('N', "cube.ply");
    EXPECT_EQ(counts(), (Counts{8, 12}));
    EXPECT_EQ(b().mesh.mergedVertexCount, 0u);
    load('M', "two.stl");
    EXPECT_EQ(counts(), (Counts{14, 14}));
    EXPECT_EQ(b().mesh.mergedVertexCount, 6u);
    load('M', "tri.asc");
    EXPECT_EQ(counts(), (Counts{17, 15}));
    EXPECT_EQ(b().mesh.mergedVertexCount, 3u);
    load('N', "two.glb");
    EXPECT_EQ(counts(), (Counts{6, 2}));
    EXPECT_EQ(b().objectFile.path, path("two.glb"));
    // "cur object" on "file" reads the kept image again.
    click(ButtonId::CurObject);  // from hrt to tetr
    click(ButtonId::CurObject);  // file
    ASSERT_EQ(b().buttons.current(ButtonId::CurObject), kObjectFile);
    EXPECT_EQ(counts(), (Counts{6, 2}));
    EXPECT_TRUE(platform.messages.empty()) << platform.messages[0];
}

// A file that cannot be read says why in a message and changes neither the object nor the
// kept file.
TEST_F(ShellFiles, MOrNWithAFileThatCannotBeReadSaysWhyAndChangesNothing) {
    using Counts = std::pair<std::uint32_t, std::uint32_t>;
    load('N', "cube.ply");
    const struct {
        char key;
        const char* name;
        const char* start;
    } cases[] = {
        {'M', "junk.stl", "Cannot load junk.stl: "},
        {'N', "cut.ply", "Cannot load cut.ply: "},
        {'N', "missing.obj", "Cannot load missing.obj: the file cannot be opened or read."},
        // Our own readers' reasons, whole: a .3ds and an .asc cut short.
        {'M', "cut.3ds",
         "Cannot load cut.3ds: it is not a readable .3ds file (its main chunk's length or a face "
         "is wrong)."},
        {'N', "cut.asc",
         "Cannot load cut.asc: it is not a readable .asc file (its counts, vertex list or face "
         "list are missing or wrong)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform.messages.clear();
        load(c.key, c.name);
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_EQ(platform.messages[0].rfind(c.start, 0), 0u) << platform.messages[0];
        if (std::string(c.start).back() == ' ') {  // a reason follows
            EXPECT_GT(platform.messages[0].size(), std::string(c.start).size() + 2);
        } else {
            EXPECT_EQ(platform.messages[0], c.start);
        }
        EXPECT_EQ(counts(), (Counts{8, 12}));
        EXPECT_EQ(b().objectFile.path, path("cube.ply"));
    }
}

// "cur object" on "file" reads the kept image again; when that fails (a .gltf whose buffer file
// was deleted) the user is told why and the object stays.
TEST_F(ShellFiles, CurObjectOnAKeptImageThatNoLongerReadsSaysWhy) {
    using Counts = std::pair<std::uint32_t, std::uint32_t>;
    write("one.gltf", testing::gltfJson(1, "one.bin"));
    write("one.bin", testing::gltfBuffer(1));
    load('N', "one.gltf");
    ASSERT_EQ(counts(), (Counts{3, 1}));
    std::filesystem::remove(path("one.bin"));
    click(ButtonId::CurObject);  // from hrt to tetr
    const Counts tetra = counts();
    click(ButtonId::CurObject);  // file
    ASSERT_EQ(b().buttons.current(ButtonId::CurObject), kObjectFile);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].rfind("Cannot load one.gltf: ", 0), 0u) << platform.messages[0];
    EXPECT_EQ(counts(), tetra);
}

// The system refuses the third worker thread: start-up ends with "Startup failed." and
// status 1 instead of the program being aborted.
TEST(ShellStartup, AWorkerThreadThatCannotStartShowsStartupFailed) {
    FakePlatform platform;
    FakeDialog dialog;
    int started = 0;
    const ThreadStarter refuseThird = [&started](std::function<void()> body) {
        if (++started == 3)
            throw std::system_error(
                std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::thread(std::move(body));
    };
    Shell shell(platform, dialog, {800, 600}, {std::nullopt, kObjectHeart}, refuseThird);
    EXPECT_EQ(shell.startup(), 1);
    EXPECT_EQ(platform.messages, std::vector<std::string>{"Startup failed."});
    EXPECT_TRUE(platform.title.empty());  // no window was opened
    shell.shutdown();
}

TEST(ShellStartup, ACancelledFirstDialogEndsTheProgramSilently) {
    FakePlatform platform;
    FakeDialog dialog;
    Shell shell(platform, dialog, {800, 600}, {});
    EXPECT_EQ(shell.startup(), 1);
    EXPECT_EQ(dialog.opened, 1);
    EXPECT_TRUE(platform.messages.empty());
}

}  // namespace
}  // namespace quorlane
