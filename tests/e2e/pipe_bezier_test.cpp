// Whole-program runs of the pipe tool and the Bezier surfaces: the buttons, a drag in the
// pipe editor, snapshots, `print stats` and `dump mesh`.
#include <string>

#include "e2e/script_fixture.h"

namespace {

using e2e::HeadlessScript;
using e2e::readFile;

class PipeBezierScript : public HeadlessScript {};

// The default path (n = 8, "Bezr", Q = 12) makes 7 x 12 = 84 rings, 83 of them joined (12 edges
// per joined pair and the last joined ring's own 4); a drag of point 0 (the view's centre of
// 880 x 700) reshapes the tube but keeps its counts.
TEST_F(PipeBezierScript, ThePipeEditorIsDrivenAndItsTubeDumped) {
    const std::string script =
        "button \"Long pipe\"\n"
        "frames 1\n"
        "snapshot view editor.png\n"
        "button \"Long pipe\"\n"
        "print stats\n"
        "dump mesh plain.txt\n"
        "button \"Long pipe\"\n"
        "print stats\n"
        "button \"Long pipe\"\n"
        "drag 441 380 541 320 4\n"
        "button \"Long pipe\"\n"
        "print stats\n"
        "dump mesh dragged.txt\n";
    const auto r = run("--screen 1280x800 --builtin heart", script);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto stats = withPrefix(r, "stats ");
    ASSERT_EQ(stats.size(), 3u);
    EXPECT_EQ(stats[0], "stats edges=988 faces=656 vertices=336");
    EXPECT_EQ(stats[1], "stats edges=185 faces=112 vertices=76") << "off: the heart again";
    EXPECT_EQ(stats[2], stats[0]);
    const std::string plain = readFile(dir_ / "plain.txt"),
                      dragged = readFile(dir_ / "dragged.txt");
    EXPECT_EQ(plain.find("nan"), std::string::npos);
    EXPECT_NE(plain, dragged);
    EXPECT_TRUE(e2e::fs::exists(dir_ / "editor.png"));
}

TEST_F(PipeBezierScript, TheSurfacesAreBuiltAndOffRestoresTheObject) {
    const std::string script =
        "button \"bezier sr.\"\n"
        "print stats\n"
        "button \"bezier sr.\"\n"
        "print stats\n"
        "button \"bezier sr.\"\n"
        "print stats\n"
        "button \"bezier sr.\"\n"
        "print stats\n";
    const auto r = run("--builtin tetra", script);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto stats = withPrefix(r, "stats ");
    ASSERT_EQ(stats.size(), 4u);
    EXPECT_NE(stats[0].find("faces=40"), std::string::npos) << stats[0];  // under 4096
    EXPECT_NE(stats[0], stats[1]);
    EXPECT_NE(stats[1], stats[2]);
    EXPECT_EQ(stats[3], "stats edges=6 faces=4 vertices=4");
}

}  // namespace
