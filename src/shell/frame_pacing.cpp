/*
 * Decides for each pass of the frame loop whether to draw and how to look for input. The button
 * and gesture tests feed FramePacer::plan, which combines them with stale_; eventTaken sets that
 * flag and frameDrawn clears it, so a quiet window draws once after a relevant event and then
 * waits.
 */
#include "shell/frame_pacing.h"

namespace quorlane {

namespace {

bool editorsFollowTheMouse(const ButtonTable& t) {
    return t.current(ButtonId::EditMesh) != kEditOff || t.current(ButtonId::LongPipe) == kPipeEdit;
}

}  // namespace

bool objectSpins(const ButtonTable& t) {
    return t.current(ButtonId::RunStop) == kRun && t.current(ButtonId::Rotary) != kRotaryCust &&
           t.current(ButtonId::LongPipe) != kPipeEdit && t.current(ButtonId::EditMesh) == kEditOff;
}

bool framesChangeByThemselves(const ButtonTable& buttons, const GestureState& gestures) {
    return buttons.current(ButtonId::Speed) == kSpeedFull || objectSpins(buttons) ||
           buttons.isOn(ButtonId::MotBlur) || gestures.anyInProgress();
}

bool eventCanChangeScreen(const Event& event, const ButtonTable& buttons,
                          const GestureState& gestures) {
    // The cheap exit: only mouse moves need the tests below.
    if (event.type != EventType::MouseMove) return true;
    return gestures.anyInProgress() || editorsFollowTheMouse(buttons);
}

PassPlan FramePacer::plan(const ButtonTable& buttons, const GestureState& gestures) const {
    // An active mesh edit drops the idle pause, so input is polled without delay.
    const bool sleeps = buttons.current(ButtonId::EditMesh) == kEditOff &&
                        buttons.current(ButtonId::Speed) == kSpeedIdle;
    const PassPlan::Input busy = sleeps ? PassPlan::Input::SleepThenPoll : PassPlan::Input::Poll;
    // stale_ is ignored here: the frame is drawn even if no event came.
    if (pacing_ == FramePacing::EveryPass || framesChangeByThemselves(buttons, gestures)) {
        return {true, busy};
    }
    // Quiet: bring the screen up to date once, then wait for input.
    return {stale_, PassPlan::Input::Wait};
}

}  // namespace quorlane
