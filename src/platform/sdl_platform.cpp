/*
 * Carries images and input between the program and one SDL window. Input goes through
 * translateSdlEvent into the queue pending_, which pollEvent empties before it asks SDL for more;
 * postQuit puts its own event into the same queue. Output goes the other way: present and
 * paintRect clip to the client area, write into the window surface and show just the changed
 * rectangle, and readClient copies that surface back. initialise must succeed before openWindow,
 * which records the client size that all three surface methods clip to.
 */
#include "platform/sdl_platform.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace quorlane {

namespace {

// Searched from the front by virtualKeyOf, after its range tests have failed. Several SDL keys may
// share one code, as both Enter keys share 0x0D.
struct KeyPair {
    SDL_Keycode sdl;
    std::uint16_t vk;
};

// Keys other than letters, digits and function keys.
constexpr KeyPair kKeys[] = {
    {SDLK_TAB, 0x09},      {SDLK_SPACE, 0x20},  {SDLK_ESCAPE, 0x1B},   {SDLK_KP_PLUS, 0x6B},
    {SDLK_KP_MINUS, 0x6D}, {SDLK_RETURN, 0x0D}, {SDLK_KP_ENTER, 0x0D}, {SDLK_BACKSPACE, 0x08},
    {SDLK_LEFT, 0x25},     {SDLK_UP, 0x26},     {SDLK_RIGHT, 0x27},    {SDLK_DOWN, 0x28},
    {SDLK_DELETE, 0x2E},   {SDLK_HOME, 0x24},   {SDLK_END, 0x23},      {SDLK_PAGEUP, 0x21},
    {SDLK_PAGEDOWN, 0x22},
};

// Decodes one UTF-8 sequence at text[i]; returns its code point (0 for a broken sequence)
// and advances i past it.
std::uint32_t nextCodePoint(const char* text, std::size_t& i) {
    // Unsigned, so that the shifts below see a byte of 0x80 or more as a positive number.
    const auto lead = static_cast<unsigned char>(text[i++]);
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : 3;
    // The mask drops the length bits of the lead byte. For C3 A9, extra is 1 and the mask 0x1F, so
    // cp starts at 3; the next byte adds 0x29, giving (3 << 6) | 0x29 = 0xE9.
    std::uint32_t cp = extra == 0 ? lead : lead & (0x3Fu >> extra);
    for (; extra > 0; --extra) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The terminating zero fails this test too, so a sequence cut short never reads past the
        // string. The offending byte is not consumed: the next call takes it as a lead byte.
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3F);
        ++i;
    }
    return cp;
}

void translateWindowEvent(const SDL_WindowEvent& w, std::deque<Event>& out) {
    Event e;
    switch (w.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        // A restored window is repainted like an exposed one, since its contents may have been
        // lost.
        case SDL_WINDOWEVENT_RESTORED:
            e.type = EventType::Paint;
            out.push_back(e);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            e.type = EventType::Destroy;
            out.push_back(e);
            break;
        default:
            break;
    }
}

void translateButton(const SDL_MouseButtonEvent& b, bool down, std::deque<Event>& out) {
    if (b.button == SDL_BUTTON_LEFT) {
        out.push_back(Event::mouse(down ? EventType::LeftDown : EventType::LeftUp, b.x, b.y));
    } else if (b.button == SDL_BUTTON_RIGHT) {
        out.push_back(Event::mouse(down ? EventType::RightDown : EventType::RightUp, b.x, b.y));
    }
}

void translateText(const char* text, std::deque<Event>& out) {
    const std::size_t n = std::strlen(text);
    for (std::size_t i = 0; i < n;) {
        const std::uint32_t cp = nextCodePoint(text, i);
        // Skipping is enough to make progress, because nextCodePoint has already moved i by at
        // least one byte. Characters above 0xFFFF do not fit the 16-bit key and are dropped rather
        // than cut to a different character.
        if (cp == 0 || cp > 0xFFFF) continue;
        Event e;
        e.type = EventType::Char;
        e.key = static_cast<std::uint16_t>(cp);
        out.push_back(e);
    }
}

