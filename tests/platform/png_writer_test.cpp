/*
 * Writes images of one to six pixels and reads the files back, decoded or as raw bytes. Plain
 * writing answers with a bool; writing a new file has three answers, because a file already there
 * must be told apart from a failure and stay as it is. Tests that produce a file use a temporary
 * path and remove it at their end.
 */
#include "platform/png_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "support/png_read.h"
#include "support/test_support.h"

namespace quorlane {
namespace {

using testing::readPng;

std::string tempPath(const char* name) {
    return testing::uniqueTempPath(name);
}

TEST(PngWriter, WritesTheChannelsInRgbOrder) {
    // Pixels are 0x00RRGGBB and the top byte does not reach the file: 0xFF000000 comes back as 0,
    // 0, 0.
    const std::uint32_t pixels[] = {0x00FF0000, 0x0000FF00, 0x000000FF,
                                    0x00123456, 0xFF000000, 0x00FFFFFF};
    const std::string path = tempPath("png_writer_rgb.png");
    ASSERT_TRUE(writePng(path, pixels, 3, 2));
    const testing::ReadImage image = readPng(path);
    EXPECT_EQ(image.width, 3u);
    EXPECT_EQ(image.height, 2u);
    EXPECT_EQ(image.colourType, 1);
    EXPECT_EQ(image.bitDepth, 8);
    const std::vector<png_byte> expected = {255,  0,    0,    0, 255, 0, 0,   0,   255,
                                            0x12, 0x34, 0x56, 0, 0,   0, 255, 255, 255};
    EXPECT_EQ(image.rgb, expected);
    std::filesystem::remove(path);
}

TEST(PngWriter, ReportsWhatItCannotWrite) {
    const std::uint32_t pixel = 0;
    // Three reasons to refuse: a directory that is not there, a width of zero and no pixels.
    EXPECT_FALSE(writePng(tempPath("no_such_dir/x.png"), &pixel, 1, 1));
    EXPECT_FALSE(writePng(tempPath("empty.png"), &pixel, 0, 1));
    EXPECT_FALSE(writePng(tempPath("empty.png"), nullptr, 1, 1));
    // Opening this device succeeds and writing to it fails for lack of space, so the error shows
    // only once bytes are really pushed out. Systems without it skip the check.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_FALSE(writePng("/dev/full", &pixel, 1, 1));  // a full disk
    }
}

// Reads raw bytes, because the file compared here is no longer a PNG. A file that cannot be opened
// gives an empty string.
std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(PngWriter, ANewPngNeverReplacesAFile) {
    const std::uint32_t first[] = {0x00102030, 0x00405060};
    const std::uint32_t second[] = {0x00FFFFFF, 0x00000000};
    const std::string path = tempPath("png_writer_new.png");
    // A file left by an earlier run would turn the first write into Exists.
    std::filesystem::remove(path);
    ASSERT_EQ(writeNewPng(path, first, 2, 1), NewPngResult::Written);
    EXPECT_EQ(readPng(path).pixels(), std::vector<std::uint32_t>(first, first + 2));
    EXPECT_EQ(writeNewPng(path, second, 2, 1), NewPngResult::Exists);
    EXPECT_EQ(readPng(path).pixels(), std::vector<std::uint32_t>(first, first + 2));
    // Nor a file that is no PNG of ours.
    std::ofstream(path, std::ios::trunc) << "someone's notes";
    EXPECT_EQ(writeNewPng(path, second, 2, 1), NewPngResult::Exists);
    EXPECT_EQ(contentsOf(path), "someone's notes");
    std::filesystem::remove(path);
}

TEST(PngWriter, ANewPngThatCannotBeWrittenIsAFailure) {
    const std::uint32_t pixel = 0;
    EXPECT_EQ(writeNewPng(tempPath("no_such_dir/x.png"), &pixel, 1, 1), NewPngResult::Failed);
    const std::string empty = tempPath("png_writer_empty_new.png");
    EXPECT_EQ(writeNewPng(empty, &pixel, 0, 1), NewPngResult::Failed);
    // A failed write must leave no file behind, or the next try at the same path would answer
    // Exists.
    EXPECT_FALSE(std::filesystem::exists(empty));
}

}  // namespace
}  // namespace quorlane
