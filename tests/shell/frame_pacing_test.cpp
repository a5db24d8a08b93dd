/*
 * Checks when the shell draws a frame and how it waits for input between frames. Two predicates
 * decide whether frames change without input and whether an event can change the picture.
 * FramePacer builds on such answers: plan() says what a pass should do, frameDrawn() reports that
 * its frame is done, and eventTaken() reports input that may call for another. The last tests run
 * whole passes of a Shell on a fake platform and count presents, waits and sleeps. In a pass the
 * drawing comes before the input, so an event shows in the pass after the one that takes it.
 */
#include "shell/frame_pacing.h"

#include <gtest/gtest.h>

#include <functional>

#include "shell/shell.h"
#include "support/test_support.h"

namespace quorlane {
namespace {

using testing::FakeDialog;
using testing::FakePlatform;
using testing::key;

// The settings of a standing object: "run / stop" on stop, everything else as at start.
ButtonTable standing() {
    // A new table has "run / stop" on run, so it must be stopped explicitly or every case would
    // count as moving.
    ButtonTable t;
    t.button(ButtonId::RunStop).current = kStop;
    return t;
}

void set(ButtonTable& t, ButtonId id, std::uint8_t option) {
    t.button(id).current = option;
}

// Run alone is not enough: cust rotation without a drag, mesh editing and the pipe editor each
// hold the object still. Motion blur, full speed and an active gesture need frames even while the
// object stands.
TEST(FramePacing, FramesChangeByThemselvesOnlyWhileSomethingMoves) {
    const struct {
        const char* what;
        // Applied to a fresh standing table and an empty gesture state, so a case lists just what
        // differs from rest.
        std::function<void(ButtonTable&, GestureState&)> change;
        bool changes;
    } cases[] = {
        {"a standing object", [](ButtonTable&, GestureState&) {}, false},
        {"spinning", [](ButtonTable& t, GestureState&) { set(t, ButtonId::RunStop, kRun); }, true},
        {"spinning about z",
         [](ButtonTable& t, GestureState&) {
             set(t, ButtonId::RunStop, kRun);
             set(t, ButtonId::Rotary, kRotaryZ);
         },
         true},
        {"run with cust rotation, no drag",
         [](ButtonTable& t, GestureState&) {
             set(t, ButtonId::RunStop, kRun);
             set(t, ButtonId::Rotary, kRotaryCust);
         },
         false},
        {"run while editing the mesh",
         [](ButtonTable& t, GestureState&) {
             set(t, ButtonId::RunStop, kRun);
             set(t, ButtonId::EditMesh, kEditVertex);
         },
         false},
        {"run in the pipe editor",
         [](ButtonTable& t, GestureState&) {
             set(t, ButtonId::RunStop, kRun);
             set(t, ButtonId::LongPipe, kPipeEdit);
         },
         false},
        {"run with the pipe built",
         [](ButtonTable& t, GestureState&) {
             set(t, ButtonId::RunStop, kRun);
             set(t, ButtonId::LongPipe, kPipeCalc);
         },
         true},
        {"motion blur", [](ButtonTable& t, GestureState&) { set(t, ButtonId::MotBlur, kOn); },
         true},
        {"speed on full",
         [](ButtonTable& t, GestureState&) { set(t, ButtonId::Speed, kSpeedFull); }, true},
        {"a rotation drag",
         [](ButtonTable&, GestureState& g) {
             g.rotation.start({5, 40});
         },
         true},
        {"a right drag",
         [](ButtonTable&, GestureState& g) {
             g.rightDrag = Point16{5, 40};
         },
         true},
        {"an area corner", [](ButtonTable&, GestureState& g) { g.areaCorner = AreaCorner::First; },
         true},
        {"a control-point drag",
         [](ButtonTable&, GestureState& g) { g.controlPoint = ControlPointDrag{}; }, true},
        {"a placement handle",
         [](ButtonTable&, GestureState& g) { g.placementHandle = PlacementHandle::Scale; }, true},
    };
    for (const auto& c : cases) {
        ButtonTable t = standing();
        GestureState g;
        c.change(t, g);
        EXPECT_EQ(framesChangeByThemselves(t, g), c.changes) << c.what;
    }
}

// A mouse move matters only while a gesture or an editing mode can use it. The other event types
// tried here count as a possible change even at rest.
TEST(FramePacing, OnlyAMouseMoveThatDrivesNothingLeavesTheScreenAsItIs) {
    const Event move = Event::mouse(EventType::MouseMove, 100, 100);
    const ButtonTable still = standing();
    EXPECT_FALSE(eventCanChangeScreen(move, still, {}));
    GestureState dragging;
    dragging.rightDrag = Point16{90, 90};
    EXPECT_TRUE(eventCanChangeScreen(move, still, dragging));
    for (auto [id, option] : {std::pair{ButtonId::EditMesh, std::uint8_t{kEditFace}},
                              {ButtonId::LongPipe, std::uint8_t{kPipeEdit}}}) {
        ButtonTable editing = standing();
        set(editing, id, option);
        EXPECT_TRUE(eventCanChangeScreen(move, editing, {})) << static_cast<int>(id);
    }
    for (EventType type :
         {EventType::KeyDown, EventType::Char, EventType::LeftDown, EventType::LeftUp,
          EventType::RightDown, EventType::RightUp, EventType::Paint, EventType::Destroy}) {
        // Copies the move and replaces its type, so the type alone accounts for the different
        // answer.
        Event e = move;
        e.type = type;
        EXPECT_TRUE(eventCanChangeScreen(e, still, {})) << static_cast<int>(type);
    }
}

// A drawn frame stays wanted until frameDrawn() is called. That is why the two plan() calls at the
// end need no event between them, and why the three after the first frame all refuse to draw.
TEST(FramePacer, AQuietLoopDrawsOnceThenWaitsUntilAnEventCanChangeTheScreen) {
    const ButtonTable t = standing();
    const GestureState g;
    FramePacer pacer(FramePacing::QuietWhenIdle);
    PassPlan plan = pacer.plan(t, g);
    EXPECT_TRUE(plan.draw);  // the first frame
    EXPECT_EQ(plan.input, PassPlan::Input::Wait);
    pacer.frameDrawn();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(pacer.plan(t, g).draw);
    pacer.eventTaken(Event::mouse(EventType::MouseMove, 1, 1), t, g);
    EXPECT_FALSE(pacer.plan(t, g).draw);
    pacer.eventTaken(key(vk::letter('C')), t, g);
    EXPECT_TRUE(pacer.plan(t, g).draw);
    EXPECT_EQ(pacer.plan(t, g).input, PassPlan::Input::Wait);
}

// How a drawing pass takes input depends on the settings: at idle speed it sleeps briefly and then
// polls, at full speed it polls at once. Mesh editing also drops the sleep, even at idle speed.
TEST(FramePacer, MovingFramesAndEveryPassPacingDrawEachPassAsBefore) {
    ButtonTable spinning;  // "run / stop" on run at start
    const GestureState g;
    const struct {
        FramePacing pacing;
        std::uint8_t speed, edit;
        PassPlan::Input input;
    } cases[] = {
        {FramePacing::QuietWhenIdle, kSpeedIdle, kEditOff, PassPlan::Input::SleepThenPoll},
        {FramePacing::QuietWhenIdle, kSpeedFull, kEditOff, PassPlan::Input::Poll},
        {FramePacing::EveryPass, kSpeedIdle, kEditOff, PassPlan::Input::SleepThenPoll},
        {FramePacing::EveryPass, kSpeedIdle, kEditEdge, PassPlan::Input::Poll},
        {FramePacing::EveryPass, kSpeedFull, kEditOff, PassPlan::Input::Poll},
    };
    for (const auto& c : cases) {
        set(spinning, ButtonId::Speed, c.speed);
        set(spinning, ButtonId::EditMesh, c.edit);
        FramePacer pacer(c.pacing);
        // Three passes are needed because a first frame is drawn in any case; the later ones show
        // that drawing goes on after frameDrawn().
        for (int i = 0; i < 3; ++i) {
            const PassPlan plan = pacer.plan(spinning, g);
            EXPECT_TRUE(plan.draw);
            EXPECT_EQ(plan.input, c.input);
            pacer.frameDrawn();
        }
    }
    // A standing object in a headless run: still a frame every pass.
    FramePacer headless(FramePacing::EveryPass);
    // Uses up the first frame, so that the next plan can only draw because of the pacing.
    headless.frameDrawn();
    EXPECT_TRUE(headless.plan(standing(), g).draw);
}

// The frame loop itself, on a platform that counts what the passes present and how they wait.
class QuietLoop : public ::testing::Test {
  protected:
    // The shell is given platform and dialog, so both are declared before it: members are built in
    // that order and destroyed in reverse.
    explicit QuietLoop(FramePacing pacing = FramePacing::QuietWhenIdle)
        : shell(platform, dialog, {800, 600}, StartupObject{std::nullopt, kObjectHeart},
                startSystemThread, pacing) {}

