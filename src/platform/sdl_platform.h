// The SDL2 backend: a real window whose client area shows the program's images unscaled.
// Presentation writes into the window surface (no renderer, no OpenGL), keys arrive as the
// Windows virtual-key codes the panel stores. Message boxes are printed to standard error: the
// shell draws them in the window (shell/message_box.h), since SDL's own boxes need a helper
// program for dialogs that many systems do not have.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "platform/platform.h"

struct SDL_Window;
union SDL_Event;

namespace quorlane {

class SdlPlatform : public Platform {
  public:
    SdlPlatform() = default;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;
    ~SdlPlatform() override;

    // Starts SDL's video subsystem. False (with SDL's reason on stderr) when there is no display.
    bool initialise();
    // The largest even screen size whose window (client area width x (height + kStatusStripHeight)
    // plus the decorations) fits the usable area of the first display. Needs initialise().
    ScreenSize fittingScreenSize();

    bool openWindow(int clientWidth, int clientHeight, const char* title) override;
    void present(const std::uint32_t* pixels, int width, int height, int x, int y) override;
    void paintRect(int x0, int y0, int x1, int y1, std::uint32_t colour) override;
    bool pollEvent(Event& event) override;
    // Sleeps in SDL's wait for the window system's next event.
    bool waitEvent(Event& event, int timeoutMs) override;
    void postQuit(int exitCode) override;
    using Platform::messageBox;
    // Prints the text to standard error.
    void messageBox(const char* text, MessageKind kind) override;
    void progressShown(const char*) override {}
    void progressCleared() override {}
    void noteShown(const char*) override {}
    void sleepMilliseconds(int ms) override;
    // The window surface, which holds exactly what the program presented.
    std::optional<ClientImage> readClient() override;

    SDL_Window* window() const { return window_; }

  private:
    // Moves every event SDL holds into pending_, translated.
    void drainSdlQueue();

    bool initialised_ = false;
    SDL_Window* window_ = nullptr;
    int clientWidth_ = 0, clientHeight_ = 0;
    std::deque<Event> pending_;  // translated events that come before SDL's own queue
};

// The translation of one SDL event into the events of the shell (a typed text may give several
// characters). Exposed for the tests.
void translateSdlEvent(const SDL_Event& sdl, std::deque<Event>& out);
// The virtual-key code of an SDL key, or nothing for keys the program does not use.
std::optional<std::uint16_t> virtualKeyOf(std::int32_t sdlKeycode);

}  // namespace quorlane
