// Helpers shared by the test programs.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "model/feedback.h"

namespace quorlane::testing {

// A Feedback that records what it is told.
class RecordingFeedback : public Feedback {
  public:
    void showMessage(const char* text) override;
    void showStatus(const char* text) override;
    void clearStatusStrip() override;

    std::vector<std::string> messages;
    std::vector<std::string> statuses;
    int clears = 0;

  private:
    std::mutex mutex_;
};

// The folder of the shared corpus of object files, or "" when it is absent.
std::string corpusDir();
// Why the tests of the corpus are skipped, naming the folder they looked for. Tests that read
// the corpus skip with it (GTEST_SKIP), so that a missing corpus shows in the test output and
// as skipped tests in ctest's summary rather than as a pass.
std::string corpusAbsentReason();

// A path in the temporary folder that no other test process uses: the name with this
// process's id.
std::string uniqueTempPath(const std::string& name);

}  // namespace quorlane::testing

#include <deque>

#include "model/settings.h"
#include "platform/platform.h"
#include "shell/file_dialog.h"
#include "shell/view_geometry.h"

namespace quorlane::testing {

// A Platform that keeps the client area in memory and records what the shell asks of it.
class FakePlatform : public Platform {
  public:
    bool openWindow(int clientWidth, int clientHeight, const char* title) override;
    void present(const std::uint32_t* pixels, int width, int height, int x, int y) override;
    void paintRect(int x0, int y0, int x1, int y1, std::uint32_t colour) override;
    bool pollEvent(Event& event) override;
    // Counts the wait and takes the next queued event; never blocks.
    bool waitEvent(Event& event, int timeoutMs) override;
    void postQuit(int exitCode) override;
    using Platform::messageBox;
    void messageBox(const char* text, MessageKind) override { messages.emplace_back(text); }
    void progressShown(const char* text) override { statuses.emplace_back(text); }
    void progressCleared() override {}
    void noteShown(const char* text) override { notes.emplace_back(text); }
    void sleepMilliseconds(int) override { ++sleeps; }
    std::optional<ClientImage> readClient() override { return ClientImage{width, height, client}; }

    void push(Event e) { queue.push_back(e); }
    std::uint32_t pixel(int x, int y) const { return client[y * width + x]; }

    int width = 0, height = 0;
    std::string title;
    std::vector<std::uint32_t> client;
    std::deque<Event> queue;
    std::vector<std::string> messages, statuses, notes;
    struct Rect {
        int x0, y0, x1, y1;
        std::uint32_t colour;
    };
    std::vector<Rect> painted;
    int sleeps = 0;
    int presents = 0, waits = 0, lastWaitMs = 0;
};

// Events for the tests that feed the shell or its dialogs.
// A left press and release at the centre of the panel button.
inline std::vector<Event> clickOn(const ButtonTable& table, const ViewGeometry& view, ButtonId id) {
    const PanelButton& b = table.button(id);
    const Point16 c = view.panelCentre(b.x1, b.y1, b.x2, b.y2);
    return {Event::mouse(EventType::LeftDown, c.x, c.y), Event::mouse(EventType::LeftUp, c.x, c.y)};
}

inline Event key(std::uint16_t code, std::uint8_t modifiers = 0) {
    return Event::keyDown(code, modifiers);
}
inline Event ofType(EventType type, int exitCode = 0) {
    Event e;
    e.type = type;
    e.exitCode = exitCode;
    return e;
}

// A platform for the modal loops of the file chooser and the message box: the events of
// `waiting` are there when a loop starts (one poll comes back empty after them), those of
// `queue` arrive while it runs; what was presented last and the posted quits are kept.
class PlaybackPlatform : public Platform {
  public:
    bool openWindow(int, int, const char*) override { return windowOpens; }
    void present(const std::uint32_t* pixels, int width, int height, int x, int y) override;
    void paintRect(int, int, int, int, std::uint32_t) override {}
    bool pollEvent(Event& event) override;
    bool waitEvent(Event& event, int) override { return pollEvent(event); }
    void postQuit(int exitCode) override { quits.push_back(exitCode); }
    using Platform::messageBox;
    void messageBox(const char* text, MessageKind) override { printed.emplace_back(text); }
    void progressShown(const char*) override {}
    void progressCleared() override {}
    void noteShown(const char*) override {}
    // A loop that the events do not end still ends: the 1000th sleep closes the window.
    void sleepMilliseconds(int) override;
    std::optional<ClientImage> readClient() override { return std::nullopt; }

    bool windowOpens = true;
    std::deque<Event> waiting, queue;
    bool waitingTaken = false;
    std::vector<std::string> printed;
    std::vector<int> quits;
    std::vector<std::uint32_t> lastImage;
    int presents = 0, polls = 0, sleeps = 0, lastX = -1, lastY = -1, lastW = 0, lastH = 0;
};

// A dialog that answers from a list; nothing queued means cancel.
class FakeDialog : public OpenFileDialog {
  public:
    std::optional<std::string> open(const std::vector<FileFilter>&) override {
        ++opened;
        if (answers.empty()) return std::nullopt;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
    std::deque<std::optional<std::string>> answers;
    int opened = 0;
};

}  // namespace quorlane::testing