    void SetUp() override {
        ASSERT_FALSE(shell.startup().has_value());
        // The object spins at start, and the quiet tests need it to stand.
        shell.workbench().buttons.button(ButtonId::RunStop).current = kStop;
    }
    void TearDown() override { shell.shutdown(); }

    struct Counts {
        int presents, waits, sleeps;
    };
    // Runs `passes` passes (the events pushed before are taken one a pass) and counts.
    Counts run(int passes) {
        // The platform's counters run on through the whole test, so the values from before are
        // subtracted to count these passes alone.
        const int presents = platform.presents, waits = platform.waits, sleeps = platform.sleeps;
        for (int i = 0; i < passes; ++i) EXPECT_TRUE(shell.runPass());
        return {platform.presents - presents, platform.waits - waits, platform.sleeps - sleeps};
    }

    FakePlatform platform;
    FakeDialog dialog;
    Shell shell;
};

TEST_F(QuietLoop, DrawsNothingNewWhileNothingChangesAndWakesOnInput) {
    Counts c = run(1);  // the first frame, then the wait
    EXPECT_GT(c.presents, 0);
    EXPECT_EQ(c.waits, 1);
    EXPECT_EQ(platform.lastWaitMs, FramePacer::kWaitMs);

    c = run(20);
    EXPECT_EQ(c.presents, 0) << "a standing object was drawn again";
    // One wait for each pass: an idle loop blocks instead of polling.
    EXPECT_EQ(c.waits, 20);
    EXPECT_EQ(c.sleeps, 0);

    // A key that changes the panel: its pass takes it, the next one draws the frame.
    platform.push(key(vk::letter('C')));  // "set t. col"
    run(1);
    c = run(1);
    EXPECT_GT(c.presents, 0);
    EXPECT_EQ(run(5).presents, 0);

    // A mouse move that drives nothing draws nothing.
    platform.push(Event::mouse(EventType::MouseMove, 300, 300));
    EXPECT_EQ(run(3).presents, 0);

    // The window asks for its contents again: they are drawn.
    platform.push(testing::ofType(EventType::Paint));
    EXPECT_GT(run(2).presents, 0);
}

TEST_F(QuietLoop, ChangedSettingsShowAtOnceAndMovingFramesRunWithoutWaiting) {
    run(2);
    // Keeps a copy, since later frames overwrite the client picture.
    const std::vector<std::uint32_t> before = platform.client;
    // Space changes the mode: the next pass shows the new mode's frame and name.
    platform.push(key(vk::kSpace));
    run(2);
    const std::vector<std::uint32_t> shown = platform.client;
    EXPECT_NE(shown, before);
    EXPECT_EQ(run(3).presents, 0);
    EXPECT_EQ(platform.client, shown);

    platform.push(key(vk::f(11)));  // run: the object spins, a frame each pass, no waiting
    // This pass only takes the key. The angle is read after it, so the ten passes that follow are
    // all spinning ones.
    run(1);
    const std::uint8_t y = shell.workbench().angles.y;
    const Counts c = run(10);
    EXPECT_GE(c.presents, 10);
    EXPECT_EQ(c.waits, 0);
    EXPECT_EQ(c.sleeps, 10);  // "speed" on idle: the short pause each pass
    // The angle moves one step a pass and wraps at 256, hence the cast: from 250, ten passes lead
    // to 260, which is stored as 4.
    EXPECT_EQ(shell.workbench().angles.y, static_cast<std::uint8_t>(y + 10));

    platform.push(key(vk::f(11)));  // stop again: the loop goes quiet after one more frame
    // The first pass takes the key after drawing a spinning frame, and the second draws the
    // stopped object.
    run(2);
    EXPECT_EQ(run(5).presents, 0);
}

// No mouse move is sent: the held button alone keeps the frames coming. The release is taken in
// one pass and drawn in the next, after which the loop is quiet.
TEST_F(QuietLoop, ADragDrawsEveryPassUntilItsRelease) {
    run(2);
    platform.push(Event::mouse(EventType::RightDown, 300, 300));
    run(1);
    Counts c = run(5);
    EXPECT_GE(c.presents, 5);
    EXPECT_EQ(c.waits, 0);
    platform.push(Event::mouse(EventType::RightUp, 300, 300));
    run(2);
    EXPECT_EQ(run(5).presents, 0);
}

class EveryPassLoop : public QuietLoop {
  protected:
    EveryPassLoop() : QuietLoop(FramePacing::EveryPass) {}
};

// The first pass is left out of the count, as it would draw under either pacing.
TEST_F(EveryPassLoop, DrawsAFrameInEveryPassOfAStandingObject) {
    run(1);
    const Counts c = run(10);
    EXPECT_GE(c.presents, 10);
    EXPECT_EQ(c.waits, 0);
}

}  // namespace
}  // namespace quorlane
