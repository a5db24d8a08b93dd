// Message boxes drawn in the program's own window with its own font, as the file chooser is:
// the text, the look of an error or of an information, and an OK button. The box is modal: it
// runs its own loop on the platform (poll, draw, present, sleep) until Return, Escape or a
// click on OK closes it. This works wherever the window works; the system's dialog services
// are not needed.
#pragma once

#include <cstdint>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "shell/message_box_state.h"
#include "shell/view_geometry.h"

namespace quorlane {

// Draws the box into an image of layout().width x layout().height pixels.
void drawMessageBox(const MessageBoxState& state, std::uint32_t* image);

// A platform whose message boxes are drawn in its window. Everything else, and the message box
// too (the backend prints it), goes to the platform it wraps; the drawn box follows once the
// window is open. A message before the window opens, or from another thread than the one that
// opened it, is only printed.
class DrawnMessageBoxes : public Platform {
  public:
    static constexpr int kLoopSleepMs = 10;

    DrawnMessageBoxes(Platform& inner, const ViewGeometry& view) : inner_(inner), view_(view) {}

    bool openWindow(int clientWidth, int clientHeight, const char* title) override;
    void present(const std::uint32_t* pixels, int width, int height, int x, int y) override {
        inner_.present(pixels, width, height, x, y);
    }
    void paintRect(int x0, int y0, int x1, int y1, std::uint32_t colour) override {
        inner_.paintRect(x0, y0, x1, y1, colour);
    }
    bool pollEvent(Event& event) override { return inner_.pollEvent(event); }
    bool waitEvent(Event& event, int timeoutMs) override {
        return inner_.waitEvent(event, timeoutMs);
    }
    void postQuit(int exitCode) override { inner_.postQuit(exitCode); }
    using Platform::messageBox;
    void messageBox(const char* text, MessageKind kind) override;
    void progressShown(const char* text) override { inner_.progressShown(text); }
    void progressCleared() override { inner_.progressCleared(); }
    void noteShown(const char* text) override { inner_.noteShown(text); }
    void sleepMilliseconds(int ms) override { inner_.sleepMilliseconds(ms); }
    std::optional<ClientImage> readClient() override { return inner_.readClient(); }

  private:
    Platform& inner_;
    ViewGeometry view_;
    bool windowOpen_ = false;
    std::thread::id windowThread_;
    std::vector<std::uint32_t> image_;
};

}  // namespace quorlane
