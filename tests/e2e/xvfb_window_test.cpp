// The program in a real window on a virtual X server: the panel shows, a shortcut key and a
// click on a panel button reach it, and the window's pixels are the panel's; message boxes
// show in the window and close with Return or a click on OK; a vertex marker follows a mouse
// drag, and the placement area shows its handles; F10 writes a PNG of the window; a standing
// object leaves the processor idle; a pipe path point and a teapot control point drag. Skipped
// when Xvfb, xdotool or xwd is missing or no X server can be started.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/pair_object.h"
#include "model/object_file.h"
#include "model/raw_texture.h"
#include "shell/file_chooser.h"
#include "shell/message_box.h"
#include "shell/screenshot.h"
#include "shell/status.h"
#include "shell/text.h"
#include "support/object_files.h"
#include "support/png_read.h"
#include "support/test_support.h"

extern char** environ;

namespace quorlane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool onPath(const std::string& tool) {
    std::istringstream dirs(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (!dir.empty() && access((fs::path(dir) / tool).c_str(), X_OK) == 0) return true;
    }
    return false;
}

// A child process that is stopped and reaped whatever way the test ends.
class Child {
  public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { stop(); }

    // Standard output goes nowhere, standard error to `errorFile` (or nowhere); `passFd`, when
    // given, becomes the child's descriptor 3.
    bool start(const std::vector<std::string>& argv, const std::string& display,
               const std::string& errorFile = "/dev/null", int passFd = -1) {
        stop();  // one child at a time, and no status left from an earlier one
        status_.reset();
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            if (std::string(*e).rfind("DISPLAY=", 0) != 0) env.emplace_back(*e);
        }
        if (!display.empty()) env.push_back("DISPLAY=" + display);
        std::vector<char*> args, envp;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        args.push_back(nullptr);
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (passFd >= 0) posix_spawn_file_actions_adddup2(&actions, passFd, 3);
        const int rc = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) pid_ = -1;
        return pid_ > 0;
    }
    // The exit status once the child has ended by itself, or nothing while it runs.
    std::optional<int> exited() {
        if (pid_ <= 0) return status_;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return status_;
    }
    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        for (int i = 0; i < 40 && !exited(); ++i) std::this_thread::sleep_for(50ms);
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Runs a shell command line with a time limit and returns its standard output.
std::string capture(const std::string& display, const std::string& command) {
    const std::string line = "DISPLAY=" + display + " timeout 15 " + command + " 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(line.c_str(), "r")) {
        char buffer[65536];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// A window image from xwd, as 0x00RRGGBB pixels.
struct Screenshot {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

std::uint32_t bigEndian32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
    return v;
}

int maskShift(std::uint32_t mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1u) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// The XWD format: a header of big-endian 32-bit fields, the colour entries, then the rows.
std::optional<Screenshot> parseXwd(const std::string& data) {
    constexpr std::size_t kHeaderFields = 25, kColourEntry = 12;
    if (data.size() < kHeaderFields * 4) return std::nullopt;
    auto field = [&](int i) { return bigEndian32(data, static_cast<std::size_t>(i) * 4); };
    const std::uint32_t headerSize = field(0), format = field(2), width = field(4),
                        height = field(5), byteOrder = field(7), bitsPerPixel = field(11),
                        bytesPerLine = field(12), red = field(14), green = field(15),
                        blue = field(16), colours = field(19);
    if (format != 2 || bitsPerPixel != 32 || width == 0 || height == 0 || width > 8192 ||
        height > 8192 || bytesPerLine < width * 4) {
        return std::nullopt;
    }
    const std::size_t start = headerSize + std::size_t{colours} * kColourEntry;
    if (start > data.size() || (data.size() - start) / bytesPerLine < height) return std::nullopt;
    Screenshot shot{static_cast<int>(width), static_cast<int>(height), {}};
    shot.pixels.resize(std::size_t{width} * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t at = start + std::size_t{y} * bytesPerLine + x * 4;
            std::uint32_t raw = 0;
            for (int i = 0; i < 4; ++i) {
                const auto byte =
                    static_cast<unsigned char>(data[at + (byteOrder == 0 ? 3 - i : i)]);
                raw = (raw << 8) | byte;
            }
            const std::uint32_t r = (raw & red) >> maskShift(red);
            const std::uint32_t g = (raw & green) >> maskShift(green);
            const std::uint32_t b = (raw & blue) >> maskShift(blue);
            shot.pixels[std::size_t{y} * width + x] = (r << 16) | (g << 8) | b;
        }
    }
    return shot;
}

// The pixels drawText gives for a 4-character option text on the black panel.
std::vector<std::uint32_t> optionTextImage(const char* text) {
    std::vector<std::uint32_t> image(32 * 16, 0);
    drawText(image.data(), 32, 0, 0, text, 0x00FFFFFF);
    return image;
}

std::vector<std::uint32_t> region(const Screenshot& s, int x0, int y0) {
    std::vector<std::uint32_t> out;
    for (int y = y0; y < y0 + 16; ++y)
        for (int x = x0; x < x0 + 32; ++x) out.push_back(s.at(x, y));
    return out;
}

class XvfbWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool", "xwd", "timeout"}) {
            if (!onPath(tool)) GTEST_SKIP() << tool << " is not installed";
        }
        startServer();
        if (display.empty()) GTEST_SKIP() << "no Xvfb server could be started";
    }

    // The server picks a free display number itself and writes it to the pipe (-displayfd),
    // so that tests running at the same time, here or in other builds, never share a server.
    void startServer() {
        int pipeEnds[2];
        if (pipe2(pipeEnds, O_CLOEXEC) != 0) return;
        // Above 3, so that making it the child's descriptor 3 is a real copy.
        const int writeEnd = fcntl(pipeEnds[1], F_DUPFD_CLOEXEC, 10);
        close(pipeEnds[1]);
        const bool started =
            writeEnd >= 0 && server.start({"Xvfb", "-displayfd", "3", "-screen", "0",
                                           "1280x1024x24", "-nolisten", "tcp"},
                                          "", "/dev/null", writeEnd);
        if (writeEnd >= 0) close(writeEnd);
        std::string number;
        pollfd reader{pipeEnds[0], POLLIN, 0};
        while (started && poll(&reader, 1, 10000) == 1) {
            char c = 0;
            if (read(pipeEnds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(pipeEnds[0]);
        if (number.empty()) {
            server.stop();
            return;
        }
        const std::string name = ":" + number;
        for (int i = 0; i < 100 && !server.exited(); ++i) {
            if (capture(name, "xdotool getdisplaygeometry").find("1280 1024") == 0) {
                display = name;
                return;
            }
            std::this_thread::sleep_for(50ms);
        }
        server.stop();
    }

    std::optional<Screenshot> shoot() {
        return parseXwd(capture(display, "xwd -silent -id " + window));
    }

    // Takes screenshots until the pixel has the colour or about 10 s have gone by.
    std::optional<Screenshot> waitForPixel(int x, int y, std::uint32_t colour) {
        std::optional<Screenshot> shot;
        for (int i = 0; i < 50; ++i) {
            shot = shoot();
            if (shot && x < shot->width && y < shot->height && shot->at(x, y) == colour) break;
            std::this_thread::sleep_for(200ms);
        }
        return shot;
    }

    // Takes screenshots until one passes the check (and gives it) or about 10 s have gone by
    // (and gives nothing).
    template <typename Check>
    std::optional<Screenshot> waitFor(Check check) {
        for (int i = 0; i < 50; ++i) {
            std::optional<Screenshot> shot = shoot();
            if (shot && check(*shot)) return shot;
            std::this_thread::sleep_for(200ms);
        }
        return std::nullopt;
    }

    // Finds the program's window; its client size goes to clientW and clientH.
    void findWindow() {
        std::istringstream found(capture(display, "xdotool search --sync --name 'Quorlane SSE3'"));
        found >> window;
        ASSERT_FALSE(window.empty())
            << "no window appeared; the program "
            << (program.exited() ? "ended with status " + std::to_string(*program.exited())
                                 : std::string("still runs"));
        const std::string geometry = capture(display, "xdotool getwindowgeometry " + window);
        const auto at = geometry.find("Geometry: ");
        ASSERT_NE(at, std::string::npos) << geometry;
        ASSERT_EQ(std::sscanf(geometry.c_str() + at, "Geometry: %dx%d", &clientW, &clientH), 2);
        capture(display, "xdotool windowfocus --sync " + window);
    }

    // A left click at the client point.
    void click(int x, int y) {
        capture(display,
                "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    }

    // Presses the key and waits up to 5 s for the program to end; its exit status, if it did.
    std::optional<int> keyAndWaitForExit(const std::string& key) {
        capture(display, "xdotool key " + key);
        for (int i = 0; i < 50 && !program.exited(); ++i) std::this_thread::sleep_for(100ms);
        return program.exited();
    }

    // The view geometry the program laid its window out with (the client area is the screen
    // size plus the status strip).
    ViewGeometry view() const { return computeViewGeometry({clientW, clientH - 30}); }

    // Waits until the window shows the width x height image with its top left at (x0, y0).
    bool showsImage(const std::vector<std::uint32_t>& image, int width, int height, int x0,
                    int y0) {
        return waitFor([&](const Screenshot& s) {
                   if (x0 + width > s.width || y0 + height > s.height) return false;
                   for (int y = 0; y < height; ++y)
                       for (int x = 0; x < width; ++x)
                           if (s.at(x0 + x, y0 + y) !=
                               image[static_cast<std::size_t>(y) * width + x])
                               return false;
                   return true;
               })
            .has_value();
    }

    // Waits for the message box with the text, as the program draws it, and checks that the
    // window shows exactly its pixels.
    MessageBoxLayout expectBox(const char* text) {
        const MessageBoxState box(text, MessageKind::Error, view());
        const MessageBoxLayout& l = box.layout();
        std::vector<std::uint32_t> image(static_cast<std::size_t>(l.width) * l.height);
        drawMessageBox(box, image.data());
        EXPECT_TRUE(showsImage(image, l.width, l.height, l.x, l.y))
            << "the window does not show the box \"" << text << "\"";
        return l;
    }

    std::string display, window;
    int clientW = 0, clientH = 0;
    Child server;  // declared first: stopped last
    Child program;
};

TEST_F(XvfbWindow, ABadObjectFileShowsItsErrorBoxUntilReturn) {
    const std::string bad = testing::uniqueTempPath("xvfb_bad.3ds");
    const std::string errors = testing::uniqueTempPath("xvfb_bad.err");
    std::ofstream(bad) << "no object in here\n";
    ASSERT_TRUE(program.start({QUORLANE_BINARY, bad}, display, errors));
    ASSERT_NO_FATAL_FAILURE(findWindow());
    expectBox(kObjectReadError);
    EXPECT_FALSE(program.exited().has_value()) << "the program did not wait for the box";
    EXPECT_EQ(keyAndWaitForExit("Return"), 1)
        << "a failed first load ends the program with status 1";
    std::ifstream printed(errors);
    std::string line;
    std::getline(printed, line);
    EXPECT_EQ(line, kObjectReadError);  // the text goes to standard error too
    fs::remove(bad);
    fs::remove(errors);
}

TEST_F(XvfbWindow, ABadTextureShowsItsErrorBoxUntilAClickOnOk) {
    const std::string bad = testing::uniqueTempPath("xvfb_bad.raw");
    std::ofstream(bad) << "far too short for a texture\n";
    ASSERT_TRUE(program.start({QUORLANE_BINARY, "--builtin", "heart"}, display));
    ASSERT_NO_FATAL_FAILURE(findWindow());
    const int panelX = clientW - 400;
    ASSERT_TRUE(waitFor([&](const Screenshot& s) { return s.at(panelX + 2, 2) == 0x0000FF00; }))
        << "the panel did not appear";
    // X opens the chooser over the view; the typed path and Return choose the file.
    capture(display, "xdotool key x");
    const ViewGeometry v = view();
    const int midX = v.w / 2, midY = 30 + v.h - 10;  // below the listing's few lines
    const std::uint32_t chooserBackground = 0x00102038;
    ASSERT_TRUE(waitFor([&](const Screenshot& s) { return s.at(midX, midY) == chooserBackground; }))
        << "the chooser did not open";
    capture(display, "xdotool type --delay 5 '" + bad + "'");
    capture(display, "xdotool key Return");
    const MessageBoxLayout l = expectBox(kRawTextureError);
    const std::optional<Screenshot> shown = shoot();
    ASSERT_TRUE(shown.has_value());
    const Screenshot& before = *shown;
    const int okX = l.x + l.okX + MessageBoxLayout::kOkW / 2;
    const int okY = l.y + l.okY + MessageBoxLayout::kOkH / 2;
    capture(display,
            "xdotool mousemove " + std::to_string(okX) + " " + std::to_string(okY) + " click 1");
    // The box and the chooser are gone: the frame loop draws the view again, and the program
    // goes on.
    const std::uint32_t frame = before.at(l.x, l.y), ok = before.at(okX, okY);
    const auto gone = [&](const Screenshot& s) {
        return s.at(l.x, l.y) != frame && s.at(okX, okY) != ok &&
               s.at(midX, midY) != chooserBackground;
    };
    EXPECT_TRUE(waitFor(gone).has_value()) << "the box or the chooser is still there";
    EXPECT_FALSE(program.exited().has_value()) << "the program ended";
    EXPECT_EQ(keyAndWaitForExit("Escape"), 0);
    fs::remove(bad);
}

// An .obj chosen in the start-up chooser, an .stl with N and a .ply with M load: each time
// the chooser's first line names what it is for, and the statistics box shows the counts.
TEST_F(XvfbWindow, ObjStlAndPlyChosenInTheChooserLoad) {
    const fs::path dir = testing::uniqueTempPath("xvfb_formats");
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "cube.obj") << testing::cubeObj();
    std::ofstream(dir / "two.stl", std::ios::binary) << testing::stlBinary();
    std::ofstream(dir / "cube.ply", std::ios::binary) << testing::cubePly(true);
    ASSERT_TRUE(program.start({QUORLANE_BINARY}, display));
    ASSERT_NO_FATAL_FAILURE(findWindow());
    const ViewGeometry v = view();
    // The chooser's title line as the program draws it.
    const auto showsTitle = [&](DialogPurpose purpose) {
        const ChooserLayout layout{v.w, v.h};
        const ChooserState state(dir, dialogRequest(purpose), layout);
        std::vector<std::uint32_t> image(static_cast<std::size_t>(v.w) * v.h);
        drawChooser(state, image.data());
        return waitFor([&](const Screenshot& s) {
                   for (int y = 0; y < 24; ++y)
                       for (int x = 0; x < v.w; ++x)
                           if (s.at(x, 30 + y) != image[static_cast<std::size_t>(y) * v.w + x])
                               return false;
                   return true;
               })
            .has_value();
    };
    const auto showsCounts = [&](std::uint32_t vertices, std::uint32_t faces, std::uint32_t edges) {
        Mesh counts;
        counts.vertexCount = vertices;
        counts.faceCount = faces;
        counts.edgeCount = edges;
        std::vector<std::uint32_t> image(kStatsW * kStatsH);
        drawStatisticsImage(image.data(), counts);
        return waitFor([&](const Screenshot& s) {
                   for (int y = 0; y < kStatsH; ++y)
                       for (int x = 0; x < kStatsW; ++x)
                           if (s.at(v.w + x, 250 + y) !=
                               image[static_cast<std::size_t>(y) * kStatsW + x])
                               return false;
                   return true;
               })
            .has_value();
    };
    const auto choose = [&](const char* name) {
        capture(display, "xdotool type --delay 5 '" + (dir / name).string() + "'");
        capture(display, "xdotool key Return");
    };
    EXPECT_TRUE(showsTitle(DialogPurpose::OpenObject)) << "no start-up chooser";
    choose("cube.obj");
    EXPECT_TRUE(showsCounts(24, 12, 30)) << "the .obj did not load";
    capture(display, "xdotool key n");
    EXPECT_TRUE(showsTitle(DialogPurpose::ReplaceObject));
    choose("two.stl");
    EXPECT_TRUE(showsCounts(6, 2, 6)) << "the .stl did not replace the object";
    capture(display, "xdotool key m");
    EXPECT_TRUE(showsTitle(DialogPurpose::MergeObject));
    choose("cube.ply");
    EXPECT_TRUE(showsCounts(14, 14, 24)) << "the .ply was not merged";
    EXPECT_FALSE(program.exited().has_value()) << "the program ended";
    EXPECT_EQ(keyAndWaitForExit("Escape"), 0);
    fs::remove_all(dir);
}

TEST_F(XvfbWindow, PanelAppearsAndTakesKeysAndClicks) {
    ASSERT_TRUE(program.start({QUORLANE_BINARY, "--builtin", "heart"}, display));
    ASSERT_NO_FATAL_FAILURE(findWindow());
    EXPECT_LE(clientW, 1280);
    EXPECT_LE(clientH, 1024);
    const int screenW = clientW;  // the client area is screen width x (screen height + 30)
    const int panelX = screenW - 400;

    // The first frames: the panel's green frames at the corners of its buttons.
    auto before = waitForPixel(panelX + 2, 2, 0x0000FF00);
    ASSERT_TRUE(before.has_value()) << "no screenshot of the window";
    ASSERT_EQ(before->width, clientW);
    for (auto [x, y] : {std::pair{2, 2}, {85, 20}, {2, 240}, {130, 2}, {212, 240}, {258, 2}}) {
        EXPECT_EQ(before->at(panelX + x, y), 0x0000FF00u) << "panel point " << x << "," << y;
    }
    EXPECT_EQ(region(*before, panelX + 95, 2), optionTextImage("y   "));    // rotary
    EXPECT_EQ(region(*before, panelX + 95, 222), optionTextImage("off "));  // culling

    // F12 fires "rotary" (y -> x); a click on "culling" turns it on.
    capture(display, "xdotool key F12");
    capture(display, "xdotool mousemove " + std::to_string(panelX + 43) + " 231 click 1");
    std::optional<Screenshot> after;
    for (int i = 0; i < 50; ++i) {
        std::this_thread::sleep_for(200ms);
        after = shoot();
        if (after && region(*after, panelX + 95, 222) == optionTextImage("on  ") &&
            region(*after, panelX + 95, 2) == optionTextImage("x   ")) {
            break;
        }
    }
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(region(*after, panelX + 95, 2), optionTextImage("x   "));
    EXPECT_EQ(region(*after, panelX + 95, 222), optionTextImage("on  "));
    EXPECT_NE(region(*after, panelX + 95, 222), region(*before, panelX + 95, 222));
    EXPECT_FALSE(program.exited().has_value()) << "the program ended";

    EXPECT_EQ(keyAndWaitForExit("Escape"), 0) << "Escape ends the program with status 0";
}

// Ctrl+Z after "Rm red ver" brings the counts of the statistics box back; Ctrl+Y takes them
// away again; Q fires "Rm red ver" and Ctrl+Q fires nothing.
TEST_F(XvfbWindow, CtrlZAfterRmRedVerBringsTheCountsBack) {
    const std::string pair = testing::uniqueTempPath("xvfb_pair.asc");
    std::ofstream(pair) << e2e::kPairWithDuplicates;
    ASSERT_TRUE(program.start({QUORLANE_BINARY, pair}, display));
    ASSERT_NO_FATAL_FAILURE(findWindow());
    const int statsX = view().w, statsY = 250;
    // The statistics box as the program draws it for the counts.
    const auto showsCounts = [&](std::uint32_t edges, std::uint32_t faces, std::uint32_t vertices) {
        Mesh counts;
        counts.edgeCount = edges;
        counts.faceCount = faces;
        counts.vertexCount = vertices;
        std::vector<std::uint32_t> image(kStatsW * kStatsH);
        drawStatisticsImage(image.data(), counts);
        return showsImage(image, kStatsW, kStatsH, statsX, statsY);
    };
    ASSERT_TRUE(showsCounts(6, 2, 7)) << "the statistics of the file did not appear";
    capture(display, "xdotool key q");
    EXPECT_TRUE(showsCounts(5, 2, 5)) << "\"Rm red ver\" did not run";
    // Were Ctrl+Q to fire "Rm red ver" again, Ctrl+Z would take back only that second step.
    capture(display, "xdotool key ctrl+q ctrl+z");
    EXPECT_TRUE(showsCounts(6, 2, 7)) << "Ctrl+Z did not bring the counts back";
    capture(display, "xdotool key ctrl+y");
    EXPECT_TRUE(showsCounts(5, 2, 5)) << "Ctrl+Y did not redo";
    capture(display, "xdotool key ctrl+z ctrl+shift+z ctrl+z");
    EXPECT_TRUE(showsCounts(6, 2, 7));
    EXPECT_FALSE(program.exited().has_value()) << "the program ended";
    EXPECT_EQ(keyAndWaitForExit("Escape"), 0);
    fs::remove(pair);
}

// The centres of the 6 x 6 yellow markers of the view (client points): the top left pixel of
// each square is a marker pixel with none left of or above it.
std::vector<std::pair<int, int>> markerCentres(const Screenshot& s, const ViewGeometry& v) {
    std::vector<std::pair<int, int>> centres;
    const auto marker = [&](int x, int y) { return s.at(x, y) == 0x00FFFF00u; };
    for (int y = 31; y < 30 + v.h; ++y)
        for (int x = 1; x < v.w; ++x)
            if (marker(x, y) && !marker(x - 1, y) && !marker(x, y - 1))
                centres.push_back({x + 3, y + 3});
    return centres;
}

// A check for waitFor that passes a screenshot when it passes `check` and shows the same
// markers as the screenshot before it: while clicks are still being handled (a zoom, the end
// of the spin) the markers move, and a drag must not start from where one was a moment ago.
template <typename Check>
auto steadyMarkers(const ViewGeometry& v, Check check) {
    return [&v, check, last = std::vector<std::pair<int, int>>{}](const Screenshot& s) mutable {
        std::vector<std::pair<int, int>> centres = markerCentres(s, v);
        const bool steady = !centres.empty() && centres == last;
        last = std::move(centres);
        return steady && check(s);
    };
}

// "edit mesh." on vert: a vertex marker pressed and dragged with the mouse follows it while the
// button is down and stays where the button is let go.
TEST_F(XvfbWindow, AVertexDraggedWithTheMouseFollowsItAndStays) {
    ASSERT_TRUE(program.start({QUORLANE_BINARY, "--builtin", "tetra"}, display));
    ASSERT_NO_FATAL_FAILURE(findWindow());
    const ViewGeometry v = view();
    ASSERT_TRUE(waitForPixel(v.panelX() + 2, 2, 0x0000FF00).has_value());
    click(v.panelX() + 171, 91);  // "edit mesh.": vert, which stops the spin
    // Four times "zoom out": the tetrahedron stays clear of the view's border at every angle.
    for (int i = 0; i < 4; ++i) click(v.panelX() + 43, 71);
    const auto allFour = [&](const Screenshot& shot) { return markerCentres(shot, v).size() == 4; };
    const std::optional<Screenshot> start = waitFor(steadyMarkers(v, allFour));
    ASSERT_TRUE(start.has_value()) << "the four vertex markers do not show";
    // The lowest marker, dragged towards the middle of the view.
    const auto [fromX, fromY] = markerCentres(*start, v).back();
    const int toX = fromX + (fromX < v.centreX ? 120 : -120), toY = fromY - 150;
    const auto markerAt = [&](int x, int y) {
        return [&, x, y](const Screenshot& shot) {
            const auto c = markerCentres(shot, v);
            return std::find(c.begin(), c.end(), std::pair{x, y}) != c.end();
        };
    };
    // Presses take (x - 1, y - 30) and moves (x, y - 30): the press one column right of the
    // centre and the moves put the marker's centre under the mouse.
    capture(display, "xdotool mousemove " + std::to_string(fromX + 1) + " " +
                         std::to_string(fromY) + " mousedown 1");
    for (int i = 1; i <= 6; ++i) {
        capture(display, "xdotool mousemove " + std::to_string(fromX + (toX - fromX) * i / 6) +
                             " " + std::to_string(fromY + (toY - fromY) * i / 6));
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_TRUE(waitFor(markerAt(toX, toY)).has_value()) << "the marker does not follow the mouse";
    capture(display, "xdotool mouseup 1 mousemove 20 " + std::to_string(v.h));
    std::this_thread::sleep_for(300ms);
    const std::optional<Screenshot> after = waitFor(markerAt(toX, toY));
    ASSERT_TRUE(after.has_value()) << "the vertex does not stay where it was let go";
    const auto centres = markerCentres(*after, v);
    EXPECT_EQ(centres.size(), 4u);
    EXPECT_EQ(std::find(centres.begin(), centres.end(), std::pair{fromX, fromY}), centres.end());
    EXPECT_FALSE(program.exited().has_value()) << "the program ended";
}

// "NextM edit" shows the placement area at the lower right; its handle 3 follows a drag.
TEST_F(XvfbWindow, ThePlacementAreaShowsAtTheLowerRightWithHandlesThatFollowADrag) {
    ASSERT_TRUE(program.start({QUORLANE_BINARY, "--builtin", "tetra"}, display));
    ASSERT_NO_FATAL_FAILURE(findWindow());
    const ViewGeometry v = view();
    const int sx = v.panelX(), sy = v.sideAreaY();
    ASSERT_TRUE(waitForPixel(v.panelX() + 2, 2, 0x0000FF00).has_value());
    capture(display, "xdotool mousemove " + std::to_string(v.panelX() + 299) + " 131 click 1");
    const std::optional<Screenshot> shown = waitForPixel(sx + 197, sy + 200, 0x0000FFFF);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->at(sx + 197, sy + 200), 0x0000FFFFu);  // handle 1 at (200, 200)
    EXPECT_EQ(shown->at(sx + 2, sy + 200), 0x00FF00FFu);    // handle 2 at (5, 200)
    EXPECT_EQ(shown->at(sx + 387, sy + 200), 0x00FFFF00u);  // handle 3 at (390, 200)
    EXPECT_EQ(shown->at(sx + 100, sy + 100), 0x001F1F1Fu);
    EXPECT_EQ(shown->at(sx + 399, sy + 399), 0x001F1F1Fu);
    capture(display, "xdotool mousemove " + std::to_string(sx + 387) + " " +
                         std::to_string(sy + 200) + " mousedown 1 mousemove " +
                         std::to_string(sx + 387) + " " + std::to_string(sy + 230) + " mousemove " +
                         std::to_string(sx + 387) + " " + std::to_string(sy + 260) + " mouseup 1");
    const std::optional<Screenshot> moved = waitForPixel(sx + 387, sy + 260, 0x00FFFF00);
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(moved->at(sx + 387, sy + 260), 0x00FFFF00u);
    EXPECT_EQ(moved->at(sx + 387, sy + 200), 0x001F1F1Fu);
    EXPECT_FALSE(program.exited().has_value()) << "the program ended";
}

std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The processor time (user and system) the process has used so far, in seconds.
double processorSeconds(pid_t pid) {
    const std::string text = bytesOf("/proc/" + std::to_string(pid) + "/stat");
    // The fields after the command name, which stands in parentheses and may hold spaces.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::vector<std::string> f;
    for (std::string field; fields >> field;) f.push_back(field);
    if (f.size() < 13) return -1.0;
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    return (std::stod(f[11]) + std::stod(f[12])) / ticks;  // utime and stime
}

// The program started in a folder of its own (the working directory its screenshots go to).
class XvfbWindowInFolder : public XvfbWindow {
  protected:
    void SetUp() override {
        XvfbWindow::SetUp();
        if (IsSkipped()) return;
        folder = testing::uniqueTempPath(
            std::string("xvfb_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        ASSERT_TRUE(program.start(
            {"sh", "-c",
             "cd '" + folder.string() + "' && exec " + QUORLANE_BINARY + " --builtin heart"},
            display));
        ASSERT_NO_FATAL_FAILURE(findWindow());
        const int panelX = clientW - 400;
        ASSERT_TRUE(waitForPixel(panelX + 2, 2, 0x0000FF00).has_value());
        // Gouraud shading, standing still: every frame the same.
        capture(display, "xdotool key space space space space space space F11");
        std::this_thread::sleep_for(1s);
    }
    void TearDown() override {
        program.stop();
        if (!folder.empty()) fs::remove_all(folder);
    }

    std::vector<fs::path> screenshots() const {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(folder)) found.push_back(e.path());
        return found;
    }

    // Waits until the window shows `text` as the status strip's note.
    bool showsNote(const std::string& text) {
        const int width = statusNoteWidth(view().w);
        std::vector<std::uint32_t> note(static_cast<std::size_t>(width) * kNoteH);
        drawStatusNoteImage(note.data(), width, text);
        return showsImage(note, width, kNoteH, kNoteX, kNoteY);
    }

    fs::path folder;
};

TEST_F(XvfbWindowInFolder, F10WritesAPngOfWhatTheWindowShows) {
    const std::optional<Screenshot> shown = shoot();
    ASSERT_TRUE(shown.has_value());
    const ViewGeometry v = view();
    ASSERT_NE(shown->at(v.centreX, 30 + v.centreY), 0u) << "the object is not in the view";
    capture(display, "xdotool key F10");
    for (int i = 0; i < 50 && screenshots().empty(); ++i) std::this_thread::sleep_for(100ms);
    ASSERT_EQ(screenshots().size(), 1u);
    const fs::path file = screenshots()[0];
    const std::string name = file.filename().string();
    testing::ReadImage png = testing::readPng(file.string());
    for (int i = 0; i < 50 && png.rgb.empty(); ++i) {  // the file may still be being written
        std::this_thread::sleep_for(100ms);
        png = testing::readPng(file.string());
    }
    ASSERT_EQ(static_cast<int>(png.width), shown->width) << name;
    ASSERT_EQ(static_cast<int>(png.height), shown->height);
    const std::vector<std::uint32_t> written = png.pixels();
    std::size_t differing = 0, first = written.size();
    for (std::size_t i = 0; i < written.size(); ++i) {
        if (written[i] != shown->pixels[i]) {
            ++differing;
            first = std::min(first, i);
        }
    }
    EXPECT_EQ(differing, 0u) << name << " differs from the window, first at pixel "
                             << first % shown->width << "," << first / shown->width;
    EXPECT_TRUE(showsNote("Screenshot: " + name)) << "the status strip does not name " << name;

    // A second one right away is a new file; the first stays as it was.
    const std::string firstBytes = bytesOf(file);
    capture(display, "xdotool key F10");
    for (int i = 0; i < 50 && screenshots().size() < 2; ++i) std::this_thread::sleep_for(100ms);
    EXPECT_EQ(screenshots().size(), 2u);
    EXPECT_EQ(bytesOf(file), firstBytes);
}

TEST_F(XvfbWindowInFolder, AStandingObjectLeavesTheProcessorIdleUntilInputComes) {
    const pid_t pid = program.pid();
    const double before = processorSeconds(pid);
    ASSERT_GE(before, 0.0);
    std::this_thread::sleep_for(10s);
    const double idle = processorSeconds(pid) - before;
    EXPECT_LT(idle, 0.5) << "processor seconds used in 10 s of standing still";

    // It wakes on input: F12 turns "rotary" from y to x on the panel at once.
    const int panelX = clientW - 400;
    capture(display, "xdotool key F12");
    EXPECT_TRUE(waitFor(
        [&](const Screenshot& s) { return region(s, panelX + 95, 2) == optionTextImage("x   "); }));
    // The chooser drawn over the view goes again when it is cancelled: the quiet loop draws
    // the frame after it.
    const std::optional<Screenshot> still = shoot();
    ASSERT_TRUE(still.has_value());
    const ViewGeometry v = view();
    const int midX = v.w / 2, midY = 30 + v.h - 10;
    const std::uint32_t chooserBackground = 0x00102038;
    capture(display, "xdotool key x");
    ASSERT_TRUE(waitFor([&](const Screenshot& s) { return s.at(midX, midY) == chooserBackground; }))
        << "the chooser did not open";
    capture(display, "xdotool key Escape");
    EXPECT_TRUE(waitFor([&](const Screenshot& s) { return s.pixels == still->pixels; }))
        << "the view was not drawn again after the chooser closed";
    EXPECT_FALSE(program.exited().has_value());
}

// Drags the left button from one client point to another in six moves.
void dragLeft(const std::string& display, int fromX, int fromY, int toX, int toY) {
    capture(display, "xdotool mousemove " + std::to_string(fromX) + " " + std::to_string(fromY) +
                         " mousedown 1");
    for (int i = 1; i <= 6; ++i) {
        capture(display, "xdotool mousemove " + std::to_string(fromX + (toX - fromX) * i / 6) +
                             " " + std::to_string(fromY + (toY - fromY) * i / 6));
        std::this_thread::sleep_for(50ms);
    }
}

bool hasMarkerAt(const Screenshot& s, const ViewGeometry& v, int x, int y) {
    const auto c = markerCentres(s, v);
    return std::find(c.begin(), c.end(), std::pair{x, y}) != c.end();
}

// The pipe editor: "Long pipe" on edit shows the path with its markers; control point 0, at the
// view's centre, follows a drag and stays; "calc" then shows the tube instead of the path.
TEST_F(XvfbWindow, ThePipeEditorDragsAPathPointAndCalcShowsTheTube) {
    ASSERT_TRUE(program.start({QUORLANE_BINARY, "--builtin", "heart"}, display));
    ASSERT_NO_FATAL_FAILURE(findWindow());
    const ViewGeometry v = view();
    ASSERT_TRUE(waitForPixel(v.panelX() + 2, 2, 0x0000FF00).has_value());
    click(v.panelX() + 299, 51);  // "Long pipe": edit
    const int cx = v.centreX, cy = v.centreY + 30;
    ASSERT_TRUE(waitFor([&](const Screenshot& s) { return hasMarkerAt(s, v, cx, cy); }))
        << "no marker on control point 0";
    dragLeft(display, cx + 1, cy, cx + 100, cy - 80);
    EXPECT_TRUE(waitFor([&](const Screenshot& s) { return hasMarkerAt(s, v, cx + 100, cy - 80); }))
        << "the control point does not follow the mouse";
    capture(display, "xdotool mouseup 1");
    std::this_thread::sleep_for(300ms);
    const auto stays = [&](const Screenshot& s) {
        return hasMarkerAt(s, v, cx + 100, cy - 80) && !hasMarkerAt(s, v, cx, cy);
    };
    EXPECT_TRUE(waitFor(stays).has_value()) << "the control point does not stay";
    for (int i = 0; i < 6; ++i) capture(display, "xdotool key space");  // Gouraud shading
    click(v.panelX() + 299, 51);                                        // "Long pipe": calc
    const auto tube = [&](const Screenshot& s) {
        int lit = 0;
        for (int y = 30; y < 30 + v.h; y += 2)
            for (int x = 0; x < v.w; x += 2) lit += s.at(x, y) != 0;
        return lit > 1000 && markerCentres(s, v).empty();
    };
    EXPECT_TRUE(waitFor(tube).has_value()) << "the tube does not show";
    EXPECT_FALSE(program.exited().has_value()) << "the program ended";
}

// The teapot's control net: a marker with no other near it, dragged, moves and reshapes the
// surface while the button is down, and stays where it is let go.
TEST_F(XvfbWindow, ATeapotControlPointDraggedReshapesTheSurface) {
    ASSERT_TRUE(program.start({QUORLANE_BINARY, "--builtin", "heart"}, display));
    ASSERT_NO_FATAL_FAILURE(findWindow());
    const ViewGeometry v = view();
    ASSERT_TRUE(waitForPixel(v.panelX() + 2, 2, 0x0000FF00).has_value());
    click(v.panelX() + 43, 211);                                        // "run / stop": stop
    for (int i = 0; i < 6; ++i) capture(display, "xdotool key space");  // Gouraud shading
    click(v.panelX() + 171, 171);                                       // "bezier sr.": pot
    click(v.panelX() + 171, 211);                                       // "b.der.edit": on
    const std::optional<Screenshot> before = waitFor(
        steadyMarkers(v, [&](const Screenshot& s) { return markerCentres(s, v).size() > 100; }));
    ASSERT_TRUE(before.has_value()) << "the control net does not show";
    // The topmost marker with no other within 16 pixels, dragged up and to the side.
    const auto centres = markerCentres(*before, v);
    std::optional<std::pair<int, int>> from;
    for (const auto& c : centres) {
        const bool alone = std::none_of(centres.begin(), centres.end(), [&](const auto& o) {
            return o != c && std::abs(o.first - c.first) < 16 && std::abs(o.second - c.second) < 16;
        });
        if (alone && c.second > 120 && (!from || c.second < from->second)) from = c;
    }
    ASSERT_TRUE(from.has_value());
    const int toX = from->first + (from->first < v.centreX ? -60 : 60), toY = from->second - 80;
    dragLeft(display, from->first, from->second, toX, toY);
    const std::optional<Screenshot> during =
        waitFor([&](const Screenshot& s) { return hasMarkerAt(s, v, toX, toY); });
    ASSERT_TRUE(during.has_value()) << "the control point does not follow the mouse";
    int changed = 0;
    for (int y = 30; y < 30 + v.h; ++y) {
        for (int x = 0; x < v.w; ++x) {
            const std::uint32_t a = before->at(x, y), b = during->at(x, y);
            const auto net = [](std::uint32_t p) { return p == 0x00FFFF00u || p == 0x0000FF00u; };
            changed += a != b && !net(a) && !net(b);
        }
    }
    EXPECT_GT(changed, 200) << "the surface does not change with the drag";
    capture(display, "xdotool mouseup 1 mousemove 20 " + std::to_string(v.h));
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(waitFor([&](const Screenshot& s) { return hasMarkerAt(s, v, toX, toY); }))
        << "the control point does not stay where it was let go";
    EXPECT_FALSE(program.exited().has_value()) << "the program ended";
}

TEST(Xwd, ParsesAnImageWithColourEntriesAndEitherByteOrder) {
    // A 2 x 1 image: header (25 fields + "w\0"), one colour entry, rows of 12 bytes.
    for (std::uint32_t order : {0u, 1u}) {
        std::string data;
        auto put = [&](std::uint32_t v) {
            for (int i = 3; i >= 0; --i) data += static_cast<char>((v >> (8 * i)) & 0xFF);
        };
        const std::uint32_t fields[25] = {102,   7,  2,  24, 2, 1,        0,      order, 32,
                                          order, 32, 32, 12, 4, 0xFF0000, 0xFF00, 0xFF,  8,
                                          1,     1,  2,  1,  0, 0,        0};
        for (std::uint32_t f : fields) put(f);
        data += std::string("w\0", 2);
        data += std::string(12, '\0');
        const std::uint32_t pixels[3] = {0x0000FF00, 0x00123456, 0};
        for (std::uint32_t p : pixels) {
            for (int i = 0; i < 4; ++i) {
                const int shift = order == 0 ? 8 * i : 8 * (3 - i);
                data += static_cast<char>((p >> shift) & 0xFF);
            }
        }
        const auto shot = parseXwd(data);
        ASSERT_TRUE(shot.has_value()) << order;
        EXPECT_EQ(shot->at(0, 0), 0x0000FF00u);
        EXPECT_EQ(shot->at(1, 0), 0x00123456u);
        EXPECT_FALSE(parseXwd(data.substr(0, data.size() - 1)).has_value());  // a short file
    }
}

}  // namespace
}  // namespace quorlane