// The intersection of [x, x + width) x [y, y + height) with the client area.
SDL_Rect clipToClient(int x, int y, int width, int height, int clientW, int clientH) {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    // With x = -10, width = 30 and clientW = 640 the columns run from 0 to 20, so the result is 20
    // wide. A rectangle wholly outside would give a negative size; the clamp below makes it 0,
    // which callers test for.
    const int x1 = std::min(x + width, clientW), y1 = std::min(y + height, clientH);
    return SDL_Rect{x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

// The keymod bits of SDL's modifier state.
std::uint8_t modifiersOf(std::uint16_t sdlMod) {
    std::uint8_t m = 0;
    // SDL's masks cover the left and the right key, so either one sets the bit.
    if ((sdlMod & KMOD_SHIFT) != 0) m |= keymod::kShift;
    if ((sdlMod & KMOD_CTRL) != 0) m |= keymod::kCtrl;
    if ((sdlMod & KMOD_ALT) != 0) m |= keymod::kAlt;
    return m;
}

}  // namespace

std::optional<std::uint16_t> virtualKeyOf(std::int32_t key) {
    // SDL's letter keycodes are the lower-case characters, while the codes wanted are the
    // upper-case ones, whatever the state of Shift.
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<std::uint16_t>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<std::uint16_t>('0' + (key - SDLK_0));
    // Both numberings are consecutive here: F5 is 4 past F1 and becomes 0x74.
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<std::uint16_t>(0x70 + key - SDLK_F1);
    for (const KeyPair& k : kKeys) {
        if (k.sdl == key) return k.vk;
    }
    return std::nullopt;
}

void translateSdlEvent(const SDL_Event& sdl, std::deque<Event>& out) {
    switch (sdl.type) {
        case SDL_KEYDOWN:
            // A key without a code produces no event at all; the characters typed arrive
            // separately through SDL_TEXTINPUT.
            if (auto vk = virtualKeyOf(sdl.key.keysym.sym)) {
                out.push_back(Event::keyDown(*vk, modifiersOf(sdl.key.keysym.mod)));
            }
            break;
        case SDL_TEXTINPUT:
            translateText(sdl.text.text, out);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            translateButton(sdl.button, sdl.type == SDL_MOUSEBUTTONDOWN, out);
            break;
        case SDL_MOUSEMOTION:
            out.push_back(Event::mouse(EventType::MouseMove, sdl.motion.x, sdl.motion.y));
            break;
        case SDL_WINDOWEVENT:
            translateWindowEvent(sdl.window, out);
            break;
        // SDL normally sends this after the close event of the last window as well, so one click
        // on the close button can give two Destroy events.
        case SDL_QUIT: {
            Event e;
            e.type = EventType::Destroy;
            out.push_back(e);
            break;
        }
        default:
            break;
    }
}

SdlPlatform::~SdlPlatform() {
    // The window has to go before SDL_Quit shuts down the video subsystem that owns it.
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (initialised_) SDL_Quit();
}

bool SdlPlatform::initialise() {
    // Presentation copies into the window surface; without this hint SDL may back the surface
    // with an OpenGL texture, needing a driver and recreating the window behind our back.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "cannot start the video subsystem: %s\n", SDL_GetError());
        return false;
    }
    initialised_ = true;
    return true;
}

ScreenSize SdlPlatform::fittingScreenSize() {
    SDL_Rect usable{};
    // Without usable bounds the whole desktop mode stands in, panels and docks included; if that
    // is unknown too, the caller gets a default ScreenSize.
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        SDL_DisplayMode mode{};
        if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return {};
        usable = SDL_Rect{0, 0, mode.w, mode.h};
    }
    // The decorations of a window like ours. The window manager tells them only for a window
    // it has mapped, so a small probe window is shown for a moment and closed again.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_Window* probe = SDL_CreateWindow("", 0, 0, 64, 64, SDL_WINDOW_HIDDEN)) {
        SDL_ShowWindow(probe);
        if (SDL_GetWindowBordersSize(probe, &top, &left, &bottom, &right) != 0) {
            top = left = bottom = right = 0;  // not known here: assume none
        }
        SDL_DestroyWindow(probe);
        SDL_Event sdl;
        while (SDL_PollEvent(&sdl) != 0) {
        }  // the probe's own window events mean nothing to the program
    }
    // Clearing the lowest bit rounds down to even: 1367 usable columns less borders of 1 and 1
    // leave 1365, which becomes 1364. The clamp comes first so that large borders give 0, not a
    // negative size.
    const int width = std::max(usable.w - left - right, 0) & ~1;
    const int height = std::max(usable.h - top - bottom - kStatusStripHeight, 0) & ~1;
    return {width, height};
}

bool SdlPlatform::openWindow(int clientWidth, int clientHeight, const char* title) {
    // One window per object: a second call is refused and leaves the first window as it is.
    if (!initialised_ || window_ != nullptr) return false;
    window_ = SDL_CreateWindow(title, 0, 0, clientWidth, clientHeight, SDL_WINDOW_SHOWN);
    if (window_ == nullptr) {
        std::fprintf(stderr, "cannot create the window: %s\n", SDL_GetError());
        return false;
    }
    clientWidth_ = clientWidth;
    clientHeight_ = clientHeight;
    // SDL delivers SDL_TEXTINPUT, the source of the Char events, only while text input is on.
    SDL_StartTextInput();
    return SDL_GetWindowSurface(window_) != nullptr;
}

