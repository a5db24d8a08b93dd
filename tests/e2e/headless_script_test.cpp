// Whole-program runs of the binary with headless scripts: exit statuses and printed lines.
#include "e2e/script_fixture.h"

namespace {

using e2e::HeadlessScript;
using e2e::linesOf;
using e2e::readFile;
using e2e::RunResult;
namespace fs = std::filesystem;

// --- Command line and script errors: these hold before the shell does anything. ---

TEST_F(HeadlessScript, WrongCommandLinesExitTwoWithOneLine) {
    // One bad case per entry: an unknown option, a size that is refused, a size that does not
    // parse, and two pairs that each name more than one object. Each must give status 2 and a
    // single line on the error stream, so a usage text printed there would fail the test.
    for (const char* args : {"--bogus", "--screen 100x100", "--screen 12by9",
                             "--builtin heart some.3ds", "a.3ds b.3ds"}) {
        const RunResult r = runArgs(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(linesOf(r.err).size(), 1u) << args << ": " << r.err;
    }
    const RunResult help = runArgs("--help");
    EXPECT_EQ(help.status, 0);
    // The output is a vector of lines, so this has to stop the test before out[0] is read.
    ASSERT_FALSE(help.out.empty());
    EXPECT_NE(help.out[0].find("usage: quorlane"), std::string::npos);
}

TEST_F(HeadlessScript, AMissingScriptFileIsACommandLineError) {
    const RunResult r = runArgs("--builtin heart --headless /no/such/script.txt");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("/no/such/script.txt"), std::string::npos);
}

// A directory opens like a file but cannot be read: a script error, not an empty script.
TEST_F(HeadlessScript, AScriptThatCannotBeReadIsAScriptError) {
    const RunResult r = runArgs("--builtin heart --headless " + quoted(dir_));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "quorlane: cannot read the script '" + dir_.string() + "'\n");
    EXPECT_TRUE(r.out.empty());  // start-up never ran
}

