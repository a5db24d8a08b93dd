// The headless backend: the client area is an image in memory and the input events come from
// a queue that the script runner fills. Message boxes, progress messages and the notes of the
// status strip are printed, so a run needs no display.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace quorlane {

class HeadlessPlatform : public Platform {
  public:
    // Message boxes print "message: TEXT" and progress messages "status: TEXT" to `out`.
    explicit HeadlessPlatform(std::ostream& out);

    // The client image starts black.
    bool openWindow(int clientWidth, int clientHeight, const char* title) override;
    void present(const std::uint32_t* pixels, int width, int height, int x, int y) override;
    void paintRect(int x0, int y0, int x1, int y1, std::uint32_t colour) override;
    bool pollEvent(Event& event) override;
    // Never blocks: a script queues its events before the passes run.
    bool waitEvent(Event& event, int) override { return pollEvent(event); }
    void postQuit(int exitCode) override;
    using Platform::messageBox;
    // Prints "message: TEXT" whatever the kind.
    void messageBox(const char* text, MessageKind kind) override;
    // Prints the text once for as long as it stays shown: workers that show the same message
    // at the same time, or again before it is cleared, print nothing more.
    void progressShown(const char* text) override;
    void progressCleared() override;
    // Prints "note: TEXT" for every note, the same text again too.
    void noteShown(const char* text) override;
    // Headless runs need no pacing.
    void sleepMilliseconds(int) override {}
    // A copy of clientImage(); nothing before the window is open.
    std::optional<ClientImage> readClient() override;

    // Puts an input event at the end of the queue.
    void enqueue(const Event& event) { queue_.push_back(event); }
    bool queueEmpty() const { return queue_.empty(); }

    // The client area, clientWidth() x clientHeight() pixels 0x00RRGGBB, row 0 at the top
    // (empty until the window is open).
    const std::vector<std::uint32_t>& clientImage() const { return client_; }
    int clientWidth() const { return width_; }
    int clientHeight() const { return height_; }

  private:
    void printLine(const char* prefix, const char* text);

    std::ostream& out_;
    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> client_;
    std::deque<Event> queue_;  // filled and drained on the main thread only

    std::mutex printMutex_;  // progress messages may come from several workers at once
    bool statusShown_ = false;
    std::string shownStatus_;
};

}  // namespace quorlane
