/*
 * Compares the status and statistics images, pixel for pixel, with images composed here by
 * drawText on black. Each buffer has the full image size, 500 x 30 or 400 x 110, and is compared
 * whole, so a stray pixel outside the texts fails a test too. Because the expected side relies on
 * drawText itself, the shapes of the glyphs are not judged here.
 */
#include "shell/status.h"

#include <gtest/gtest.h>

#include <vector>

#include "shell/text.h"

namespace quorlane {
namespace {

// The image as drawn by hand: black, then the texts at their places.
std::vector<std::uint32_t> byHand(int w, int h,
                                  std::initializer_list<std::tuple<int, int, const char*>> texts) {
    std::vector<std::uint32_t> image(w * h, 0);
    for (const auto& [x, y, text] : texts) drawText(image.data(), w, x, y, text);
    return image;
}

TEST(Status, ProgressMessageOnBlack) {
    // Prefilled with a colour that is not black, so a pixel left unwritten shows up as a
    // difference.
    std::vector<std::uint32_t> status(500 * 30, 0x00FF00FF);
    drawStatusImage(status.data(), "Remove redundant vertices ..");
    EXPECT_EQ(status, byHand(500, 30, {{5, 5, "Remove redundant vertices .."}}));
    drawStatusImage(status.data(), "Do triangulation ..");  // the old text is wiped
    EXPECT_EQ(status, byHand(500, 30, {{5, 5, "Do triangulation .."}}));
}

TEST(Status, StatisticsLabelsAndCounts) {
    Mesh mesh;
    mesh.edgeCount = 185;
    mesh.faceCount = 112;
    // The largest 32-bit value: formatted as signed it would read -1.
    mesh.vertexCount = 4294967295u;
    std::vector<std::uint32_t> stats(400 * 110, 0x00FF00FF);
    drawStatisticsImage(stats.data(), mesh);
    EXPECT_EQ(stats, byHand(400, 110,
                            {{5, 2, "Unique edges:"},
                             {5, 19, "185"},
                             {5, 36, "Faces:"},
                             {5, 53, "112"},
                             {5, 70, "Vertices:"},
                             {5, 87, "4294967295"}}));
}

TEST(Status, ZeroCountsShowAsZero) {
    Mesh mesh;
    std::vector<std::uint32_t> stats(400 * 110);
    drawStatisticsImage(stats.data(), mesh);
    EXPECT_EQ(stats, byHand(400, 110,
                            {{5, 2, "Unique edges:"},
                             {5, 19, "0"},
                             {5, 36, "Faces:"},
                             {5, 53, "0"},
                             {5, 70, "Vertices:"},
                             {5, 87, "0"}}));
    // Guards against a blank match: if drawText drew nothing, the comparison above would still
    // hold.
    EXPECT_NE(stats, std::vector<std::uint32_t>(400 * 110, 0));
}

}  // namespace
}  // namespace quorlane
