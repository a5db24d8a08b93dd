// Whole-program runs of the binary with headless scripts: exit statuses and printed lines.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct RunResult {
    int status = -1;
    std::vector<std::string> out;  // stdout lines
    std::string err;
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class HeadlessScript : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) /
               (std::string("quorlane_e2e_") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    static std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

    // Runs `quorlane ARGS --headless SCRIPT` (the script from a file, or from standard input
    // with `fromStdin`) in the test's folder.
    RunResult run(const std::string& args, const std::string& script, bool fromStdin = false) {
        const fs::path scriptPath = dir_ / "script.txt";
        std::ofstream(scriptPath) << script;
        return runArgs(args + (fromStdin ? " --headless - < " + quoted(scriptPath)
                                         : " --headless " + quoted(scriptPath)));
    }

    // Runs the binary with a raw command line (standard input is empty unless redirected).
    RunResult runArgs(const std::string& args) {
        const fs::path out = dir_ / "out.txt", err = dir_ / "err.txt";
        const std::string command = "cd " + quoted(dir_) + " && " + QUORLANE_BINARY + " " + args +
                                    " > " + quoted(out) + " 2> " + quoted(err);
        RunResult result;
        const int raw = std::system(("(" + command + ") < /dev/null").c_str());
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.out = linesOf(readFile(out));
        result.err = readFile(err);
        return result;
    }

    // The lines that start with `prefix`.
    static std::vector<std::string> withPrefix(const RunResult& run, const std::string& prefix) {
        std::vector<std::string> lines;
        for (const std::string& line : run.out) {
            if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        }
        return lines;
    }

    static float zoomOf(const std::string& viewLine) {
        const std::smatch match = [&] {
            std::smatch m;
            std::regex_search(viewLine, m, std::regex(" zoom=([^ ]+) "));
            return m;
        }();
        EXPECT_FALSE(match.empty()) << viewLine;
        return match.empty() ? 0.0f : std::strtof(match[1].str().c_str(), nullptr);
    }

    fs::path dir_;
};

// --- Command line and script errors: these hold before the shell does anything. ---

TEST_F(HeadlessScript, WrongCommandLinesExitTwoWithOneLine) {
    for (const char* args : {"--bogus", "--screen 100x100", "--screen 12by9",
                             "--builtin heart some.3ds", "a.3ds b.3ds"}) {
        const RunResult r = runArgs(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(linesOf(r.err).size(), 1u) << args << ": " << r.err;
    }
    const RunResult help = runArgs("--help");
    EXPECT_EQ(help.status, 0);
    ASSERT_FALSE(help.out.empty());
    EXPECT_NE(help.out[0].find("usage: quorlane"), std::string::npos);
}

TEST_F(HeadlessScript, AMissingScriptFileIsACommandLineError) {
    const RunResult r = runArgs("--builtin heart --headless /no/such/script.txt");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("/no/such/script.txt"), std::string::npos);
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
    EXPECT_TRUE(std::regex_match(stats[0], std::regex("stats edges=[0-9]+ faces=112 vertices=76")))
        << stats[0];
}

TEST_F(HeadlessScript, SpaceCyclesTheShadingModeFrom18) {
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
    EXPECT_EQ(views[0].rfind("view screen=1920x1080 w=1520 h=980 zoom=490 angles=", 0), 0u)
        << views[0];
    EXPECT_FLOAT_EQ(zoomOf(views[1]), 490.0f * 1.2f);
    EXPECT_FLOAT_EQ(zoomOf(views[2]), 0.96f * 490.0f);
}

TEST_F(HeadlessScript, ACancelledStartUpDialogExitsOne) {
    const RunResult r = run("", "answer cancel\nprint stats\n");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(withPrefix(r, "stats").empty());
}

TEST_F(HeadlessScript, QuitAndEscapeEndTheRunWithStatusZero) {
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
    EXPECT_EQ(views[0].rfind("view screen=1366x768 w=964 h=668 zoom=334 angles=", 0), 0u)
        << views[0];
}

TEST_F(HeadlessScript, PixelsOutsideTheClientAreaAreScriptErrors) {
    const RunResult r = run("--builtin tetra", "print pixel 1919 1109\nprint pixel 1920 0\n");
    EXPECT_EQ(r.status, 2);
    ASSERT_EQ(withPrefix(r, "pixel ").size(), 1u);
    EXPECT_TRUE(
        std::regex_match(withPrefix(r, "pixel ")[0], std::regex("pixel 1919 1109 0x[0-9A-F]{8}")));
    EXPECT_NE(r.err.find("script error: line 2: pixel 1920 0 is outside"), std::string::npos)
        << r.err;
}

// The width and height in a PNG file's header.
std::pair<unsigned, unsigned> pngSize(const std::string& bytes) {
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    const auto word = [&](std::size_t at) {
        unsigned value = 0;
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
    const std::regex header("vertices 4 faces 4 edges ([0-9]+) merged 0");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(dump[0], match, header)) << dump[0];
    const std::size_t edges = std::stoul(match[1].str());
    ASSERT_EQ(dump.size(), 1 + 4 + 4 + edges);
    for (std::size_t i = 1; i <= 4; ++i) EXPECT_EQ(dump[i].rfind("v ", 0), 0u) << dump[i];
    for (std::size_t i = 5; i <= 8; ++i) {
        EXPECT_TRUE(std::regex_match(dump[i], std::regex("f [0-3] [0-3] [0-3]"))) << dump[i];
    }
}

}  // namespace
