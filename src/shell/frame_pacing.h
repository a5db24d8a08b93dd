// How the frame loop paces itself. A window that shows a standing object waits for input
// instead of drawing the same frame again and again: while nothing on the screen can change by
// itself (the object stands still, no motion blur, no drag) and "speed" is not on full, a pass
// that has an up-to-date frame on the screen waits for the next event, and the pass after an
// event draws. Headless runs draw a frame in every pass, so that `frames` and `measure` count
// real frames.
#pragma once

#include <cstdint>

#include "model/settings.h"
#include "platform/platform.h"
#include "shell/gesture_state.h"

namespace quorlane {

enum class FramePacing : std::uint8_t {
    EveryPass,      // every pass draws a frame (headless runs)
    QuietWhenIdle,  // the window: passes wait for input while no frame can differ
};

// True while the "rotary" axis steps by itself each pass: "run / stop" on run, outside cust
// rotation, the pipe editor and mesh editing.
bool objectSpins(const ButtonTable& buttons);

// True while the next frame can differ from the last one without any input: the object spins
// ("run / stop" on run, outside cust rotation, the pipe editor and mesh editing), "mot. blur" is
// on (each frame blends into the last), a mouse gesture is in progress, or "speed" is on full
// (which asks for frames without pause).
bool framesChangeByThemselves(const ButtonTable& buttons, const GestureState& gestures);

// True when handling the event can change what the window shows. Every event can, except a
// mouse move that drives nothing: no gesture in progress, "edit mesh." off and "Long pipe" not
// on edit (where the editors follow the mouse).
bool eventCanChangeScreen(const Event& event, const ButtonTable& buttons,
                          const GestureState& gestures);

// What one pass does: draw a frame or not, then how it looks for input.
struct PassPlan {
    enum class Input : std::uint8_t {
        Poll,           // take an event if one waits ("speed" on full, or an edit active)
        SleepThenPoll,  // the short pause of "speed" on idle, then as Poll
        Wait,           // block until an event comes (or the wait's time-out)
    };
    bool draw = true;
    Input input = Input::Poll;
};

// The pacing state of one frame loop: whether the screen still shows an up-to-date frame.
class FramePacer {
  public:
    // How long a quiet pass waits for an event before it looks again (it draws nothing then).
    static constexpr int kWaitMs = 250;

    explicit FramePacer(FramePacing pacing) : pacing_(pacing) {}

    PassPlan plan(const ButtonTable& buttons, const GestureState& gestures) const;
    // The pass drew its frame: the screen is up to date.
    void frameDrawn() { stale_ = false; }
    // The pass took `event`, before handling it.
    void eventTaken(const Event& event, const ButtonTable& buttons, const GestureState& gestures) {
        if (eventCanChangeScreen(event, buttons, gestures)) stale_ = true;
    }

  private:
    FramePacing pacing_;
    bool stale_ = true;  // nothing drawn yet
};

}  // namespace quorlane
