/*
 * Draws the file chooser and runs it as a modal loop. ChooserState holds the selection, the typed
 * path and the outcome; open feeds it platform events, draws it into image_ and presents that
 * until the outcome is no longer Running. Drawing only reads the state, so each pass repaints the
 * whole picture from scratch. The directory is carried over from one dialog to the next in
 * directory_.
 */
#include "shell/file_chooser.h"

#include <string>
#include <system_error>

#include "shell/image_rect.h"
#include "shell/text.h"

namespace quorlane {

namespace {

constexpr std::uint32_t kBackground = 0x00102038;
constexpr std::uint32_t kInk = 0x00FFFFFF;
constexpr std::uint32_t kDirectoryInk = 0x0080E0FF;
constexpr std::uint32_t kFieldInk = 0x00FFFF80;
constexpr std::uint32_t kMessageInk = 0x00FF6060;
constexpr std::uint32_t kSelectionBar = 0x00305890;
// What the keys do, after the dialog's title.
constexpr const char* kOpenKeys = "   Up/Down: select   Return: open   Tab: filter   Esc: cancel";
constexpr const char* kSaveKeys = "   Type a name   Return: save   Tab: filter   Esc: cancel";

// The text cut to at most maxChars characters: the end of it (after "...") for paths, the
// start for names, so the part that tells entries apart stays visible.
std::string fitText(const std::string& text, int maxChars, bool keepEnd) {
    // A view narrower than its two margins gives a count of zero or less, and nothing is drawn.
    if (maxChars <= 0) return {};
    const auto max = static_cast<std::size_t>(maxChars);
    if (text.size() <= max) return text;
    // With three characters or fewer there is no room for text beside the dots, so the text is cut
    // plainly.
    if (max <= 3) return text.substr(0, max);
    // For "/home/user/models" and a limit of 10, the last 7 characters stay: ".../models".
    if (keepEnd) return "..." + text.substr(text.size() - (max - 3));
    return text.substr(0, max - 3) + "...";
}

// drawText does not clip, so lines are cut to the image's width and skipped below its end.
void drawLine(std::uint32_t* image, const ChooserLayout& l, int y, const std::string& text,
              std::uint32_t colour, bool keepEnd = false) {
    // A line is drawn only when its full glyph height fits, since a partly visible one would write
    // past the image.
    if (y < 0 || y + kGlyphH > l.height) return;
    const int maxChars = (l.width - 2 * ChooserLayout::kMargin) / kGlyphW;
    const std::string line = fitText(text, maxChars, keepEnd);
    if (!line.empty()) drawText(image, l.width, ChooserLayout::kMargin, y, line.c_str(), colour);
}

void drawListing(const ChooserState& s, std::uint32_t* image) {
    const ChooserLayout& l = s.layout();
    const auto& entries = s.entries();
    for (int row = 0; row < l.visibleRows(); ++row) {
        const int index = s.scrollTop() + row;
        if (index >= static_cast<int>(entries.size())) break;
        const int y = ChooserLayout::kListTop + row * ChooserLayout::kRowHeight;
        // The bar goes in before the label, which it would otherwise cover.
        if (index == s.selected())
            fillImageRect(image, l.width, l.height, 0, y, l.width, y + ChooserLayout::kRowHeight,
                          kSelectionBar);
        const DirEntry& e = entries[index];
        drawLine(image, l, y + 1, entryLabel(e), e.directory ? kDirectoryInk : kInk);
    }
}

}  // namespace

void drawChooser(const ChooserState& s, std::uint32_t* image) {
    const ChooserLayout& l = s.layout();
    fillImageRect(image, l.width, l.height, 0, 0, l.width, l.height, kBackground);
    constexpr int kTop = 6, kStep = ChooserLayout::kLineHeight;
    drawLine(image, l, kTop, s.title() + (s.saving() ? kSaveKeys : kOpenKeys), kInk);
    drawLine(image, l, kTop + kStep, "Directory: " + s.directory().string(), kInk, true);
    drawLine(image, l, kTop + 2 * kStep, "Filter: " + s.filter().description, kInk);
    // The underscore serves as the cursor; keeping the end of a long path keeps it and the newest
    // characters in sight.
    drawLine(image, l, kTop + 3 * kStep, "Path: " + s.typed() + "_", kFieldInk, true);
    drawLine(image, l, kTop + 4 * kStep, s.message(), kMessageInk);
    drawListing(s, image);
}

FileChooser::FileChooser(Platform& platform, const ViewGeometry& view)
    : platform_(platform), view_(view) {
    std::error_code ec;
    directory_ = std::filesystem::current_path(ec);
    // The error_code overload reports a missing working directory instead of throwing, and the
    // chooser then starts at the root.
    if (ec) directory_ = "/";
}

std::optional<std::string> FileChooser::open(DialogPurpose purpose) {
    const ChooserLayout layout{view_.w, view_.h};
    ChooserState state(directory_, dialogRequest(purpose), layout);
    // The cast comes first so that the product is computed in size_t, not in int.
    image_.assign(static_cast<std::size_t>(layout.width) * layout.height, kBackground);
    // Characters already waiting were typed for the window, not for the chooser: the key that
    // opened it (M, N or X) types its letter right behind its key press.
    Event waiting;
    // The outcome is tested before polling, here and below, so once the dialog has ended the
    // events behind the deciding one stay queued for the caller.
    while (state.outcome() == ChooserState::Outcome::Running && platform_.pollEvent(waiting)) {
        if (waiting.type != EventType::Char) state.handle(waiting);
    }
    while (state.outcome() == ChooserState::Outcome::Running) {
        // A view without area has no pixels to present, but the loop still takes events and can be
        // ended.
        if (!image_.empty()) {
            drawChooser(state, image_.data());
            platform_.present(image_.data(), layout.width, layout.height, 0, kStatusStripHeight);
        }
        Event event;
        while (state.outcome() == ChooserState::Outcome::Running && platform_.pollEvent(event)) {
            state.handle(event);
        }
        // Runs once per pass, whether or not events came. The outcome is read again afterwards, so
        // a finished dialog returns without another pause.
        state.tick();
        if (state.outcome() == ChooserState::Outcome::Running) {
            platform_.sleepMilliseconds(kLoopSleepMs);
        }
    }
    // Kept after a cancel too, so browsing is not lost.
    directory_ = state.directory();
    if (auto quit = state.pendingQuit()) platform_.postQuit(*quit);
    if (state.outcome() == ChooserState::Outcome::Chosen) return state.chosen();
    return std::nullopt;
}

}  // namespace quorlane
