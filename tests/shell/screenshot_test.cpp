/*
 * Checks screenshots from the file name up to the key that takes one, and the status note that
 * reports it. The tests of saving paint a fake window of 6 by 4 pixels, save it into a temporary
 * folder and read the PNG back, so the pixels are compared after a full round through the file.
 * The test of the key runs a whole shell instead; no folder is handed over there, so its fixture
 * makes the temporary folder the working directory. The last test covers how the note is cut to
 * the room it has.
 */
#include "shell/screenshot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "shell/panel.h"
#include "shell/shell.h"
#include "shell/status.h"
#include "support/png_read.h"
#include "support/test_support.h"

namespace quorlane {
namespace {

namespace fs = std::filesystem;
using testing::FakePlatform;
using testing::readPng;

constexpr LocalDateTime kChristmasMorning{2026, 12, 24, 10, 15, 0};

TEST(ScreenshotName, HasTheDateTheTimeAndFromTheSecondOnANumber) {
    // Number 1 adds nothing to the name, and higher numbers follow without padding. The parts of
    // the date and time are padded to two digits: {2027, 1, 2, 3, 4, 5} becomes 20270102-030405.
    const struct {
        LocalDateTime time;
        int number;
        const char* name;
    } cases[] = {
        {kChristmasMorning, 1, "quorlane-20261224-101500.png"},
        {kChristmasMorning, 2, "quorlane-20261224-101500-2.png"},
        {kChristmasMorning, 12, "quorlane-20261224-101500-12.png"},
        {{2027, 1, 2, 3, 4, 5}, 1, "quorlane-20270102-030405.png"},
        {{2026, 12, 31, 23, 59, 59}, 3, "quorlane-20261231-235959-3.png"},
    };
    for (const auto& c : cases) EXPECT_EQ(screenshotName(c.time, c.number), c.name);
}

// A folder of its own for each test, removed at the end.
class ScreenshotFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = testing::uniqueTempPath(
            std::string("shots_") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that broke off may have left; a leftover file would change the numbers
        // in the names and the check for an empty folder.
        fs::remove_all(folder);
        fs::create_directories(folder);
        window.openWindow(6, 4, "t");
    }
    void TearDown() override { fs::remove_all(folder); }

    // Gives every client pixel a value of its own, different for each `seed`.
    void paintPattern(std::uint32_t seed) {
        // The three channels grow by different steps, so swapped channels or misplaced pixels show
        // up: with seed 1 pixel 0 is 0x010101 and pixel 1 is 0x040608. For 24 pixels and seeds up
        // to 5 the largest channel value is 5 + 23 * 7 = 166, so none carries into the next.
        for (std::size_t i = 0; i < window.client.size(); ++i) {
            window.client[i] =
                (seed * 0x00010101u + static_cast<std::uint32_t>(i) * 0x00030507u) & 0x00FFFFFFu;
        }
    }
    std::vector<std::uint32_t> pixelsOf(const std::string& name) const {
        const testing::ReadImage image = readPng((folder / name).string());
        EXPECT_EQ(image.width, 6u);
        EXPECT_EQ(image.height, 4u);
        return image.pixels();
    }

    fs::path folder;
    FakePlatform window;
};

TEST_F(ScreenshotFolder, TheFileShowsWhatTheWindowShows) {
    paintPattern(1);
    const std::optional<std::string> name = saveScreenshot(window, folder, kChristmasMorning);
    ASSERT_EQ(name, "quorlane-20261224-101500.png");
    EXPECT_EQ(pixelsOf(*name), window.client);
}

TEST_F(ScreenshotFolder, TwoInTheSameSecondNeverOverwriteEachOther) {
    paintPattern(1);
    // A copy, because the window is painted over before the first file is read back.
    const std::vector<std::uint32_t> first = window.client;
    const auto a = saveScreenshot(window, folder, kChristmasMorning);
    paintPattern(2);
    const auto b = saveScreenshot(window, folder, kChristmasMorning);
    paintPattern(3);
    const auto c = saveScreenshot(window, folder, kChristmasMorning);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(*a, "quorlane-20261224-101500.png");
    EXPECT_EQ(*b, "quorlane-20261224-101500-2.png");
    EXPECT_EQ(*c, "quorlane-20261224-101500-3.png");
    EXPECT_EQ(pixelsOf(*a), first);  // the first is as it was written
    EXPECT_EQ(pixelsOf(*c), window.client);
    // The next second starts again without a number.
    EXPECT_EQ(saveScreenshot(window, folder, {2026, 12, 24, 10, 15, 1}),
              "quorlane-20261224-101501.png");
}

TEST_F(ScreenshotFolder, AFileOfThatNameIsLeftAlone) {
    const fs::path theirs = folder / "quorlane-20261224-101500.png";
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before the screenshot looks for a free name.
    std::ofstream(theirs) << "not ours";
    paintPattern(4);
    EXPECT_EQ(saveScreenshot(window, folder, kChristmasMorning), "quorlane-20261224-101500-2.png");
    std::ifstream in(theirs);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "not ours");
}

