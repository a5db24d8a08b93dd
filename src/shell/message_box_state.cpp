/*
 * Works out how a message is wrapped and where its box stands, then decides from events when the
 * box closes. The layout is computed once, in the constructor: pick a region, wrap the text to its
 * width and height, then size and centre the box around the lines. After that handle() changes
 * only the open flag, the OK press and the pending quit. Box parts are kept in box pixels and
 * mouse points arrive in client pixels, so onOk() converts between them.
 */
#include "shell/message_box_state.h"

#include <algorithm>
#include <sstream>

#include "model/settings.h"
#include "shell/text.h"

namespace quorlane {

namespace {

constexpr int kRegionMargin = 8;  // kept free between the box and the edge of its region

// The rows the box needs beside its lines: padding above the text, and the OK row below.
constexpr int kFixedRows = MessageBoxLayout::kPadding + MessageBoxLayout::kPadding +
                           MessageBoxLayout::kOkH + MessageBoxLayout::kPadding;

struct Region {
    int x, y, width, height;
};

// The view, when the widest box fits on it; else the whole client area.
Region regionFor(const ViewGeometry& view) {
    // The widest box with both margins needs 600 + 2 x 8 = 616 pixels. A view of 616 is used,
    // below the status strip; a view of 615 gives way to the whole client area.
    if (view.w >= MessageBoxLayout::kMaxWidth + 2 * kRegionMargin) {
        return {0, kStatusStripHeight, view.w, view.h};
    }
    return {0, 0, view.clientWidth(), view.clientHeight()};
}

}  // namespace

// Takes off the box's corner and then the button's, leaving a point relative to OK. Columns 0 to
// 63 and rows 0 to 23 hit; 64 and 24 are already outside.
bool MessageBoxLayout::onOk(int clientX, int clientY) const {
    const int bx = clientX - x - okX, by = clientY - y - okY;
    return bx >= 0 && bx < kOkW && by >= 0 && by < kOkH;
}

std::vector<std::string> wrapText(const std::string& text, int maxChars, int maxLines) {
    // At least 4 characters per line, so that max - 3 below leaves room for one character before
    // the dots and cannot wrap around as an unsigned number.
    const auto max = static_cast<std::size_t>(std::max(maxChars, 4));
    std::vector<std::string> lines;
    std::string line;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        // With max 4, "abcdefghi" gives the lines "abcd" and "efgh", and the rest "i" starts a
        // line that later words may join. The line begun before the long word is pushed first to
        // keep the order of the text.
        while (word.size() > max) {  // a word longer than a line is cut into pieces
            if (!line.empty()) lines.push_back(std::move(line));
            lines.push_back(word.substr(0, max));
            word.erase(0, max);
            line.clear();
        }
        if (word.empty()) continue;
        // The 1 is the space that would join the word to the line. The clear() gives the
        // moved-from string a known empty state before it is used again.
        if (!line.empty() && line.size() + 1 + word.size() > max) {
            lines.push_back(std::move(line));
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) lines.push_back(std::move(line));
    const auto keep = static_cast<std::size_t>(std::max(maxLines, 1));
    if (lines.size() > keep) {
        lines.resize(keep);
        std::string& last = lines.back();
        // The dots count toward the width: with max 10, a last line of 9 characters is cut to 7
        // and ends at exactly 10.
        last = last.substr(0, std::min(last.size(), max - 3)) + "...";
    }
    return lines;
}

MessageBoxLayout layOutMessageBox(const std::string& text, const ViewGeometry& view) {
    const Region region = regionFor(view);
    MessageBoxLayout l;
    // The lower bound leaves room for 4 glyphs, the same minimum wrapText() uses, so a line cannot
    // outgrow the box. In a very narrow region the box may then be wider than the region.
    const int maxWidth =
        std::max(std::min(MessageBoxLayout::kMaxWidth, region.width - 2 * kRegionMargin),
                 MessageBoxLayout::kTextLeft + MessageBoxLayout::kPadding + 4 * kGlyphW);
    const int maxChars =
        (maxWidth - MessageBoxLayout::kTextLeft - MessageBoxLayout::kPadding) / kGlyphW;
    // Padding and OK row take 60 rows and the margins 16, so a region 436 high holds (436 - 76) /
    // 18 = 20 lines. A result below 1 is raised to 1 by wrapText().
    const int maxLines =
        (region.height - 2 * kRegionMargin - kFixedRows) / MessageBoxLayout::kLineStep;
    l.lines = wrapText(text, maxChars, maxLines);
    std::size_t longest = 0;
    for (const std::string& line : l.lines) longest = std::max(longest, line.size());
    const int textWidth = static_cast<int>(longest) * kGlyphW;
    // std::clamp needs its lower bound to be no greater than the upper one, so the minimum width
    // gives way when maxWidth is smaller.
    l.width = std::clamp(MessageBoxLayout::kTextLeft + textWidth + MessageBoxLayout::kPadding,
                         std::min(MessageBoxLayout::kMinWidth, maxWidth), maxWidth);
    // The icon sets the least height. One line needs 18 rows but gets 24, for a box of 84; two
    // lines need 36, for a box of 96. A text without words still gets the 84.
    const int textRows = std::max(static_cast<int>(l.lines.size()) * MessageBoxLayout::kLineStep,
                                  MessageBoxLayout::kIconSize);
    l.height = textRows + kFixedRows;
    // A box larger than its region starts at the region's corner instead of at a negative offset.
    l.x = region.x + std::max((region.width - l.width) / 2, 0);
    l.y = region.y + std::max((region.height - l.height) / 2, 0);
    l.okX = (l.width - MessageBoxLayout::kOkW) / 2;
    l.okY = l.height - MessageBoxLayout::kPadding - MessageBoxLayout::kOkH;
    return l;
}

MessageBoxState::MessageBoxState(const std::string& text, MessageKind kind,
                                 const ViewGeometry& view)
    : kind_(kind), layout_(layOutMessageBox(text, view)) {}

void MessageBoxState::handle(const Event& event) {
    // Events after the closing one are ignored, so they cannot overwrite the pending quit.
    if (!open_) return;
    // Tests whether a status is there, not its value: a quit with exit code 0 closes the box too.
    if (const std::optional<int> quit = event.quitStatus()) {
        close(quit);
        return;
    }
    switch (event.type) {
        case EventType::KeyDown:
            if (event.key == vk::kReturn || event.key == vk::kEscape) close(std::nullopt);
            break;
        case EventType::LeftDown:
            // A press elsewhere clears the flag, so dragging onto OK and releasing there does not
            // close the box.
            okPressed_ = layout_.onOk(event.x, event.y);
            break;
        case EventType::LeftUp:
            // A click is a press and a release on OK, so that the release of a click made
            // before the box appeared does not close it.
            if (okPressed_ && layout_.onOk(event.x, event.y)) close(std::nullopt);
            okPressed_ = false;
            break;
        default:
            break;
    }
}

void MessageBoxState::close(std::optional<int> quit) {
    pendingQuit_ = quit;
    open_ = false;
    okPressed_ = false;
}

}  // namespace quorlane
