// The SDL backend on SDL's dummy video driver: a window surface in memory, no display needed.
#include "platform/sdl_platform.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/settings.h"

namespace quorlane {
namespace {

TEST(SdlKeys, MapToThePanelsVirtualKeyCodes) {
    // Letters map to their capital's code, so SDLK_a (0x61) gives 0x41, and the function keys run
    // on from F1: 0x70 + 11 = 0x7B for F12.
    const std::pair<SDL_Keycode, std::uint16_t> cases[] = {
        {SDLK_F1, 0x70},     {SDLK_F12, 0x7B},       {SDLK_TAB, 0x09},      {SDLK_SPACE, 0x20},
        {SDLK_ESCAPE, 0x1B}, {SDLK_KP_PLUS, 0x6B},   {SDLK_KP_MINUS, 0x6D}, {SDLK_a, 'A'},
        {SDLK_z, 'Z'},       {SDLK_m, 'M'},          {SDLK_0, '0'},         {SDLK_9, '9'},
        {SDLK_RETURN, 0x0D}, {SDLK_BACKSPACE, 0x08}, {SDLK_LEFT, 0x25},     {SDLK_DOWN, 0x28},
        {SDLK_DELETE, 0x2E}, {SDLK_HOME, 0x24},      {SDLK_END, 0x23},
    };
    for (const auto& [sdl, vk] : cases) {
        // Stops the test before the next line would dereference an empty optional.
        ASSERT_TRUE(virtualKeyOf(sdl).has_value()) << sdl;
        EXPECT_EQ(*virtualKeyOf(sdl), vk) << sdl;
    }
    // Shift alone has no code; it arrives as a modifier of other keys. The function keys end at
    // F12.
    EXPECT_FALSE(virtualKeyOf(SDLK_LSHIFT).has_value());
    EXPECT_FALSE(virtualKeyOf(SDLK_F13).has_value());
}

// The named codes that the panel, the chooser and the message box listen for are the ones the
// keys of the keyboard give.
TEST(SdlKeys, GiveTheNamedCodesTheShellListensFor) {
    using namespace vk;
    // Return and the keypad's Enter share one code, so listeners need not tell them apart.
    const std::pair<SDL_Keycode, std::uint16_t> cases[] = {
        {SDLK_BACKSPACE, kBackspace},
        {SDLK_TAB, kTab},
        {SDLK_RETURN, kReturn},
        {SDLK_KP_ENTER, kReturn},
        {SDLK_ESCAPE, kEscape},
        {SDLK_SPACE, kSpace},
        {SDLK_PAGEUP, kPageUp},
        {SDLK_PAGEDOWN, kPageDown},
        {SDLK_END, kEnd},
        {SDLK_HOME, kHome},
        {SDLK_UP, kUp},
        {SDLK_DOWN, kDown},
        {SDLK_DELETE, kDelete},
        {SDLK_KP_PLUS, kAdd},
        {SDLK_KP_MINUS, kSubtract},
        {SDLK_F1, f(1)},
        {SDLK_F12, f(12)},
        {SDLK_q, letter('Q')},
    };
    // An empty optional is unequal to any code, so an unmapped key fails here without being
    // dereferenced.
    for (const auto& [sdl, code] : cases) EXPECT_EQ(virtualKeyOf(sdl), code) << sdl;
}

// Returns a queue because one SDL event can become no event, one, or several, as typed text does.
std::deque<Event> translate(const SDL_Event& sdl) {
    std::deque<Event> out;
    translateSdlEvent(sdl, out);
    return out;
}

// Either side's Shift, Ctrl and Alt reach the key event; other modifier state (Num Lock, Caps
// Lock) does not.
TEST(SdlEvents, KeyPressesCarryTheModifiersHeld) {
    const std::pair<std::uint16_t, std::uint8_t> cases[] = {
        {KMOD_NONE, 0},
        {KMOD_LCTRL, keymod::kCtrl},
        {KMOD_RCTRL, keymod::kCtrl},
        {KMOD_LSHIFT | KMOD_RCTRL, keymod::kCtrl | keymod::kShift},
        {KMOD_RSHIFT, keymod::kShift},
        {KMOD_LALT, keymod::kAlt},
        {KMOD_NUM | KMOD_CAPS, 0},
    };
    for (const auto& [mod, expected] : cases) {
        SDL_Event sdl{};
        sdl.type = SDL_KEYDOWN;
        sdl.key.keysym.sym = SDLK_z;
        sdl.key.keysym.mod = mod;
        const auto out = translate(sdl);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].type, EventType::KeyDown);
        EXPECT_EQ(out[0].key, 'Z');
        EXPECT_EQ(out[0].modifiers, expected) << mod;
    }
}

