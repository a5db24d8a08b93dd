// The message box drawn in the window: wrapping and layout, the events that close it, its
// pixels, and its modal loop on a platform that plays back events.
#include "shell/message_box.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <thread>

#include "model/settings.h"
#include "shell/text.h"
#include "support/test_support.h"

namespace quorlane {
namespace {

using L = MessageBoxLayout;

// Boxes laid out for this view are centred on client point (760, 520): half of 1520 across, and 30
// + 980 / 2 down.
const ViewGeometry kView = computeViewGeometry({1920, 1080});  // view 1520 x 980 at (0, 30)

using testing::key;
using testing::ofType;
// A client point of the OK button, offset from its top left.
Event onOk(const MessageBoxLayout& l, EventType type, int dx = 1, int dy = 1) {
    // The layout keeps OK relative to the box and the box relative to the client area, so both
    // offsets are added. The default offset of one pixel lands just inside the button's corner.
    return Event::mouse(type, l.x + l.okX + dx, l.y + l.okY + dy);
}

// Each case gives a text, the two limits and the exact lines expected, so a change in where a line
// breaks shows up as well as a lost word.
TEST(MessageBoxText, WrapsAtSpacesCutsLongWordsAndEndsCutTextWithDots) {
    struct Case {
        const char* text;
        int maxChars, maxLines;
        std::vector<std::string> lines;
    };
    // With 9 characters a line, "one two" takes 7 and "three" no longer fits; "three four" would
    // take 10, one too many, so it splits as well. With two lines allowed, "three" plus the dots
    // takes 8 and still fits. A word longer than the line is cut at the limit, and its remainder
    // shares a line with the next word, as in "h ok". An empty text gives no line at all.
    const Case cases[] = {
        {"Memory fail.", 40, 5, {"Memory fail."}},
        {"one two three four", 9, 5, {"one two", "three", "four"}},
        {"a  b", 9, 5, {"a b"}},  // runs of spaces fold into one
        {"/a/very/long/path ok", 8, 5, {"/a/very/", "long/pat", "h ok"}},
        {"one two three four", 9, 2, {"one two", "three..."}},
        {"", 9, 5, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wrapText(c.text, c.maxChars, c.maxLines), c.lines) << c.text;
    }
}

// The text has 36 characters of 8 pixels, so it fits on one line and the box width follows from it
// directly.
TEST(MessageBoxLayout, StandsInTheMiddleOfTheViewWithOkBelowTheText) {
    const MessageBoxLayout l = layOutMessageBox("Not an 3d object file or read error.", kView);
    ASSERT_EQ(l.lines, std::vector<std::string>{"Not an 3d object file or read error."});
    EXPECT_EQ(l.width, L::kTextLeft + 36 * 8 + L::kPadding);
    EXPECT_EQ(l.x + l.width / 2, kView.w / 2);
    // The view starts below the status strip, so its height must be added to reach client
    // coordinates; across, the view starts at 0 and needs no such term.
    EXPECT_EQ(l.y + l.height / 2, kStatusStripHeight + kView.h / 2);
    EXPECT_EQ(l.okX + L::kOkW / 2, l.width / 2);
    EXPECT_EQ(l.okY + L::kOkH + L::kPadding, l.height);
    // One line of text is lower than the icon, so OK has to clear the icon too.
    EXPECT_GE(l.okY, L::kPadding + L::kIconSize);
    // Both limits of OK: the first pixel is on it, the one past the end is not.
    EXPECT_TRUE(l.onOk(l.x + l.okX, l.y + l.okY));
    EXPECT_TRUE(l.onOk(l.x + l.okX + L::kOkW - 1, l.y + l.okY + L::kOkH - 1));
    EXPECT_FALSE(l.onOk(l.x + l.okX + L::kOkW, l.y + l.okY));
    EXPECT_FALSE(l.onOk(l.x + l.okX, l.y + l.okY - 1));
    // A short text still gets a box wide enough for the button.
    EXPECT_EQ(layOutMessageBox("Memory fail.", kView).width, L::kMinWidth);
}

TEST(MessageBoxLayout, StaysInsideTheClientAreaOfTheSmallestScreen) {
    // The smallest screen leaves a view 4 pixels wide: the box takes the client area instead.
    const ViewGeometry small = computeViewGeometry(kMinimumScreen);
    // Without a space there is nowhere to wrap, so this text exercises the cutting of long words
    // and the line limit together.
    const std::string text(2000, 'w');  // more text than any box holds
    const MessageBoxLayout l = layOutMessageBox(text, small);
    EXPECT_GE(l.x, 0);
    EXPECT_GE(l.y, 0);
    EXPECT_LE(l.x + l.width, small.clientWidth());
    EXPECT_LE(l.y + l.height, small.clientHeight());
    ASSERT_FALSE(l.lines.empty());
    EXPECT_TRUE(l.lines.back().ends_with("..."));
    // The last line is checked with its dots included: they must fit within the right padding like
    // any other text.
    for (const std::string& line : l.lines) {
        EXPECT_LE(L::kTextLeft + static_cast<int>(line.size()) * 8, l.width - L::kPadding);
    }
}

TEST(MessageBoxEvents, ReturnEscapeOrAClickOnOkClose) {
    const MessageBoxLayout l = layOutMessageBox("x", kView);
    const Event okDown = onOk(l, EventType::LeftDown), okUp = onOk(l, EventType::LeftUp);
    // This corner point is inside the box but off OK, which shows that a click on the box itself
    // does not count as a click on the button.
    const Event offUp = Event::mouse(EventType::LeftUp, l.x + 1, l.y + 1);
    const Event offDown = Event::mouse(EventType::LeftDown, l.x + 1, l.y + 1);
    struct Case {
        const char* what;
        std::vector<Event> events;
        bool open;
        std::optional<int> quit;
    };
    // A click needs its press and its release both on OK. A release elsewhere ends the press, so
    // the later release on OK in that case finds nothing armed. Destroy leaves quit code 0, while
    // Quit passes on its own code, here 3. After Return has closed the box, a Quit handed to it
    // leaves no pending code.
    const Case cases[] = {
        {"Return", {key(vk::kReturn)}, false, std::nullopt},
        {"Escape", {key(vk::kEscape)}, false, std::nullopt},
        {"another key", {key(vk::letter('A')), key(vk::kSpace)}, true, std::nullopt},
        {"click on OK", {okDown, okUp}, false, std::nullopt},
        {"release alone", {okUp}, true, std::nullopt},
        {"press on OK, release off it", {okDown, offUp, okUp}, true, std::nullopt},
        {"press off OK, release on it", {offDown, okUp}, true, std::nullopt},
        {"closing the window", {ofType(EventType::Destroy)}, false, 0},
        {"the quit message", {ofType(EventType::Quit, 3)}, false, 3},
        {"nothing after closing",
         {key(vk::kReturn), ofType(EventType::Quit, 3)},
         false,
         std::nullopt},
    };
    for (const Case& c : cases) {
        // A fresh state for each case keeps a press left armed by one from completing a click in
        // the next.
        MessageBoxState s("x", MessageKind::Error, kView);
        for (const Event& e : c.events) s.handle(e);
        EXPECT_EQ(s.open(), c.open) << c.what;
        EXPECT_EQ(s.pendingQuit(), c.quit) << c.what;
    }
}

// The image of a box, with guard pixels after its end.
std::vector<std::uint32_t> drawn(const MessageBoxState& s) {
    // The box is drawn with its own width as the row length. The fill value marks pixels left
    // unwritten inside the box as well as writes past its end.
    const MessageBoxLayout& l = s.layout();
    std::vector<std::uint32_t> image(static_cast<std::size_t>(l.width) * l.height + 16, 0xDEADBEEF);
    drawMessageBox(s, image.data());
    return image;
}

// Every ink pixel of the text drawn alone at (x, y) is white in the image.
bool showsText(const std::vector<std::uint32_t>& image, int width, int x, int y, const char* text) {
    // The text is drawn on zeros, so any nonzero pixel is ink. Background pixels are not compared,
    // which lets the same check serve for the text on the box and on the button.
    std::vector<std::uint32_t> alone(image.size(), 0);
    drawText(alone.data(), width, x, y, text, 0x00FFFFFF);
    int ink = 0;
    for (std::size_t i = 0; i < alone.size(); ++i) {
        if (alone[i] == 0) continue;
        ++ink;
        if (image[i] != 0x00FFFFFF) return false;
    }
    // Without ink the loop would compare nothing, and a text that drew no pixel would pass.
    return ink > 0;
}

TEST(MessageBoxDrawing, ShowsTheTextOkAndTheLookOfItsKind) {
    const char* text = "Not an RAW 512X512 file or read error.";
    const MessageBoxState error(text, MessageKind::Error, kView);
    const MessageBoxState information(text, MessageKind::Information, kView);
    // Both boxes have the same text and view, so one layout serves for both images.
    const MessageBoxLayout& l = error.layout();
    const std::vector<std::uint32_t> e = drawn(error), i = drawn(information);
    const std::size_t pixels = static_cast<std::size_t>(l.width) * l.height;
    for (std::size_t p = 0; p < pixels; ++p) ASSERT_NE(e[p], 0xDEADBEEFu) << p;
    for (std::size_t p = pixels; p < e.size(); ++p) ASSERT_EQ(e[p], 0xDEADBEEFu) << p;
    // A single line of text, 16 pixels high, stands level with the middle of the icon.
    const int textTop = L::kPadding + (L::kIconSize - 16) / 2;
    EXPECT_TRUE(showsText(e, l.width, L::kTextLeft, textTop, text));
    EXPECT_TRUE(
        showsText(e, l.width, l.okX + (L::kOkW - 16) / 2, l.okY + (L::kOkH - 16) / 2, "OK"));
    // The frame and the icon are red for an error and blue for an information; the rest agrees.
    const std::uint32_t errorFrame = e[0], informationFrame = i[0];
    // Red is in bits 16 to 23 and blue in the lowest 8, so comparing the two tells the kinds apart
    // without fixing the exact shades.
    EXPECT_GT((errorFrame >> 16) & 0xFF, errorFrame & 0xFF);
    EXPECT_GT(informationFrame & 0xFF, (informationFrame >> 16) & 0xFF);
    const std::size_t iconMiddle =
        static_cast<std::size_t>(L::kPadding + 3) * l.width + L::kPadding + L::kIconSize / 2;
    EXPECT_EQ(e[iconMiddle], errorFrame);
    EXPECT_EQ(i[iconMiddle], informationFrame);
    // One pixel row is compared, from the start of the text to 8 pixels before the right edge,
    // which keeps the differently coloured frame out of it.
    const std::size_t textRow = static_cast<std::size_t>(textTop) * l.width;
    EXPECT_TRUE(std::equal(e.begin() + textRow + L::kTextLeft, e.begin() + textRow + l.width - 8,
                           i.begin() + textRow + L::kTextLeft));
}

// A press alone does not close the box, so the same state can be drawn before and after it.
TEST(MessageBoxDrawing, APressedOkLooksPressed) {
    MessageBoxState s("x", MessageKind::Error, kView);
    const std::vector<std::uint32_t> up = drawn(s);
    s.handle(onOk(s.layout(), EventType::LeftDown));
    ASSERT_TRUE(s.okPressed());
    EXPECT_NE(drawn(s), up);
}

using testing::PlaybackPlatform;

// Both ways of having no window are covered: openWindow not yet called, and openWindow called but
// refused. Neither may present or poll.
TEST(DrawnMessageBoxes, BeforeTheWindowOpensTheMessageIsOnlyPrinted) {
    PlaybackPlatform inner;
    DrawnMessageBoxes boxes(inner, kView);
    boxes.messageBox("Startup failed.");
    inner.windowOpens = false;
    EXPECT_FALSE(boxes.openWindow(1920, 1110, "t"));
    boxes.messageBox("Startup failed.");
    EXPECT_EQ(inner.printed, (std::vector<std::string>{"Startup failed.", "Startup failed."}));
    EXPECT_EQ(inner.presents, 0);
    EXPECT_EQ(inner.polls, 0);
}

TEST(DrawnMessageBoxes, ShowTheBoxUntilReturnAndDropWhatWasWaiting) {
    PlaybackPlatform inner;
    DrawnMessageBoxes boxes(inner, kView);
    ASSERT_TRUE(boxes.openWindow(1920, 1110, "t"));
    const MessageBoxLayout l = layOutMessageBox("Memory fail.", kView);
    // A Return and a click that came in before the box showed do not close it unseen.
    inner.waiting = {key(vk::kReturn), onOk(l, EventType::LeftDown), onOk(l, EventType::LeftUp)};
    // The loop passes over Q, closes on Return and leaves Escape for whoever polls next.
    inner.queue = {key(vk::letter('Q')), key(vk::kReturn), key(vk::kEscape)};
    boxes.messageBox("Memory fail.");
    EXPECT_EQ(inner.printed, std::vector<std::string>{"Memory fail."});
    EXPECT_GE(inner.presents, 1);
    EXPECT_EQ(inner.lastX, l.x);
    EXPECT_EQ(inner.lastY, l.y);
    EXPECT_EQ(inner.lastW, l.width);
    EXPECT_EQ(inner.lastH, l.height);
    // The image must match an error box with OK unpressed, so the dropped press has left no mark
    // either.
    EXPECT_EQ(inner.lastImage, [&] {
        std::vector<std::uint32_t> expected(static_cast<std::size_t>(l.width) * l.height);
        drawMessageBox(MessageBoxState("Memory fail.", MessageKind::Error, kView), expected.data());
        return expected;
    }());
    EXPECT_EQ(inner.queue.size(), 1u);  // the Escape after the closing Return is not taken
    // The bound catches a loop that goes on idling instead of ending at the Return.
    EXPECT_LT(inner.sleeps, 1000);
    EXPECT_TRUE(inner.quits.empty());
}

TEST(DrawnMessageBoxes, AClosedWindowClosesTheBoxAndQuitsAfterIt) {
    // Destroy must count even among the waiting events, where a Return or a click is dropped;
    // otherwise the box would stay open on a window that is gone.
    for (bool whileWaiting : {true, false}) {
        PlaybackPlatform inner;
        DrawnMessageBoxes boxes(inner, kView);
        ASSERT_TRUE(boxes.openWindow(1920, 1110, "t"));
        (whileWaiting ? inner.waiting : inner.queue).push_back(ofType(EventType::Destroy));
        boxes.messageBox("Memory fail.");
        // Exactly one quit with code 0 is expected, so the request is neither lost nor repeated.
        EXPECT_EQ(inner.quits, std::vector<int>{0}) << whileWaiting;
        EXPECT_LT(inner.sleeps, 1000) << whileWaiting;
    }
}

TEST(DrawnMessageBoxes, AMessageFromAnotherThreadIsOnlyPrinted) {
    PlaybackPlatform inner;
    DrawnMessageBoxes boxes(inner, kView);
    ASSERT_TRUE(boxes.openWindow(1920, 1110, "t"));
    // The window was opened on the test's thread, so this call comes from a different one. It must
    // return without the user's answer, and the join makes the recorded calls complete before they
    // are read.
    std::thread worker([&] { boxes.messageBox("Memory fail."); });
    worker.join();
    EXPECT_EQ(inner.printed, std::vector<std::string>{"Memory fail."});
    EXPECT_EQ(inner.polls, 0);
    EXPECT_EQ(inner.presents, 0);
}

}  // namespace
}  // namespace quorlane
