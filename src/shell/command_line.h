// The command line:
//   quorlane [--screen WxH] [--headless SCRIPT] [--builtin heart|tetra] [OBJECT_FILE]
// Parsing only; main.cpp acts on the result.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "shell/shell.h"

namespace quorlane {

struct CommandLine {
    bool help = false;
    std::optional<ScreenSize> screen;           // --screen WxH
    std::optional<std::string> headlessScript;  // --headless SCRIPT; "-" is standard input
    StartupObject start;                        // OBJECT_FILE or --builtin
};

// The options, or a one-line reason why the command line is wrong.
struct CommandLineResult {
    std::optional<CommandLine> options;
    std::string error;
};

// `args` are the arguments after the program name.
CommandLineResult parseCommandLine(const std::vector<std::string>& args);

// "WxH" with both sides positive; nothing when malformed.
std::optional<ScreenSize> parseScreenSize(const std::string& text);

// The text that --help prints.
const char* usageText();

// The screen size of a headless run when --screen is not given.
constexpr ScreenSize kHeadlessScreen{1920, 1080};
// Client coordinates are signed 16-bit, and the client area is kStatusStripHeight rows taller
// than the screen: a larger screen would have points that no event can name.
constexpr ScreenSize kMaximumScreen{32767, 32767 - kStatusStripHeight};

}  // namespace quorlane
