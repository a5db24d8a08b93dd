// A shell on a 1280 x 1024 screen (high enough that the SideArea stands below the panel and the
// statistics), started with a built-in object standing still, and the helpers the tests of the
// editors share: events handled as the frame loop handles them, button clicks, the positions.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "shell/shell.h"
#include "support/test_support.h"

namespace quorlane::testing {

class EditorRig : public ::testing::Test {
  protected:
    explicit EditorRig(int object)
        : shell(platform, dialog, {1280, 1024}, StartupObject{std::nullopt, object}) {}

    void SetUp() override {
        ASSERT_FALSE(shell.startup().has_value());
        b().buttons.button(ButtonId::RunStop).current = kStop;
    }

    // Queues the events and runs passes until they are handled, then one more: the frame that
    // shows what they did.
    bool send(std::initializer_list<Event> events) {
        for (const Event& e : events) platform.push(e);
        while (!platform.queue.empty()) {
            if (!shell.runPass()) return false;
        }
        return shell.runPass();
    }
    Workbench& b() { return shell.workbench(); }
    void click(ButtonId id) {
        const std::vector<Event> events = clickOn(b().buttons, b().view, id);
        send({events[0], events[1]});
    }
    std::vector<Vector3> positions() {
        return {b().mesh.positions.data(), b().mesh.positions.data() + b().mesh.vertexCount};
    }
    // The client point of a rounded screen point, for a press (one column right: presses take
    // x - 1) or for a move.
    static std::pair<int, int> clientOf(const Vector3& s, bool press) {
        return {static_cast<int>(std::lround(s.x)) + (press ? 1 : 0),
                static_cast<int>(std::lround(s.y)) + kStatusStripHeight};
    }

    FakePlatform platform;
    FakeDialog dialog;
    Shell shell;
};

}  // namespace quorlane::testing
