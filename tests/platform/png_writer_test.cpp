#include "platform/png_writer.h"

#include <gtest/gtest.h>

#include "support/test_support.h"
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace quorlane {
namespace {

struct ReadImage {
    png_uint_32 width = 0, height = 0;
    int colourType = -1, bitDepth = 0;
    std::vector<png_byte> rgb;
};

// Reads the file back with libpng's simplified reader.
ReadImage readBack(const std::string& path) {
    ReadImage image;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
    image.width = png.width;
    image.height = png.height;
    image.colourType = (png.format & PNG_FORMAT_FLAG_COLOR) ? 1 : 0;
    image.bitDepth = (png.format & PNG_FORMAT_FLAG_LINEAR) ? 16 : 8;
    png.format = PNG_FORMAT_RGB;
    image.rgb.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) image.rgb.clear();
    return image;
}

std::string tempPath(const char* name) {
    return testing::uniqueTempPath(name);
}

TEST(PngWriter, WritesTheChannelsInRgbOrder) {
    const std::uint32_t pixels[] = {0x00FF0000, 0x0000FF00, 0x000000FF,
                                    0x00123456, 0xFF000000, 0x00FFFFFF};
    const std::string path = tempPath("png_writer_rgb.png");
    ASSERT_TRUE(writePng(path, pixels, 3, 2));
    const ReadImage image = readBack(path);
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
    EXPECT_FALSE(writePng(tempPath("no_such_dir/x.png"), &pixel, 1, 1));
    EXPECT_FALSE(writePng(tempPath("empty.png"), &pixel, 0, 1));
    EXPECT_FALSE(writePng(tempPath("empty.png"), nullptr, 1, 1));
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_FALSE(writePng("/dev/full", &pixel, 1, 1));  // a full disk
    }
}

}  // namespace
}  // namespace quorlane
