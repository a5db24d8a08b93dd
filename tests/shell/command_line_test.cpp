/*
 * Runs parseCommandLine over two tables of argument lists, one of lines it must take and one of
 * lines it must refuse. A result carries either the parsed options or a reason for refusing. Taken
 * lines are compared field by field with the expected values; refused ones must have no options
 * and a reason that contains a given text. The cases share no state.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorlane {
namespace {

// A field left at nullopt demands that the parser leaves it empty too, so a row also checks that
// one option does not set another.
struct GoodCase {
    std::vector<std::string> args;
    bool help;
    std::optional<ScreenSize> screen;
    std::optional<std::string> script;
    std::optional<std::string> path;
    std::optional<std::uint8_t> builtin;
};

// With --help nothing else is kept: cube.3ds before it leaves the path empty. A lone "-" counts as
// a value and not as an option, both after --headless and as the object file. The sizes 404x500
// and 32767x32737 are the limits themselves, and both are allowed.
TEST(CommandLine, ReadsValidLines) {
    using std::nullopt;
    const std::vector<GoodCase> cases = {
        {{}, false, nullopt, nullopt, nullopt, nullopt},
        {{"cube.3ds"}, false, nullopt, nullopt, "cube.3ds", nullopt},
        {{"--help"}, true, nullopt, nullopt, nullopt, nullopt},
        {{"cube.3ds", "--help"}, true, nullopt, nullopt, nullopt, nullopt},
        {{"--screen", "1366x768"}, false, ScreenSize{1366, 768}, nullopt, nullopt, nullopt},
        {{"--screen", "404x500"}, false, ScreenSize{404, 500}, nullopt, nullopt, nullopt},
        {{"--screen", "32767x32737"}, false, ScreenSize{32767, 32737}, nullopt, nullopt, nullopt},
        {{"--headless", "-", "--builtin", "heart"}, false, nullopt, "-", nullopt, kObjectHeart},
        {{"--builtin", "tetra", "--headless", "run.txt", "--screen", "800x600"},
         false,
         ScreenSize{800, 600},
         "run.txt",
         nullopt,
         kObjectTetra},
        {{"--headless", "s.txt", "-"}, false, nullopt, "s.txt", "-", nullopt},
    };
    for (const GoodCase& c : cases) {
        const CommandLineResult result = parseCommandLine(c.args);
        // Has to be an ASSERT, because the next line dereferences the optional.
        ASSERT_TRUE(result.options.has_value()) << result.error;
        const CommandLine& line = *result.options;
        EXPECT_EQ(line.help, c.help);
        ASSERT_EQ(line.screen.has_value(), c.screen.has_value());
        if (c.screen) {
            EXPECT_EQ(line.screen->width, c.screen->width);
            EXPECT_EQ(line.screen->height, c.screen->height);
        }
        EXPECT_EQ(line.headlessScript, c.script);
        EXPECT_EQ(line.start.path, c.path);
        EXPECT_EQ(line.start.builtin, c.builtin);
    }
}

struct BadCase {
    std::vector<std::string> args;
    const char* reason;  // a part of the reason
};

// The limits are tried one step outside: 403 and 499 are too small, 32768 and 32738 too large. A
// zero width is malformed, not too small, while 99999999999, which does not fit in 32 bits, must
// still be reported as too large. An unknown option is refused even when --help follows it.
TEST(CommandLine, RefusesWrongLinesWithAReason) {
    const std::vector<BadCase> cases = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--bogus", "--help"}, "unknown option '--bogus'"},
        {{"-s"}, "unknown option '-s'"},
        {{"--screen"}, "--screen needs a value"},
        {{"--headless"}, "--headless needs a value"},
        {{"--builtin"}, "--builtin needs a value"},
        {{"--screen", "1920"}, "malformed screen size '1920'"},
        {{"--screen", "1920x"}, "malformed"},
        {{"--screen", "x1080"}, "malformed"},
        {{"--screen", "1920X1080"}, "malformed"},
        {{"--screen", "-1920x1080"}, "malformed"},
        {{"--screen", "+1920x1080"}, "malformed"},
        {{"--screen", "1920x1080x2"}, "malformed"},
        {{"--screen", "1920 x1080"}, "malformed"},
        {{"--screen", "0x1080"}, "malformed"},
        {{"--screen", "403x1080"}, "smaller than 404x500"},
        {{"--screen", "1920x499"}, "smaller than 404x500"},
        {{"--screen", "32768x1080"}, "larger than 32767x32737"},
        {{"--screen", "1920x32738"}, "larger than 32767x32737"},
        {{"--screen", "99999999999x1080"}, "larger than 32767x32737"},
        {{"--screen", "800x600", "--screen", "800x600"}, "--screen given twice"},
        {{"--builtin", "cube"}, "unknown built-in object 'cube'"},
        {{"--builtin", "heart", "--builtin", "heart"}, "--builtin given twice"},
        {{"--builtin", "heart", "cube.3ds"}, "--builtin and an object file"},
        {{"cube.3ds", "--builtin", "tetra"}, "--builtin and an object file"},
        {{"a.3ds", "b.3ds"}, "more than one object file"},
        {{"--headless", "a", "--headless", "b"}, "--headless given twice"},
    };
    for (const BadCase& c : cases) {
        const CommandLineResult result = parseCommandLine(c.args);
        EXPECT_FALSE(result.options.has_value()) << c.reason;
        // Rows hold just a part of the reason, so the words around that part may change freely.
        EXPECT_NE(result.error.find(c.reason), std::string::npos)
            << c.reason << " ; got: " << result.error;
        EXPECT_EQ(result.error.find('\n'), std::string::npos) << "one line";
    }
}

}  // namespace
}  // namespace quorlane
