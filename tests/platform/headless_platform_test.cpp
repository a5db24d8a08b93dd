/*
 * Drives the headless backend from outside and compares what it leaves behind. A test opens a
 * window of a few pixels and reads the client area back as one row-major vector, or queues events
 * and polls them again, or gives the platform a string stream and compares the lines printed
 * there. The drawing and event tests look only at state, the printing tests only at text, and the
 * last test calls from several threads at once.
 */
#include "platform/headless_platform.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace quorlane {
namespace {

// The newline that ends the last line adds no empty entry, so "a\nb\n" gives two lines and the
// size is the number of printed lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(HeadlessPlatform, ClientAreaStartsBlack) {
    std::ostringstream out;
    HeadlessPlatform platform(out);
    ASSERT_TRUE(platform.openWindow(6, 4, "t"));
    EXPECT_EQ(platform.clientWidth(), 6);
    EXPECT_EQ(platform.clientHeight(), 4);
    EXPECT_EQ(platform.clientImage(), std::vector<std::uint32_t>(24, 0));
    // A width of zero is refused, here even with a window already open.
    EXPECT_FALSE(platform.openWindow(0, 4, "t"));
}

// A 3 x 2 image presented at each corner and beyond the edges of a 4 x 3 client area.
TEST(HeadlessPlatform, PresentCopiesUnscaledAndClipsAtEveryEdge) {
    // The values are distinct and non-zero: each client pixel names the source pixel it came from,
    // and 0 means nothing was written there.
    const std::uint32_t image[] = {1, 2, 3, 4, 5, 6};
    struct Case {
        int x, y;
        std::vector<std::uint32_t> client;
    };
    // Each expected vector is three rows of four. At (-2, -1) only source column 2 of row 1 stays
    // inside, index 1 * 3 + 2 = 5, so the value 6 lands on client pixel (0, 0).
    const std::vector<Case> cases = {
        {0, 0, {1, 2, 3, 0, 4, 5, 6, 0, 0, 0, 0, 0}},
        {1, 1, {0, 0, 0, 0, 0, 1, 2, 3, 0, 4, 5, 6}},
        {2, 2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2}},
        {-2, -1, {6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {-1, 2, {0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 0, 0}},
        {4, 0, std::vector<std::uint32_t>(12, 0)},
        {0, 3, std::vector<std::uint32_t>(12, 0)},
        {-3, 0, std::vector<std::uint32_t>(12, 0)},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        HeadlessPlatform platform(out);
        ASSERT_TRUE(platform.openWindow(4, 3, "t"));
        platform.present(image, 3, 2, c.x, c.y);
        EXPECT_EQ(platform.clientImage(), c.client) << "at " << c.x << "," << c.y;
    }
}

TEST(HeadlessPlatform, PaintRectFillsTheClippedRectangle) {
    std::ostringstream out;
    HeadlessPlatform platform(out);
    ASSERT_TRUE(platform.openWindow(4, 3, "t"));
    // The bounds are left, top, right, bottom, the last two exclusive: columns -5..1 and rows 1..8
    // clip to columns 0..1 and rows 1..2, which are indices 4, 5, 8 and 9.
    platform.paintRect(-5, 1, 2, 9, 7);
    platform.paintRect(3, 0, 1, 3, 8);  // empty: right before left
    EXPECT_EQ(platform.clientImage(),
              (std::vector<std::uint32_t>{0, 0, 0, 0, 7, 7, 0, 0, 7, 7, 0, 0}));
}

TEST(HeadlessPlatform, EventsComeInOrderAndQuitJoinsTheEnd) {
    std::ostringstream out;
    HeadlessPlatform platform(out);
    platform.enqueue(Event::keyDown(0x20, keymod::kCtrl | keymod::kShift));
    // Posted between two events, the quit must come out between them, neither ahead of the key nor
    // after the mouse move.
    platform.postQuit(3);
    Event move;
    move.type = EventType::MouseMove;
    move.x = -4;
    platform.enqueue(move);
    EXPECT_FALSE(platform.queueEmpty());

    Event e;
    ASSERT_TRUE(platform.pollEvent(e));
    EXPECT_EQ(e.type, EventType::KeyDown);
    EXPECT_EQ(e.key, 0x20);
    EXPECT_EQ(e.modifiers, keymod::kCtrl | keymod::kShift);
    ASSERT_TRUE(platform.pollEvent(e));
    EXPECT_EQ(e.type, EventType::Quit);
    EXPECT_EQ(e.exitCode, 3);
    ASSERT_TRUE(platform.pollEvent(e));
    EXPECT_EQ(e.type, EventType::MouseMove);
    EXPECT_EQ(e.x, -4);
    EXPECT_TRUE(platform.queueEmpty());
    EXPECT_FALSE(platform.pollEvent(e));
}

// Each box and each note is an event of its own: the same text again is printed again.
TEST(HeadlessPlatform, PrintsMessageBoxesAndNotesEveryTime) {
    std::ostringstream out;
    HeadlessPlatform platform(out);
    platform.messageBox("Memory fail.");
    platform.messageBox("Memory fail.");
    platform.noteShown("Undo: Rm red ver");
    platform.noteShown("Undo: Rm red ver");
    EXPECT_EQ(linesOf(out.str()),
              (std::vector<std::string>{"message: Memory fail.", "message: Memory fail.",
                                        "note: Undo: Rm red ver", "note: Undo: Rm red ver"}));
}

TEST(HeadlessPlatform, PrintsAShownStatusOnceUntilItIsCleared) {
    std::ostringstream out;
    HeadlessPlatform platform(out);
    platform.progressShown("Calculating normals...");
    platform.progressShown("Calculating normals...");
    platform.progressShown("Removing cracks...");
    platform.progressCleared();
    // The text equals the last one printed, but the clearing in between makes it print again: four
    // calls, three lines.
    platform.progressShown("Removing cracks...");
    EXPECT_EQ(linesOf(out.str()), (std::vector<std::string>{"status: Calculating normals...",
                                                            "status: Removing cracks...",
                                                            "status: Removing cracks..."}));
}

TEST(HeadlessPlatform, WorkersShowingOneStatusTogetherPrintOneLine) {
    std::ostringstream out;
    HeadlessPlatform platform(out);
    for (int round = 0; round < 3; ++round) {
        std::vector<std::thread> workers;
        for (int i = 0; i < 8; ++i) {
            workers.emplace_back([&platform] {
                for (int k = 0; k < 50; ++k) platform.progressShown("Triangulating...");
            });
        }
        // Clearing has to wait for every worker, since one still running afterwards would print
        // the status a second time in this round.
        for (std::thread& worker : workers) worker.join();
        platform.progressCleared();
    }
    EXPECT_EQ(linesOf(out.str()), std::vector<std::string>(3, "status: Triangulating..."));
}

}  // namespace
}  // namespace quorlane