TEST_F(ScreenshotFolder, NothingIsWrittenWhereNothingCanBe) {
    paintPattern(5);
    EXPECT_FALSE(saveScreenshot(window, folder / "missing", kChristmasMorning).has_value());
    testing::PlaybackPlatform unreadable;  // a window that cannot be read back
    EXPECT_FALSE(saveScreenshot(unreadable, folder, kChristmasMorning).has_value());
    // Neither failed call may leave a partial file behind, nor may the first one create the
    // missing folder.
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST(ScreenshotKey, IsNoPanelButtonsKey) {
    ButtonTable table;
    ButtonId fired = ButtonId::None;
    EXPECT_FALSE(pressButtonByKey(table, kScreenshotKey, fired));
    EXPECT_EQ(fired, ButtonId::None);
}

// The working directory for one test: the test's own folder, the former one back at the end.
class InFolder : public ScreenshotFolder {
  protected:
    void SetUp() override {
        ScreenshotFolder::SetUp();
        former = fs::current_path();
        fs::current_path(folder);
    }
    void TearDown() override {
        // The working directory is put back before the base removes the folder, so that the
        // process does not stand in a directory that is gone.
        fs::current_path(former);
        ScreenshotFolder::TearDown();
    }
    fs::path former;
};

// Takes every entry whatever its extension, so the count of one in the test below also rules out
// stray files. Sorting is needed because a directory is listed in no fixed order.
std::vector<fs::path> pngsIn(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

TEST_F(InFolder, F10WritesTheWindowIntoTheWorkingDirectoryAndSaysSo) {
    FakePlatform platform;
    testing::FakeDialog dialog;
    Shell shell(platform, dialog, {800, 600}, StartupObject{std::nullopt, kObjectHeart});
    ASSERT_FALSE(shell.startup().has_value());
    // A standing object in Gouraud shading: every frame the same, the object in the middle.
    Workbench& b = shell.workbench();
    b.buttons.button(ButtonId::RunStop).current = kStop;
    b.buttons.button(ButtonId::DrModel).current = 2;
    ASSERT_TRUE(shell.runPass());
    // Kept from the pass before the key. The saved image has to equal this copy, so the file shows
    // the window without the note that announces it.
    const std::vector<std::uint32_t> shown = platform.client;
    ASSERT_NE(platform.pixel(b.view.centreX, kStatusStripHeight + b.view.centreY), 0u);
    platform.push(testing::key(kScreenshotKey));
    ASSERT_TRUE(shell.runPass());  // draws a frame, then takes the key
    const std::vector<fs::path> files = pngsIn(folder);
    ASSERT_EQ(files.size(), 1u);
    const std::string name = files[0].filename().string();
    EXPECT_EQ(name.rfind("quorlane-", 0), 0u) << name;
    const testing::ReadImage image = readPng(files[0].string());
    ASSERT_EQ(image.width, 800u);
    // The 600 rows of the view and the 30 of the status strip above it.
    ASSERT_EQ(image.height, 630u);
    EXPECT_EQ(image.pixels(), shown);
    EXPECT_EQ(shell.workbench().statusNote, "Screenshot: " + name);
    // The note stands beside the mode name: its first glyph's ink is white on black.
    const int width = statusNoteWidth(shell.workbench().view.w);
    std::vector<std::uint32_t> note(static_cast<std::size_t>(width) * kNoteH);
    drawStatusNoteImage(note.data(), width, "Screenshot: " + name);
    for (int y = 0; y < kNoteH; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(platform.pixel(kNoteX + x, kNoteY + y), note[y * width + x]) << x << "," << y;
    shell.shutdown();
}

TEST(StatusNote, TakesWholeCharactersOfTheRoomTheViewLeaves) {
    EXPECT_EQ(statusNoteWidth(0), 0);
    EXPECT_EQ(statusNoteWidth(kNoteX + 7), 0);
    EXPECT_EQ(statusNoteWidth(kNoteX + 8), 8);
    // A character is 8 pixels wide, and the room is rounded down to whole ones: 100 / 8 gives 12
    // characters, 96 pixels. A view narrower than the note's start gives 0, not a negative width.
    EXPECT_EQ(statusNoteWidth(kNoteX + 100), 96);
    EXPECT_EQ(statusNoteWidth(1520), kNoteW);
    // Two characters of room show the first two characters.
    std::vector<std::uint32_t> two(16 * kNoteH, 0x00123456), ab(16 * kNoteH, 0);
    drawStatusNoteImage(two.data(), 16, "ABC");
    drawText(ab.data(), 16, 0, 0, "AB");
    EXPECT_EQ(two, ab);
}

}  // namespace
}  // namespace quorlane
