// The program in a real window on a virtual X server: the panel shows, a shortcut key and a
// click on a panel button reach it, and the window's pixels are the panel's; message boxes
// show in the window and close with Return or a click on OK. Skipped when Xvfb, xdotool or
// xwd is missing or no X server can be started.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

#include "model/object_file.h"
#include "model/raw_texture.h"
#include "shell/file_chooser.h"
#include "shell/message_box.h"
#include "shell/status.h"
#include "shell/text.h"
#include "support/object_files.h"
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

    // The view geometry the program laid its window out with (the client area is the screen
    // size plus the status strip).
    ViewGeometry view() const { return computeViewGeometry({clientW, clientH - 30}); }

    // Waits for the message box with the text, as the program draws it, and checks that the
    // window shows exactly its pixels.
    MessageBoxLayout expectBox(const char* text) {
        const MessageBoxState box(text, MessageKind::Error, view());
        const MessageBoxLayout& l = box.layout();
        std::vector<std::uint32_t> image(static_cast<std::size_t>(l.width) * l.height);
        drawMessageBox(box, image.data());
        const auto shows = [&](const Screenshot& s) {
            if (l.x + l.width > s.width || l.y + l.height > s.height) return false;
            for (int y = 0; y < l.height; ++y)
                for (int x = 0; x < l.width; ++x)
                    if (s.at(l.x + x, l.y + y) != image[static_cast<std::size_t>(y) * l.width + x])
                        return false;
            return true;
        };
        EXPECT_TRUE(waitFor(shows).has_value())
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
    capture(display, "xdotool key Return");
    for (int i = 0; i < 50 && !program.exited(); ++i) std::this_thread::sleep_for(100ms);
    EXPECT_EQ(program.exited(), 1) << "a failed first load ends the program with status 1";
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
    capture(display, "xdotool key Escape");
    for (int i = 0; i < 50 && !program.exited(); ++i) std::this_thread::sleep_for(100ms);
    EXPECT_EQ(program.exited(), 0);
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
    capture(display, "xdotool key Escape");
    for (int i = 0; i < 50 && !program.exited(); ++i) std::this_thread::sleep_for(100ms);
    EXPECT_EQ(program.exited(), 0);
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

    capture(display, "xdotool key Escape");
    for (int i = 0; i < 50 && !program.exited(); ++i) std::this_thread::sleep_for(100ms);
    EXPECT_EQ(program.exited(), 0) << "Escape ends the program with status 0";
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