TEST_F(HeadlessScript, AScriptErrorBeforeStartUpExitsTwoAndNamesTheLine) {
    const RunResult r = run("--builtin heart", "# first\n\nanswer cancel\nkey NOPE\nprint stats\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("script error: line 4: unknown key 'NOPE'"), std::string::npos) << r.err;
    EXPECT_TRUE(withPrefix(r, "stats").empty());
}

// --- Runs through the shell. ---

TEST_F(HeadlessScript, AScriptErrorAfterStartUpStopsTheRunAtThatLine) {
    const RunResult r = run("--builtin tetra", "frames 2\nprint mode\nfly away\nprint stats\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("script error: line 3: unknown command 'fly'"), std::string::npos)
        << r.err;
    EXPECT_EQ(withPrefix(r, "mode").size(), 1u);
    EXPECT_TRUE(withPrefix(r, "stats").empty());
}

TEST_F(HeadlessScript, HeartHasItsFacesAndVertices) {
    const RunResult r = run("--builtin heart", "print stats\n");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> stats = withPrefix(r, "stats ");
    ASSERT_EQ(stats.size(), 1u);
    unsigned edges = 0, faces = 0, vertices = 0;
    int end = 0;
    // %n stores how many characters were consumed and does not add to the return value, so a full
    // match returns 3. Comparing that count with the length of the line then proves that nothing
    // follows the vertex count.
    ASSERT_EQ(std::sscanf(stats[0].c_str(), "stats edges=%u faces=%u vertices=%u%n", &edges, &faces,
                          &vertices, &end),
              3)
        << stats[0];
    EXPECT_EQ(static_cast<std::size_t>(end), stats[0].size()) << stats[0];
    EXPECT_EQ(faces, 112u);
    EXPECT_EQ(vertices, 76u);
}

TEST_F(HeadlessScript, SpaceCyclesTheShadingModeFrom18) {
    // Four presses between five prints: 18, 19, 20, 21, then back to 0, so the step after the last
    // mode wraps round.
    const RunResult r = run("--builtin tetra",
                            "print mode\n"
                            "key SPACE\nprint mode\nkey SPACE\nprint mode\n"
                            "key SPACE\nprint mode\nkey SPACE\nprint mode\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(withPrefix(r, "mode "),
              (std::vector<std::string>{
                  "mode 18 \"Glass + texture mapping rendering\"",
                  "mode 19 \"Weighted transparency\"", "mode 20 \"Depth peeling transparency\"",
                  "mode 21 \"Fur rendering\"", "mode 0 \"Shadow + spot light\""}));
}

TEST_F(HeadlessScript, KeyHFiresTheFirstButtonThatCarriesIt) {
    const RunResult r = run("--builtin heart",
                            "key H\nprint setting \"Rm unu ver\"\nprint setting \"NextM edit\"\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(withPrefix(r, "setting "),
              (std::vector<std::string>{"setting \"Rm unu ver\" = 1 \"\"",
                                        "setting \"NextM edit\" = 1 \"off\""}));
}

TEST_F(HeadlessScript, ZoomInThenOutLeavesZoomAt96Percent) {
    const RunResult r = run("--builtin tetra",
                            "print view\nkey ADD\nprint view\nbutton \"zoom out  \"\nprint view\n");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> views = withPrefix(r, "view ");
    ASSERT_EQ(views.size(), 3u);
    // rfind with position 0 can match only at the start, which makes it a "starts with" test. The
    // prefix ends at "angles=" so that the angle values are left unchecked.
    EXPECT_EQ(views[0].rfind("view screen=1920x1080 w=1520 h=980 zoom=490 angles=", 0), 0u)
        << views[0];
    EXPECT_FLOAT_EQ(zoomOf(views[1]), 490.0f * 1.2f);
    // The two steps do not cancel out: 490 x 1.2 = 588, and zooming out takes 588 to 470.4, a
    // factor of 0.8, which leaves 0.96 of the first zoom.
    EXPECT_FLOAT_EQ(zoomOf(views[2]), 0.96f * 490.0f);
}

// With "rotary" on cust the x angle follows the drag: a quarter of the distance from the press.
TEST_F(HeadlessScript, DragsWithRotaryOnCustTurnTheObject) {
    const RunResult r = run("--builtin tetra",
                            "key F12\nkey F12\nkey F12\nprint setting \"rotary\"\n"
                            "drag 100 100 140 100\nframes 1\nprint view\n"
                            "drag 300 300 292 300 2\nframes 1\nprint view\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(withPrefix(r, "setting "),
              std::vector<std::string>{"setting \"rotary\" = 3 \"cust\""});
    const std::vector<std::string> views = withPrefix(r, "view ");
    ASSERT_EQ(views.size(), 2u);
    // The drag goes from x = 100 to 140, and 40 / 4 = 10.
    EXPECT_EQ(anglesOf(views[0])[1], 10) << views[0];
    // The drag goes from 300 to 292, and -8 / 4 = -2, which wraps to 254 in an angle of 256 steps.
    // The earlier 10 is not added in (that would give 8): each drag sets the angle afresh.
    EXPECT_EQ(anglesOf(views[1])[1], 254) << views[1];
}

TEST_F(HeadlessScript, ACancelledStartUpDialogExitsOne) {
    // With no object on the command line, start-up has to ask for one, and the answer cancels it.
    // That is status 1, apart from the 2 used for command line and script errors.
    const RunResult r = run("", "answer cancel\nprint stats\n");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(withPrefix(r, "stats").empty());
}

// Answers given before the first other command serve start-up's dialog: a file that is no
// object gets its message box, a path that names no file counts as a cancel (no message).
TEST_F(HeadlessScript, AnswersServeTheStartUpDialog) {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the program is started.
    std::ofstream(dir_ / "junk.3ds") << "not an object";
    const RunResult junk = run("", "answer junk.3ds\nprint stats\n");
    EXPECT_EQ(junk.status, 1) << junk.err;
    EXPECT_EQ(junk.out,
              (std::vector<std::string>{"message: Not an 3d object file or read error."}));
    const RunResult missing = run("", "answer missing.3ds\nprint stats\n");
    EXPECT_EQ(missing.status, 1) << missing.err;
    EXPECT_TRUE(missing.out.empty());
}

TEST_F(HeadlessScript, QuitAndEscapeEndTheRunWithStatusZero) {
    // The first script simply runs out of commands, which also counts as a normal end. In the
    // other two, the trailing "print stats" shows that the rest of the script is dropped.
    const std::vector<std::string> scripts = {"frames 3\n", "quit\nprint stats\n",
                                              "key ESCAPE\nprint stats\n"};
    for (const std::string& script : scripts) {
        const RunResult r = run("--builtin tetra", script);
        EXPECT_EQ(r.status, 0) << script << r.err;
        EXPECT_TRUE(withPrefix(r, "stats").empty()) << script;
    }
}

TEST_F(HeadlessScript, ReadsTheScriptFromStandardInput) {
    const RunResult r = run("--builtin tetra --screen 1366x768", "print view\n", true);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> views = withPrefix(r, "view ");
    ASSERT_EQ(views.size(), 1u);
    // As on the default screen, the view is 100 lower than the screen (768 - 100 = 668) and the
    // zoom is half the view's height (334).
    EXPECT_EQ(views[0].rfind("view screen=1366x768 w=964 h=668 zoom=334 angles=", 0), 0u)
        << views[0];
}

TEST_F(HeadlessScript, PixelsOutsideTheClientAreaAreScriptErrors) {
    // The client area is 1920 x 1110, so (1919, 1109) is its last pixel and x = 1920 is the first
    // column beyond it.
    const RunResult r = run("--builtin tetra", "print pixel 1919 1109\nprint pixel 1920 0\n");
    EXPECT_EQ(r.status, 2);
    ASSERT_EQ(withPrefix(r, "pixel ").size(), 1u);
    const std::string pixel = withPrefix(r, "pixel ")[0];
    const std::string prefix = "pixel 1919 1109 0x";
    ASSERT_EQ(pixel.size(), prefix.size() + 8) << pixel;
    EXPECT_EQ(pixel.rfind(prefix, 0), 0u) << pixel;
    // The search starts after the prefix because the "x" of "0x" is not in the set. Only the form
    // is checked, eight upper-case digits, and not the colour.
    EXPECT_EQ(pixel.find_first_not_of("0123456789ABCDEF", prefix.size()), std::string::npos)
        << pixel;
    EXPECT_NE(r.err.find("script error: line 2: pixel 1920 0 is outside"), std::string::npos)
        << r.err;
}

// The width and height in a PNG file's header.
std::pair<unsigned, unsigned> pngSize(const std::string& bytes) {
    // An 8-byte signature, a 4-byte chunk length and the 4-byte chunk type come first, so the
    // width is at 16, the height at 20, and 24 bytes are needed. Anything else gives {0, 0}, which
    // matches no expected size.
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    const auto word = [&](std::size_t at) {
        unsigned value = 0;
        // PNG stores numbers with the high byte first: 00 00 07 80 is 7 x 256 + 128 = 1920.
        // Without the cast, a byte such as 80 would be negative where char is signed, and its sign
        // bits would overwrite the bytes already read.
        for (std::size_t i = 0; i < 4; ++i)
            value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    return {word(16), word(20)};
}

TEST_F(HeadlessScript, SnapshotsAndTheMeshDumpAreWritten) {
    const RunResult r =
        run("--builtin tetra",
            "frames 1\nsnapshot client.png\nsnapshot view view.png\ndump mesh mesh.txt\n"
            "snapshot /no/such/dir/x.png\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("script error: line 5: cannot write"), std::string::npos) << r.err;
    EXPECT_EQ(pngSize(readFile(dir_ / "client.png")), std::make_pair(1920u, 1110u));
    EXPECT_EQ(pngSize(readFile(dir_ / "view.png")), std::make_pair(1520u, 980u));
    const std::vector<std::string> dump = linesOf(readFile(dir_ / "mesh.txt"));
    ASSERT_FALSE(dump.empty());
    unsigned vertices = 0, faces = 0, edges = 0, merged = 0;
    ASSERT_EQ(std::sscanf(dump[0].c_str(), "vertices %u faces %u edges %u merged %u", &vertices,
                          &faces, &edges, &merged),
              4)
        << dump[0];
    EXPECT_EQ(vertices, 4u);
    EXPECT_EQ(faces, 4u);
    EXPECT_EQ(merged, 0u);
    // One header line, four vertices, four faces, then one line per edge. This also keeps the
    // fixed indices 1 to 8 below within the dump.
    ASSERT_EQ(dump.size(), 1 + 4 + 4 + edges);
    for (std::size_t i = 1; i <= 4; ++i) EXPECT_EQ(dump[i].rfind("v ", 0), 0u) << dump[i];
    for (std::size_t i = 5; i <= 8; ++i) {
        // Corner indices count from 0, so 3 is the highest for four vertices. The starting value 9
        // is out of range and cannot pass for one that was read.
        unsigned a = 9, b = 9, c = 9;
        ASSERT_EQ(std::sscanf(dump[i].c_str(), "f %u %u %u", &a, &b, &c), 3) << dump[i];
        EXPECT_TRUE(a < 4 && b < 4 && c < 4) << dump[i];
    }
}

}  // namespace