TEST(SdlEvents, TypedTextBecomesOneCharPerCodePoint) {
    SDL_Event sdl{};
    sdl.type = SDL_TEXTINPUT;
    // SDL delivers UTF-8. The two bytes 0xC3 0xA9 join to (0x03 << 6) | 0x29 = 0xE9, so four bytes
    // make three events.
    std::strcpy(sdl.text.text, "a\xC3\xA9/");  // a, e-acute, slash
    const auto out = translate(sdl);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].type, EventType::Char);
    EXPECT_EQ(out[0].key, 'a');
    EXPECT_EQ(out[1].key, 0xE9);
    EXPECT_EQ(out[2].key, '/');
}

TEST(SdlEvents, MouseAndWindowEventsKeepTheirMeaning) {
    SDL_Event sdl{};
    sdl.type = SDL_MOUSEBUTTONDOWN;
    sdl.button.button = SDL_BUTTON_RIGHT;
    sdl.button.x = 300;
    sdl.button.y = 40;
    auto out = translate(sdl);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, EventType::RightDown);
    EXPECT_EQ(out[0].x, 300);
    EXPECT_EQ(out[0].y, 40);

    sdl.type = SDL_MOUSEBUTTONUP;
    sdl.button.button = SDL_BUTTON_LEFT;
    EXPECT_EQ(translate(sdl).at(0).type, EventType::LeftUp);
    // The middle button has no event of its own and is dropped.
    sdl.button.button = SDL_BUTTON_MIDDLE;
    EXPECT_TRUE(translate(sdl).empty());

    // SDL_Event is a union, so the button's bytes would otherwise remain under the motion fields.
    sdl = SDL_Event{};
    sdl.type = SDL_MOUSEMOTION;
    sdl.motion.x = -3;
    sdl.motion.y = 7;
    out = translate(sdl);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, EventType::MouseMove);
    EXPECT_EQ(out[0].x, -3);

    // Both exposed and restored ask for a repaint, since the window's content has to be drawn
    // again.
    const std::pair<Uint8, EventType> window[] = {{SDL_WINDOWEVENT_EXPOSED, EventType::Paint},
                                                  {SDL_WINDOWEVENT_RESTORED, EventType::Paint},
                                                  {SDL_WINDOWEVENT_CLOSE, EventType::Destroy}};
    for (const auto& [id, type] : window) {
        sdl = SDL_Event{};
        sdl.type = SDL_WINDOWEVENT;
        sdl.window.event = id;
        out = translate(sdl);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].type, type);
    }
    sdl = SDL_Event{};
    // Like closing the window, SDL's own quit becomes Destroy; the Quit event with an exit code
    // comes from postQuit.
    sdl.type = SDL_QUIT;
    EXPECT_EQ(translate(sdl).at(0).type, EventType::Destroy);
}

// Gives each test a fresh platform on the dummy driver and skips the test where that driver cannot
// start. No window is open after SetUp: a test that draws or reads pixels has to open one first.
class DummyWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        // SDL reads this variable when its video part starts, so it must be set before initialise.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (!platform.initialise()) GTEST_SKIP() << "SDL's dummy video driver is not available";
    }
    // The pixel of the window surface at (x, y) as 0x00RRGGBB.
    std::uint32_t surfacePixel(int x, int y) {
        SDL_Surface* s = SDL_GetWindowSurface(platform.window());
        // The pitch is the length of a row in bytes and may exceed width times pixel size, so rows
        // are stepped by it.
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
        Uint32 raw = 0;
        // Copies only as many bytes as the surface's format uses; SDL_GetRGB then undoes that
        // format's channel order, so the tests do not depend on it.
        std::memcpy(&raw, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
        Uint8 r, g, b;
        SDL_GetRGB(raw, s->format, &r, &g, &b);
        return (r << 16) | (g << 8) | b;
    }
    SdlPlatform platform;
};

