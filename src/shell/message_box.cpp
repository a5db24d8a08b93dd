/*
 * Draws message boxes inside the program's own window, on top of another platform that it wraps.
 * messageBox first passes the text to the inner platform, then runs a modal loop in which
 * MessageBoxState takes the events and drawMessageBox repaints image_ from it. openWindow must
 * have succeeded on the calling thread for the drawn box to appear.
 */
#include "shell/message_box.h"

#include "shell/image_rect.h"
#include "shell/text.h"

namespace quorlane {

namespace {

constexpr std::uint32_t kBackground = 0x00283040;
constexpr std::uint32_t kInk = 0x00FFFFFF;
constexpr std::uint32_t kOkFace = 0x00405068;
constexpr std::uint32_t kOkPressedFace = 0x00202838;
constexpr std::uint32_t kErrorAccent = 0x00D03030;
constexpr std::uint32_t kInformationAccent = 0x003070D0;
constexpr int kFrame = 2;

std::uint32_t accentOf(MessageKind kind) {
    return kind == MessageKind::Error ? kErrorAccent : kInformationAccent;
}

// The icon: a disc in the accent colour with a white "X" (error) or "i" (information).
void drawIcon(std::uint32_t* image, int width, MessageKind kind) {
    constexpr int kSize = MessageBoxLayout::kIconSize, kTop = MessageBoxLayout::kPadding;
    constexpr int kLeft = MessageBoxLayout::kPadding;
    const std::uint32_t accent = accentOf(kind);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Doubling keeps the centre exact in integers: with a size of 32, x = 0 gives -31 and
            // x = 31 gives 31. The test against kSize squared then means a radius of half the
            // size.
            const int dx = 2 * x + 1 - kSize, dy = 2 * y + 1 - kSize;  // doubled offsets
            if (dx * dx + dy * dy <= kSize * kSize) {
                // Written without clipping, so the image must be at least as wide and high as the
                // padding plus the icon.
                image[static_cast<std::size_t>(kTop + y) * width + kLeft + x] = accent;
            }
        }
    }
    drawText(image, width, kLeft + (kSize - kGlyphW) / 2, kTop + (kSize - kGlyphH) / 2,
             kind == MessageKind::Error ? "X" : "i", kInk);
}

void drawOk(const MessageBoxState& s, std::uint32_t* image) {
    const MessageBoxLayout& l = s.layout();
    const int x0 = l.okX, y0 = l.okY, x1 = x0 + MessageBoxLayout::kOkW,
              y1 = y0 + MessageBoxLayout::kOkH;
    // The ink rectangle shows as a one-pixel outline once the face is filled one pixel further in.
    fillImageRect(image, l.width, l.height, x0, y0, x1, y1, kInk);
    fillImageRect(image, l.width, l.height, x0 + 1, y0 + 1, x1 - 1, y1 - 1,
                  s.okPressed() ? kOkPressedFace : kOkFace);
    // The label is two glyphs wide, hence 2 * kGlyphW when centring it.
    drawText(image, l.width, x0 + (MessageBoxLayout::kOkW - 2 * kGlyphW) / 2,
             y0 + (MessageBoxLayout::kOkH - kGlyphH) / 2, "OK", kInk);
}

}  // namespace

void drawMessageBox(const MessageBoxState& s, std::uint32_t* image) {
    const MessageBoxLayout& l = s.layout();
    // The accent fills everything first; the background laid kFrame pixels further in leaves it
    // visible as the border.
    fillImageRect(image, l.width, l.height, 0, 0, l.width, l.height, accentOf(s.kind()));
    fillImageRect(image, l.width, l.height, kFrame, kFrame, l.width - kFrame, l.height - kFrame,
                  kBackground);
    drawIcon(image, l.width, s.kind());
    // A single line stands level with the middle of the icon.
    const int top = MessageBoxLayout::kPadding + (MessageBoxLayout::kIconSize - kGlyphH) / 2;
    // Text is not clipped or wrapped here, so the lines must already fit the layout's width and
    // height.
    for (std::size_t i = 0; i < l.lines.size(); ++i) {
        drawText(image, l.width, MessageBoxLayout::kTextLeft,
                 top + static_cast<int>(i) * MessageBoxLayout::kLineStep, l.lines[i].c_str(), kInk);
    }
    drawOk(s, image);
}

bool DrawnMessageBoxes::openWindow(int clientWidth, int clientHeight, const char* title) {
    windowOpen_ = inner_.openWindow(clientWidth, clientHeight, title);
    // Remembers the thread that opened the window, the only one on which messageBox polls and
    // presents. It is stored after a failure too, where windowOpen_ alone keeps the box from being
    // drawn.
    windowThread_ = std::this_thread::get_id();
    return windowOpen_;
}

void DrawnMessageBoxes::messageBox(const char* text, MessageKind kind) {
    inner_.messageBox(text, kind);
    // Without a window, or on another thread, the inner platform's message is all there is, and
    // the call returns without waiting for OK.
    if (!windowOpen_ || std::this_thread::get_id() != windowThread_) return;
    MessageBoxState state(text, kind, view_);
    const MessageBoxLayout& l = state.layout();
    image_.assign(static_cast<std::size_t>(l.width) * l.height, 0);
    // Events already waiting were meant for what lies under the box (a key or a click that
    // came in before it showed must not close it unseen); a quit among them still ends the
    // program once the box is closed.
    Event waiting;
    // Drained before the first drawing, so what arrives from then on can be an answer to the box.
    while (state.open() && inner_.pollEvent(waiting)) {
        if (waiting.quitStatus()) state.handle(waiting);
    }
    while (state.open()) {
        // Redrawn in each pass, so the pressed look of OK follows the state.
        drawMessageBox(state, image_.data());
        inner_.present(image_.data(), l.width, l.height, l.x, l.y);
        Event event;
        while (state.open() && inner_.pollEvent(event)) state.handle(event);
        // Skipped once the box is closed, so the caller resumes at once.
        if (state.open()) inner_.sleepMilliseconds(kLoopSleepMs);
    }
    // This loop has already taken the quit from the queue, so it is posted again for the caller's
    // loop to find.
    if (auto quit = state.pendingQuit()) inner_.postQuit(*quit);
}

}  // namespace quorlane
