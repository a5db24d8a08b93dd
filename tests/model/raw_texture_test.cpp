/*
 * Checks loading a headerless file of three bytes per pixel into a map of 32-bit texels. Each case
 * writes a file of computed bytes to a temporary directory, loads it over a texture of one known
 * colour, and compares texels. A file that is too short must leave that colour everywhere, while
 * extra bytes at the end are ignored.
 */
#include "model/raw_texture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "model/maps.h"
#include "model/object_file.h"

namespace quorlane {
namespace {

class RawTexture : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // directory.
        dir_ =
            std::filesystem::temp_directory_path() / ("quorlane_raw_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        texture_.assign(kMapTexels, 0x00ABCDEF);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // A file of `size` bytes, byte i = (i * 7 + seed) mod 256, the first three given.
    std::string file(std::size_t size, int seed, std::vector<std::uint8_t> first = {}) {
        std::vector<std::uint8_t> bytes(size);
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + seed);
        std::copy(first.begin(), first.end(), bytes.begin());
        // The name holds only the size, so a second file of the same size in one test replaces the
        // first.
        const std::string path = (dir_ / ("t" + std::to_string(size) + ".raw")).string();
        EXPECT_TRUE(writeWholeFile(path, bytes.data(), bytes.size()));
        return path;
    }
    bool load(const std::string& path) { return loadRawTexture(path, texture_.data()); }

    std::filesystem::path dir_;
    std::vector<std::uint32_t> texture_;
};

TEST_F(RawTexture, TheFirstByteOfAPixelBecomesBlue) {
    ASSERT_TRUE(load(file(786432, 0, {10, 20, 30})));
    // Bytes 10, 20, 30 are 0A, 14, 1E in hex, and the first goes to the low byte.
    EXPECT_EQ(texture_[0], 0x001E140Au);
    // The last texel takes the last three bytes of the 786432.
    const std::size_t i = 786429;
    const auto byte = [](std::size_t k) { return static_cast<std::uint8_t>(k * 7); };
    // 786429 is 3 below a multiple of 256, so the bytes are -21, -14 and -7 modulo 256, that is
    // 235, 242 and 249, and the texel is 0x00F9F2EB.
    EXPECT_EQ(texture_[kMapTexels - 1],
              std::uint32_t{byte(i)} | byte(i + 1) << 8u | std::uint32_t{byte(i + 2)} << 16);
}

TEST_F(RawTexture, AShortFileIsRefusedAndTheTextureKept) {
    EXPECT_FALSE(load(file(786431, 0)));
    EXPECT_FALSE(load((dir_ / "missing.raw").string()));
    EXPECT_FALSE(load(dir_.string()));  // a directory cannot be read
    for (std::uint32_t t : texture_) ASSERT_EQ(t, 0x00ABCDEFu);
}

TEST_F(RawTexture, ALongerFileLoadsFromItsFirstBytes) {
    ASSERT_TRUE(load(file(800000, 0, {1, 2, 3})));
    EXPECT_EQ(texture_[0], 0x00030201u);
    EXPECT_EQ(texture_[1], 0x00231C15u);  // bytes 3, 4, 5: 21, 28, 35
}

TEST_F(RawTexture, TwoLoadsInARowBothSucceed) {
    ASSERT_TRUE(load(file(786432, 0, {10, 20, 30})));
    // Seed 5 makes bytes 3, 4 and 5 equal to 26, 33 and 40, unlike the first file's 21, 28 and 35,
    // so texel 1 shows which load wrote it.
    ASSERT_TRUE(load(file(800000, 5, {40, 50, 60})));
    EXPECT_EQ(texture_[0], 0x003C3228u);
    EXPECT_EQ(texture_[1], static_cast<std::uint32_t>(26 | 33 << 8 | 40 << 16));
}

}  // namespace
}  // namespace quorlane
