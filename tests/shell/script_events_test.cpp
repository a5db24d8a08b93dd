/*
 * Checks how a single script command is turned into input events and in what order they come. Each
 * test passes a command to eventsOf and compares the returned list with a short table of types and
 * points through expectEvents. Clicks on a named button also take the view geometry and the button
 * table, because their point depends on the screen size.
 */
#include "shell/script_events.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorlane::script {
namespace {

struct Expected {
    EventType type;
    int x, y;
};

// The size check must come first: it ends this helper on a mismatch, so the loop cannot index past
// the shorter list. The calling test still goes on.
void expectEvents(const std::vector<Event>& events, const std::vector<Expected>& expected) {
    ASSERT_EQ(events.size(), expected.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].type, expected[i].type) << "event " << i;
        EXPECT_EQ(events[i].x, expected[i].x) << "event " << i;
        EXPECT_EQ(events[i].y, expected[i].y) << "event " << i;
    }
}

TEST(ScriptEvents, MouseCommandsGiveClientPoints) {
    using E = EventType;
    expectEvents(eventsOf(Press{5, -6, MouseButton::Left}), {{E::LeftDown, 5, -6}});
    expectEvents(eventsOf(Press{5, 6, MouseButton::Right}), {{E::RightDown, 5, 6}});
    expectEvents(eventsOf(Release{7, 8, MouseButton::Left}), {{E::LeftUp, 7, 8}});
    expectEvents(eventsOf(Release{7, 8, MouseButton::Right}), {{E::RightUp, 7, 8}});
    expectEvents(eventsOf(Move{32767, -32768}), {{E::MouseMove, 32767, -32768}});
    expectEvents(eventsOf(Click{1600, 30}), {{E::LeftDown, 1600, 30}, {E::LeftUp, 1600, 30}});
    // Expected has no room for a key or modifiers, so key events are compared field by field.
    const std::vector<Event> key = eventsOf(Key{0x16});
    ASSERT_EQ(key.size(), 1u);
    EXPECT_EQ(key[0].type, E::KeyDown);
    EXPECT_EQ(key[0].key, 0x16);
    EXPECT_EQ(key[0].modifiers, 0);
    const std::vector<Event> ctrlZ = eventsOf(Key{'Z', keymod::kCtrl | keymod::kShift});
    ASSERT_EQ(ctrlZ.size(), 1u);
    EXPECT_EQ(ctrlZ[0].key, 'Z');
    EXPECT_EQ(ctrlZ[0].modifiers, keymod::kCtrl | keymod::kShift);
}

TEST(ScriptEvents, ButtonClicksHitTheCentreOfTheRectangleOnThePanel) {
    using E = EventType;
    const ButtonTable table;
    // The centre uses whole numbers: (2 + 85) / 2 gives 43, and 1520 + 43 = 1563.
    const ViewGeometry wide = computeViewGeometry({1920, 1080});
    // "rotary    " is 2,2,85,20; the panel starts at 1520.
    expectEvents(eventsOf(ClickButton{ButtonId::Rotary}, wide, table),
                 {{E::LeftDown, 1563, 11}, {E::LeftUp, 1563, 11}});
    // "Rm ins fac" is 258,202,340,220; a 1366 screen puts the panel at 966.
    const ViewGeometry narrow = computeViewGeometry({1366, 768});
    // Here (258 + 340) / 2 = 299, and 966 + 299 = 1265.
    expectEvents(eventsOf(ClickButton{ButtonId::RmInsFac}, narrow, table),
                 {{E::LeftDown, 1265, 211}, {E::LeftUp, 1265, 211}});
}

TEST(ScriptEvents, DragsStepEvenlyAndEndExactlyAtTheEndPoint) {
    using E = EventType;
    expectEvents(eventsOf(Drag{10, 40, 50, 40, 4, MouseButton::Left}), {{E::LeftDown, 10, 40},
                                                                        {E::MouseMove, 20, 40},
                                                                        {E::MouseMove, 30, 40},
                                                                        {E::MouseMove, 40, 40},
                                                                        {E::MouseMove, 50, 40},
                                                                        {E::LeftUp, 50, 40}});
    // Each move is worked out from the start, with the offset cut toward zero: -10 * 2 / 3 gives
    // -6, so y is 10 - 6 = 4. Adding up a rounded step of -3 would end at -9, short of the end
    // point.
    expectEvents(eventsOf(Drag{0, 10, -10, 0, 3, MouseButton::Right}), {{E::RightDown, 0, 10},
                                                                        {E::MouseMove, -3, 7},
                                                                        {E::MouseMove, -6, 4},
                                                                        {E::MouseMove, -10, 0},
                                                                        {E::RightUp, -10, 0}});
    // The distance is 65535, more than a signed 16-bit value can hold, though both ends fit.
    expectEvents(eventsOf(Drag{-32768, 0, 32767, 0, 1, MouseButton::Left}),
                 {{E::LeftDown, -32768, 0}, {E::MouseMove, 32767, 0}, {E::LeftUp, 32767, 0}});
}

}  // namespace
}  // namespace quorlane::script
