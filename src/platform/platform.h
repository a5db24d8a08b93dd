// What the shell needs of an operating system. Two backends implement it: SDL2 (a real
// window) and headless (the client area is an image in memory, events come from a script).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace quorlane {

struct ScreenSize {
    int width = 0, height = 0;
};

// The strip of client rows above the view that holds the mode name and the progress messages.
// The client area is the screen size plus these rows: the view starts at client row 30.
inline constexpr int kStatusStripHeight = 30;

enum class EventType : std::uint8_t {
    KeyDown,   // key: a Windows virtual-key code
    Char,      // key: the character a key press typed (for text entry in the file chooser)
    LeftDown,  // x, y: client point
    LeftUp,
    RightDown,
    RightUp,
    MouseMove,
    Paint,    // the window needs its contents again
    Destroy,  // the window was closed
    Quit,     // the quit message; exitCode says how the program ends
};

// Bits of Event::modifiers: the modifier keys held when a key went down (either side's key).
namespace keymod {
inline constexpr std::uint8_t kShift = 1;
inline constexpr std::uint8_t kCtrl = 2;
inline constexpr std::uint8_t kAlt = 4;
}  // namespace keymod

// A copy of the client area: width x height pixels 0x00RRGGBB, row 0 at the top.
struct ClientImage {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};

// The look of a message box.
enum class MessageKind : std::uint8_t { Error, Information };

struct Event {
    EventType type = EventType::Paint;
    std::uint16_t key = 0;
    std::uint8_t modifiers = 0;  // KeyDown: keymod bits
    std::int16_t x = 0, y = 0;
    int exitCode = 0;

    // A key press with the modifier keys held.
    static Event keyDown(std::uint16_t key, std::uint8_t modifiers) {
        Event e;
        e.type = EventType::KeyDown;
        e.key = key;
        e.modifiers = modifiers;
        return e;
    }

    // A mouse event at a client point.
    static Event mouse(EventType type, int x, int y) {
        Event e;
        e.type = type;
        e.x = static_cast<std::int16_t>(x);
        e.y = static_cast<std::int16_t>(y);
        return e;
    }

    // The exit status a closing event ends the program with (a dialog open over the window
    // ends with it): 0 when the window was closed, the quit message's own; nothing for any
    // other event.
    std::optional<int> quitStatus() const {
        if (type == EventType::Destroy) return 0;
        if (type == EventType::Quit) return exitCode;
        return std::nullopt;
    }
};

class Platform {
  public:
    virtual ~Platform() = default;

    // Creates the window with a client area of the given size. False when it cannot.
    virtual bool openWindow(int clientWidth, int clientHeight, const char* title) = 0;
    // Copies a 0x00RRGGBB image unscaled to the client area with its top left at (x, y);
    // what falls outside the client area is dropped.
    virtual void present(const std::uint32_t* pixels, int width, int height, int x, int y) = 0;
    // Paints the client rectangle [x0, x1) x [y0, y1) in one colour.
    virtual void paintRect(int x0, int y0, int x1, int y1, std::uint32_t colour) = 0;
    // Takes the next waiting input event, if any, without blocking.
    virtual bool pollEvent(Event& event) = 0;
    // Takes the next input event, waiting for one at most timeoutMs milliseconds. False when
    // none came (it may also come back early with none, for input the program does not use).
    virtual bool waitEvent(Event& event, int timeoutMs) = 0;
    // Puts the quit message at the end of the queue.
    virtual void postQuit(int exitCode) = 0;
    // A message box with the given text and no caption of its own. It returns once the user
    // has closed it (or at once where no box can be shown).
    virtual void messageBox(const char* text, MessageKind kind) = 0;
    // An error box.
    void messageBox(const char* text) { messageBox(text, MessageKind::Error); }
    // Told whenever a progress message is shown (the pixels arrive through present).
    virtual void progressShown(const char* text) = 0;
    // Told when the progress strip is wiped.
    virtual void progressCleared() = 0;
    // Told whenever the status strip's note is set: what an action did, beside the mode name
    // (the pixels arrive through present).
    virtual void noteShown(const char* text) = 0;
    virtual void sleepMilliseconds(int ms) = 0;
    // What the client area shows now (for screenshots), or nothing when the window cannot be
    // read back.
    virtual std::optional<ClientImage> readClient() = 0;
};

}  // namespace quorlane
