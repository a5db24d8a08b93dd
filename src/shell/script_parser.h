// The language of headless scripts: one command per line, '#' starts a comment. Parsing turns
// a line into a Command and knows nothing of the shell, so it is tested on its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "model/settings.h"

namespace quorlane::script {

enum class MouseButton : std::uint8_t { Left, Right };

// A blank or comment-only line.
struct Nothing {
    bool operator==(const Nothing&) const = default;
};
// `answer PATH` / `answer cancel`: the next open-file dialog returns PATH or is cancelled.
struct Answer {
    std::optional<std::string> path;
    bool operator==(const Answer&) const = default;
};
// `frames N`: N passes of the frame loop with no event.
struct Frames {
    int count = 0;
    bool operator==(const Frames&) const = default;
};
// `key [CTRL+][SHIFT+][ALT+]NAME`: key down with the virtual-key code and the modifier keys
// held (keymod bits).
struct Key {
    std::uint16_t code = 0;
    std::uint8_t modifiers = 0;
    bool operator==(const Key&) const = default;
};
// `press` / `release X Y [left|right]`, `move X Y`, `click X Y`: client points.
struct Press {
    int x = 0, y = 0;
    MouseButton button = MouseButton::Left;
    bool operator==(const Press&) const = default;
};
struct Release {
    int x = 0, y = 0;
    MouseButton button = MouseButton::Left;
    bool operator==(const Release&) const = default;
};
struct Move {
    int x = 0, y = 0;
    bool operator==(const Move&) const = default;
};
struct Click {
    int x = 0, y = 0;
    bool operator==(const Click&) const = default;
};
// `button "CAPTION"`: a click at the centre of that panel button.
struct ClickButton {
    ButtonId id = ButtonId::None;
    bool operator==(const ClickButton&) const = default;
};
// `drag X1 Y1 X2 Y2 [STEPS] [left|right]`.
struct Drag {
    static constexpr int kDefaultSteps = 4;
    static constexpr int kMaxSteps = 10000;  // every step is a queued event
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int steps = kDefaultSteps;
    MouseButton button = MouseButton::Left;
    bool operator==(const Drag&) const = default;
};
// `snapshot FILE.png` (client area) / `snapshot view FILE.png` (the view buffer).
struct Snapshot {
    bool viewOnly = false;
    std::string path;
    bool operator==(const Snapshot&) const = default;
};
struct PrintStats {
    bool operator==(const PrintStats&) const = default;
};
struct PrintMode {
    bool operator==(const PrintMode&) const = default;
};
struct PrintSetting {
    ButtonId id = ButtonId::None;
    bool operator==(const PrintSetting&) const = default;
};
struct PrintView {
    bool operator==(const PrintView&) const = default;
};
// `print pick`: what the PickBuffer numbers and the held mesh-edit pick.
struct PrintPick {
    bool operator==(const PrintPick&) const = default;
};
// `print placement`: the placement handles' values and the held handle.
struct PrintPlacement {
    bool operator==(const PrintPlacement&) const = default;
};
struct PrintPixel {
    int x = 0, y = 0;
    bool operator==(const PrintPixel&) const = default;
};
struct DumpMesh {
    std::string path;
    bool operator==(const DumpMesh&) const = default;
};
// `measure N`: N timed passes.
struct Measure {
    static constexpr int kMaxCount = 1000000;  // every pass keeps its time
    int count = 0;
    bool operator==(const Measure&) const = default;
};
struct Quit {
    bool operator==(const Quit&) const = default;
};

using Command = std::variant<Nothing, Answer, Frames, Key, Press, Release, Move, Click, ClickButton,
                             Drag, Snapshot, PrintStats, PrintMode, PrintSetting, PrintView,
                             PrintPick, PrintPlacement, PrintPixel, DumpMesh, Measure, Quit>;

// A parsed line, or the reason it is not one.
struct ParsedLine {
    std::optional<Command> command;
    std::string error;  // set when command is empty
};

ParsedLine parseScriptLine(std::string_view line);

// The virtual-key code of a key name: F1..F12, TAB, SPACE, ESCAPE, ADD, SUBTRACT, A..Z, 0..9,
// or a code written 0x1 to 0xFFFF.
std::optional<std::uint16_t> keyCodeOf(std::string_view name);

// The button whose caption, without trailing spaces, is the text without trailing spaces.
std::optional<ButtonId> buttonWithCaption(std::string_view caption);

// The text without its trailing spaces.
std::string_view trimTrailingSpaces(std::string_view text);

}  // namespace quorlane::script
