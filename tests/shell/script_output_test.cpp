/*
 * Pins down the exact text of the lines that report a script's results. Most of the functions take
 * plain values, a ButtonTable, a Workbench or a Mesh and return one line, while writeMeshDump
 * writes several lines to a stream. The comparisons are on whole strings, so a change in spacing,
 * quoting or number format fails here.
 */
#include "shell/script_output.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "support/test_support.h"

namespace quorlane::script {
namespace {

TEST(ScriptOutput, FloatsUseTheShortestTextThatReadsBack) {
    const float values[] = {490.0f, 0.96f * 490.0f, 0.1f, 1.0f / 3.0f, -2.5e-8f, 3.4028235e38f};
    for (float value : values) {
        const std::string text = shortestText(value);
        // Exact equality is meant: the text has to give back the same float, also for values with
        // no short decimal form such as 1/3.
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), value) << text;
    }
    EXPECT_EQ(shortestText(490.0f), "490");
    EXPECT_EQ(shortestText(0.1f), "0.1");
    // Checked as text because -0 and 0 compare equal as floats, so reading back would not notice a
    // lost sign.
    EXPECT_EQ(shortestText(-0.0f), "-0");
}

TEST(ScriptOutput, ModeLinesTrimTheNames) {
    EXPECT_EQ(modeLine(18), "mode 18 \"Glass + texture mapping rendering\"");
    EXPECT_EQ(modeLine(13), "mode 13 \"Simple line without z coord. interp.\"");
    EXPECT_EQ(modeLine(0), "mode 0 \"Shadow + spot light\"");
}

TEST(ScriptOutput, SettingLinesShowTheIndexAndTheOptionText) {
    ButtonTable table;
    EXPECT_EQ(settingLine(table, ButtonId::NextMEdit), "setting \"NextM edit\" = 1 \"off\"");
    // A setting without an option text still gets its pair of quotes, so the line keeps the same
    // shape.
    EXPECT_EQ(settingLine(table, ButtonId::RmUnuVer), "setting \"Rm unu ver\" = 0 \"\"");
    EXPECT_EQ(settingLine(table, ButtonId::DrModel), "setting \"dr. model\" = 18 \"\"");
    // Only the caption is trimmed at its end; the leading space of the option text stays.
    EXPECT_EQ(settingLine(table, ButtonId::LpSegsCn), "setting \"Lp segs cn\" = 2 \" 8\"");
    table.button(ButtonId::Rotary).current = kRotaryCust;
    EXPECT_EQ(settingLine(table, ButtonId::Rotary), "setting \"rotary\" = 3 \"cust\"");
}

TEST(ScriptOutput, ViewStatsAndPixelLines) {
    Workbench bench;
    bench.view = computeViewGeometry({1366, 768});
    bench.zoomScale = 400.8f;
    bench.angles = {255, 10, 1};
    EXPECT_EQ(viewLine(bench), "view screen=1366x768 w=964 h=668 zoom=400.8 angles=255,10,1");
    bench.mesh.edgeCount = 3;
    bench.mesh.faceCount = 2;
    bench.mesh.vertexCount = 1;
    EXPECT_EQ(statsLine(bench.mesh), "stats edges=3 faces=2 vertices=1");
    // The colour is padded to eight upper-case hex digits and keeps its top byte, whether that is
    // 00 or FF.
    EXPECT_EQ(pixelLine(7, 1109, 0x00ABCDEF), "pixel 7 1109 0x00ABCDEF");
    EXPECT_EQ(pixelLine(0, 0, 0xFF00000A), "pixel 0 0 0xFF00000A");
}

TEST(ScriptOutput, PickAndPlacementLines) {
    EXPECT_EQ(pickLine(PickContents::Nothing, std::nullopt), "pick markers=nothing none");
    EXPECT_EQ(pickLine(PickContents::Faces, EditDrag{EditElement::Face, 12, {40, 50}, {-3, 60}}),
              "pick markers=faces face 12 press=40,50 current=-3,60");
    EXPECT_EQ(pickLine(PickContents::Vertices, EditDrag{EditElement::Vertex, 0, {1, 2}, {1, 2}}),
              "pick markers=vertices vertex 0 press=1,2 current=1,2");
    EXPECT_EQ(pickLine(PickContents::Edges, EditDrag{EditElement::Edge, 5, {7, 8}, {9, 10}}),
              "pick markers=edges edge 5 press=7,8 current=9,10");
    // No handle prints as the word none, while a real handle prints as its number, 3 for Scale.
    EXPECT_EQ(placementLine(MergePlacement{}, PlacementHandle::None),
              "placement x1=200 y1=200 y2=200 y3=200 handle=none");
    EXPECT_EQ(placementLine(MergePlacement{250, -4, 180, 300}, PlacementHandle::Scale),
              "placement x1=250 y1=-4 y2=180 y3=300 handle=3");
}

TEST(ScriptOutput, MeasureLinesGiveTheMedianOfOddAndEvenCounts) {
    // The times come unsorted, so the middle entry as given, 1.0, would be wrong; sorted, the
    // middle is 2.0.
    EXPECT_EQ(measureLine({3.0, 1.0, 2.0}),
              "measure frames=3 median_ms=2.000 min_ms=1.000 max_ms=3.000");
    // Sorted, these are 1, 2, 2.5 and 4, and an even count averages the middle two: (2 + 2.5) / 2
    // = 2.25.
    EXPECT_EQ(measureLine({4.0, 1.0, 2.5, 2.0}),
              "measure frames=4 median_ms=2.250 min_ms=1.000 max_ms=4.000");
}

TEST(ScriptOutput, MeshDumpListsCountsVerticesFacesAndEdges) {
    Mesh mesh;
    testing::RecordingFeedback feedback;
    // A failed allocation must stop the test here, since the lines below write straight into the
    // arrays.
    ASSERT_TRUE(allocateMesh(mesh, 3, 1, false, feedback));
    mesh.positions[0] = {0.1f, -1.0f, 1.0f / 3.0f};
    mesh.positions[1] = {1e-7f, 2.0f, 0.0f};
    mesh.positions[2] = {-0.5f, 0.25f, 100.0f};
    mesh.faces[0] = {{0, 2, 1}};
    mesh.edges[0] = {0, 1};
    mesh.edges[1] = {1, 2};
    // The edges are filled in by hand, so their count has to be set to match the two entries
    // written above.
    mesh.edgeCount = 2;
    mesh.mergedVertexCount = 1;
    std::ostringstream out;
    writeMeshDump(out, mesh);
    EXPECT_EQ(out.str(),
              "vertices 3 faces 1 edges 2 merged 1\n"
              "v 0.1 -1 0.33333334\n"
              "v 1e-07 2 0\n"
              "v -0.5 0.25 100\n"
              "f 0 2 1\n"
              "e 0 1\n"
              "e 1 2\n");
    freeMesh(mesh, false);
}

}  // namespace
}  // namespace quorlane::script
