/*
 * Records what the code under test shows and draws, and feeds it events lined up by the test.
 * FakePlatform keeps a client image, sized by openWindow, that present and paintRect draw into;
 * PlaybackPlatform keeps the last presented image instead. Neither really waits, so event loops
 * run at full speed.
 */
#include "support/test_support.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace quorlane::testing {

// One mutex guards messages, statuses and clears, so several threads may report at once.
void RecordingFeedback::showMessage(const char* text) {
    std::lock_guard lock(mutex_);
    messages.emplace_back(text);
}

void RecordingFeedback::showStatus(const char* text) {
    std::lock_guard lock(mutex_);
    statuses.emplace_back(text);
}

void RecordingFeedback::clearStatusStrip() {
    std::lock_guard lock(mutex_);
    ++clears;
}

// Empty when the path is not a directory, so a test can skip itself with corpusAbsentReason().
std::string corpusDir() {
    const std::string dir = QUORLANE_CORPUS_DIR;
    return std::filesystem::is_directory(dir) ? dir : "";
}

std::string corpusAbsentReason() {
    return std::string("SKIPPED: the shared corpus is not at ") + QUORLANE_CORPUS_DIR +
           "; its tests did not run (configure with -DQUORLANE_CORPUS_DIR=FOLDER to point at "
           "it)";
}

// The process id keeps parallel test runs apart; the same name in one process gives the same path.
// Nothing is created.
std::string uniqueTempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            ("quorlane_" + std::to_string(::getpid()) + "_" + name))
        .string();
}

}  // namespace quorlane::testing

namespace quorlane::testing {

bool FakePlatform::openWindow(int clientWidth, int clientHeight, const char* t) {
    width = clientWidth;
    height = clientHeight;
    title = t;
    client.assign(static_cast<std::size_t>(width) * height, 0);
    return true;
}

void FakePlatform::present(const std::uint32_t* pixels, int w, int h, int x, int y) {
    ++presents;
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            const int cx = x + col, cy = y + row;
            // Clipped pixel by pixel: with x = -2 the first two columns are dropped.
            if (cx >= 0 && cx < width && cy >= 0 && cy < height)
                client[cy * width + cx] = pixels[row * w + col];
        }
    }
}

void FakePlatform::paintRect(int x0, int y0, int x1, int y1, std::uint32_t colour) {
    // Recorded as asked, before clipping; x1 and y1 are exclusive.
    painted.push_back({x0, y0, x1, y1, colour});
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(width, x1); ++x) client[y * width + x] = colour;
}

bool FakePlatform::pollEvent(Event& event) {
    if (queue.empty()) return false;
    event = queue.front();
    queue.pop_front();
    return true;
}

// Returns at once; an empty queue looks like a timeout.
bool FakePlatform::waitEvent(Event& event, int timeoutMs) {
    ++waits;
    lastWaitMs = timeoutMs;
    return pollEvent(event);
}

void PlaybackPlatform::present(const std::uint32_t* pixels, int width, int height, int x, int y) {
    ++presents;
    lastX = x;
    lastY = y;
    lastW = width;
    lastH = height;
    lastImage.assign(pixels, pixels + static_cast<std::size_t>(width) * height);
}

bool PlaybackPlatform::pollEvent(Event& event) {
    ++polls;
    std::deque<Event>& from = waiting.empty() ? queue : waiting;
    // One false separates the two queues: with A in waiting, B in queue and waitingTaken false,
    // the polls give A, false, B, false.
    if (from.empty() || (&from == &queue && !waitingTaken)) {
        waitingTaken = true;
        return false;
    }
    event = from.front();
    from.pop_front();
    return true;
}

void PlaybackPlatform::sleepMilliseconds(int) {
    // The 1000th sleep queues a Destroy, so a playback loop that would otherwise go on can end.
    if (++sleeps == 1000) {
        Event destroy;
        destroy.type = EventType::Destroy;
        queue.push_back(destroy);
    }
}

// Goes behind the events already queued, which are delivered first.
void FakePlatform::postQuit(int exitCode) {
    Event e;
    e.type = EventType::Quit;
    e.exitCode = exitCode;
    queue.push_back(e);
}

}  // namespace quorlane::testing