void SdlPlatform::present(const std::uint32_t* pixels, int width, int height, int x, int y) {
    if (window_ == nullptr || pixels == nullptr) return;
    // Fetched on each call and never kept, because SDL invalidates the surface when the window is
    // resized.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return;
    // The smaller of the two sizes bounds the copy, so it stays inside the surface even if that
    // has shrunk below the client size.
    const SDL_Rect r = clipToClient(x, y, width, height, std::min(clientWidth_, surface->w),
                                    std::min(clientHeight_, surface->h));
    if (r.w == 0 || r.h == 0) return;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    // Skips the part of the image that was clipped away. At x = -10, r.x is 0 and the copy starts
    // at column 10 of the source.
    const std::uint32_t* source = pixels + static_cast<std::size_t>(r.y - y) * width + (r.x - x);
    auto* target = static_cast<std::uint8_t*>(surface->pixels) +
                   static_cast<std::size_t>(r.y) * surface->pitch +
                   static_cast<std::size_t>(r.x) * surface->format->BytesPerPixel;
    // This format has the layout of the program's pixels, so bytes can be copied unchanged. It
    // goes row by row because the surface's pitch and the image's width may differ.
    if (surface->format->format == SDL_PIXELFORMAT_RGB888) {
        for (int row = 0; row < r.h; ++row) {
            std::memcpy(target + static_cast<std::size_t>(row) * surface->pitch,
                        source + static_cast<std::size_t>(row) * width, r.w * 4u);
        }
    } else {
        SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_RGB888, source, width * 4,
                          surface->format->format, target, surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurfaceRects(window_, &r, 1);
}

void SdlPlatform::paintRect(int x0, int y0, int x1, int y1, std::uint32_t colour) {
    if (window_ == nullptr) return;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return;
    // x1 and y1 are exclusive, and a rectangle with its corners reversed comes out empty.
    const SDL_Rect r = clipToClient(x0, y0, x1 - x0, y1 - y0, std::min(clientWidth_, surface->w),
                                    std::min(clientHeight_, surface->h));
    if (r.w == 0 || r.h == 0) return;
    const Uint32 mapped =
        SDL_MapRGB(surface->format, (colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
    SDL_FillRect(surface, &r, mapped);
    SDL_UpdateWindowSurfaceRects(window_, &r, 1);
}

void SdlPlatform::drainSdlQueue() {
    SDL_Event sdl;
    while (SDL_PollEvent(&sdl) != 0) translateSdlEvent(sdl, pending_);
}

bool SdlPlatform::pollEvent(Event& event) {
    // The loop goes on past SDL events that translate to nothing and stops at the first that
    // yields something; the rest stay with SDL.
    SDL_Event sdl;
    while (pending_.empty() && SDL_PollEvent(&sdl) != 0) translateSdlEvent(sdl, pending_);
    if (pending_.empty()) return false;
    event = pending_.front();
    pending_.pop_front();
    return true;
}

bool SdlPlatform::waitEvent(Event& event, int timeoutMs) {
    if (pollEvent(event)) return true;
    SDL_Event sdl;
    // False can come before the timeout is over, when the event that ended the wait has no
    // translation, so callers cannot use it to measure time.
    if (SDL_WaitEventTimeout(&sdl, timeoutMs) == 0) return false;
    translateSdlEvent(sdl, pending_);  // a key release, say, translates to nothing
    return pollEvent(event);
}

// pollEvent serves pending_ before SDL's queue, so a Quit pushed without draining first would
// overtake keys and clicks that SDL still holds.
void SdlPlatform::postQuit(int exitCode) {
    // Whatever is already waiting comes first, as with a posted quit message.
    if (initialised_) drainSdlQueue();
    Event quit;
    quit.type = EventType::Quit;
    quit.exitCode = exitCode;
    pending_.push_back(quit);
}

void SdlPlatform::messageBox(const char* text, MessageKind) {
    std::fprintf(stderr, "%s\n", text);
}

std::optional<ClientImage> SdlPlatform::readClient() {
    if (window_ == nullptr) return std::nullopt;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return std::nullopt;
    ClientImage image;
    image.width = std::min(clientWidth_, surface->w);
    image.height = std::min(clientHeight_, surface->h);
    if (image.width <= 0 || image.height <= 0) return std::nullopt;
    // Allocated before the surface is locked, so a failed allocation cannot leave it locked.
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return std::nullopt;
    const int converted = SDL_ConvertPixels(image.width, image.height, surface->format->format,
                                            surface->pixels, surface->pitch, SDL_PIXELFORMAT_RGB888,
                                            image.pixels.data(), image.width * 4);
    // Unlocked before the result is looked at, so that a failed conversion releases the surface
    // too.
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (converted != 0) return std::nullopt;
    // RGB888 leaves the unused top byte as the surface had it; the images of the program have
    // it 0.
    for (std::uint32_t& p : image.pixels) p &= 0x00FFFFFFu;
    return image;
}

void SdlPlatform::sleepMilliseconds(int ms) {
    // A negative value would turn into a huge unsigned delay: -1 would sleep for about 49 days.
    if (ms > 0) SDL_Delay(static_cast<Uint32>(ms));
}

}  // namespace quorlane
