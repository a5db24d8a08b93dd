/*
 * Keeps the client area as a row-major pixel vector that present and paintRect write to after
 * clipping, and hands out events from a queue in first-in, first-out order. Messages, progress
 * texts and notes go to the output stream under one mutex, which also guards the record of the
 * shown status.
 */
#include "platform/headless_platform.h"

#include <algorithm>
#include <new>

namespace quorlane {

HeadlessPlatform::HeadlessPlatform(std::ostream& out) : out_(out) {}

bool HeadlessPlatform::openWindow(int clientWidth, int clientHeight, const char*) {
    if (clientWidth <= 0 || clientHeight <= 0) return false;
    try {
        client_.assign(static_cast<std::size_t>(clientWidth) * clientHeight, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The size is stored only once the image has its memory, because the drawing methods clip
    // against these two fields.
    width_ = clientWidth;
    height_ = clientHeight;
    return true;
}

void HeadlessPlatform::present(const std::uint32_t* pixels, int width, int height, int x, int y) {
    if (pixels == nullptr || width <= 0 || height <= 0) return;
    // Before the window is open both sizes are 0, so the clipped area is empty and nothing is
    // written.
    const int left = std::max(x, 0), right = std::min(x + width, width_);
    const int top = std::max(y, 0), bottom = std::min(y + height, height_);
    if (left >= right || top >= bottom) return;
    for (int row = top; row < bottom; ++row) {
        // Skips the clipped part of the source: an image placed at x = -10 is read from its column
        // 10 onwards.
        const std::uint32_t* source =
            pixels + static_cast<std::size_t>(row - y) * width + (left - x);
        std::copy(source, source + (right - left),
                  client_.begin() + static_cast<std::ptrdiff_t>(row) * width_ + left);
    }
}

void HeadlessPlatform::paintRect(int x0, int y0, int x1, int y1, std::uint32_t colour) {
    const int left = std::max(x0, 0), right = std::min(x1, width_);
    const int top = std::max(y0, 0), bottom = std::min(y1, height_);
    // Only the width needs this test: an empty row range just skips the loop, while left beyond
    // right would hand std::fill a reversed range.
    if (left >= right) return;
    for (int row = top; row < bottom; ++row) {
        auto start = client_.begin() + static_cast<std::ptrdiff_t>(row) * width_;
        std::fill(start + left, start + right, colour);
    }
}

bool HeadlessPlatform::pollEvent(Event& event) {
    if (queue_.empty()) return false;
    event = queue_.front();
    queue_.pop_front();
    return true;
}

void HeadlessPlatform::postQuit(int exitCode) {
    Event quit;
    quit.type = EventType::Quit;
    quit.exitCode = exitCode;
    // Events queued earlier are still delivered before the quit message.
    queue_.push_back(quit);
}

void HeadlessPlatform::messageBox(const char* text, MessageKind) {
    std::lock_guard lock(printMutex_);
    printLine("message: ", text);
}

void HeadlessPlatform::progressShown(const char* text) {
    std::lock_guard lock(printMutex_);
    if (statusShown_ && shownStatus_ == text) return;
    statusShown_ = true;
    shownStatus_ = text;
    printLine("status: ", text);
}

void HeadlessPlatform::noteShown(const char* text) {
    std::lock_guard lock(printMutex_);
    printLine("note: ", text);
}

void HeadlessPlatform::progressCleared() {
    std::lock_guard lock(printMutex_);
    // Dropping the flag is enough to make the same text print again next time; the stored text may
    // stay.
    statusShown_ = false;
}

std::optional<ClientImage> HeadlessPlatform::readClient() {
    if (client_.empty()) return std::nullopt;
    return ClientImage{width_, height_, client_};
}

// Callers must already hold printMutex_, which is not recursive, so this must not lock it again.
void HeadlessPlatform::printLine(const char* prefix, const char* text) {
    out_ << prefix << text << '\n' << std::flush;
}

}  // namespace quorlane