TEST_F(DummyWindow, FittingScreenSizeIsEvenAndLeavesRoomForTheTopStrip) {
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    const ScreenSize s = platform.fittingScreenSize();
    EXPECT_EQ(s.width % 2, 0);
    EXPECT_EQ(s.height % 2, 0);
    EXPECT_LE(s.width, usable.w);
    EXPECT_LE(s.height + 30, usable.h);
    // Together with the bound above, a usable height of 768 allows even heights from 674 to 738.
    EXPECT_GT(s.height + 32, usable.h - 64);  // not far below what fits
}

TEST_F(DummyWindow, PresentCopiesUnscaledAndClipsToTheClientArea) {
    ASSERT_TRUE(platform.openWindow(64, 48, "Quorlane SSE3"));
    EXPECT_STREQ(SDL_GetWindowTitle(platform.window()), "Quorlane SSE3");
    EXPECT_FALSE(SDL_GetWindowFlags(platform.window()) & SDL_WINDOW_RESIZABLE);
    std::vector<std::uint32_t> image(10 * 10);
    // Adding the index makes every pixel different: 0x30 + 99 = 0x93 stays in the lowest byte, so
    // nothing carries into green.
    for (int i = 0; i < 100; ++i) image[i] = 0x00102030u + static_cast<std::uint32_t>(i);
    // A black ground lets the later checks just outside the image show that nothing was written
    // there.
    platform.paintRect(0, 0, 64, 48, 0x00000000);
    platform.present(image.data(), 10, 10, 58, 44);  // only 6 x 4 pixels fall inside
    EXPECT_EQ(surfacePixel(58, 44), image[0]);
    // Column 63 - 58 = 5 and row 47 - 44 = 3 of the image.
    EXPECT_EQ(surfacePixel(63, 47), image[3 * 10 + 5]);
    EXPECT_EQ(surfacePixel(57, 44), 0u);
    platform.present(image.data(), 10, 10, -5, -8);  // the lower right 5 x 2 remain
    // Shifted by (-5, -8), the client's first pixel shows column 5 of row 8.
    EXPECT_EQ(surfacePixel(0, 0), image[8 * 10 + 5]);
    EXPECT_EQ(surfacePixel(4, 1), image[9 * 10 + 9]);
    EXPECT_EQ(surfacePixel(5, 0), 0u);
    // Right and bottom clip to 64 and 48. The left bound is inclusive, so column 59 still holds
    // the image's column 1.
    platform.paintRect(60, 40, 200, 200, 0x00FF8000);
    EXPECT_EQ(surfacePixel(63, 47), 0x00FF8000u);
    EXPECT_EQ(surfacePixel(59, 47), image[3 * 10 + 1]);
}

TEST_F(DummyWindow, PostedQuitComesAfterTheEventsAlreadyWaiting) {
    ASSERT_TRUE(platform.openWindow(64, 48, "Quorlane SSE3"));
    Event e;
    // Opening a window can queue events of its own; draining them leaves only the three this test
    // makes.
    while (platform.pollEvent(e)) {
    }
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F12;
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    // The first key still waits untranslated in SDL's queue, and the quit must not overtake it.
    platform.postQuit(5);
    key.key.keysym.sym = SDLK_SPACE;  // arrives after the quit was posted
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    std::vector<Event> seen;
    while (platform.pollEvent(e)) seen.push_back(e);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].type, EventType::KeyDown);
    EXPECT_EQ(seen[0].key, 0x7B);
    EXPECT_EQ(seen[1].type, EventType::Quit);
    EXPECT_EQ(seen[1].exitCode, 5);
    EXPECT_EQ(seen[2].key, 0x20);
}

// The backend prints every box, with or without a window; the shell draws it in the window.
TEST(SdlMessageBox, PrintsTheTextToStandardError) {
    // Neither initialise nor openWindow is called: printing needs no video.
    SdlPlatform platform;
    ::testing::internal::CaptureStderr();
    platform.messageBox("Memory fail.");
    // The kind does not change the output; both boxes print their text and a newline.
    platform.messageBox("Done.", MessageKind::Information);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Memory fail.\nDone.\n");
}

}  // namespace
}  // namespace quorlane
