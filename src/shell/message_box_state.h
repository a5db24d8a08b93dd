// The logic of the message box drawn in the window, apart from its drawing and its event loop:
// where the box and its lines stand, and a small state machine driven by the platform's events
// (Return, Escape or a click on OK closes it; closing the window closes it and asks for the
// quit). Nothing here needs a display.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "shell/view_geometry.h"

namespace quorlane {

// Where the box stands (client pixels) and where its parts stand inside it (box pixels).
struct MessageBoxLayout {
    static constexpr int kPadding = 12;
    static constexpr int kIconSize = 24;
    static constexpr int kTextLeft = kPadding + kIconSize + kPadding;
    static constexpr int kLineStep = 18;
    static constexpr int kOkW = 64, kOkH = 24;
    static constexpr int kMinWidth = 240, kMaxWidth = 600;

    int x = 0, y = 0, width = 0, height = 0;
    int okX = 0, okY = 0;            // top left of the OK button
    std::vector<std::string> lines;  // the text, wrapped to the box

    bool onOk(int clientX, int clientY) const;
};

// The text wrapped at spaces into lines of at most maxChars characters (a longer word is cut),
// at most maxLines of them (the last one then ends in "...").
std::vector<std::string> wrapText(const std::string& text, int maxChars, int maxLines);

// The box centred on the view, or on the whole client area when the view is too narrow for it.
MessageBoxLayout layOutMessageBox(const std::string& text, const ViewGeometry& view);

class MessageBoxState {
  public:
    MessageBoxState(const std::string& text, MessageKind kind, const ViewGeometry& view);

    // One event; mouse points are client points.
    void handle(const Event& event);

    bool open() const { return open_; }
    // The exit code of a quit that must reach the program after the box has closed.
    std::optional<int> pendingQuit() const { return pendingQuit_; }
    MessageKind kind() const { return kind_; }
    const MessageBoxLayout& layout() const { return layout_; }
    // The left button went down on OK and has not come up yet.
    bool okPressed() const { return okPressed_; }

  private:
    void close(std::optional<int> quit);

    MessageKind kind_;
    MessageBoxLayout layout_;
    bool open_ = true;
    bool okPressed_ = false;
    std::optional<int> pendingQuit_;
};

}  // namespace quorlane
