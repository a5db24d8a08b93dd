/*
 * Turns the program's arguments into a CommandLine, or into a one-line reason for refusing them.
 * parseCommandLine walks the arguments from left to right and passes each option that takes a
 * value to applyOption, which fills the CommandLine being built; screen sizes go on through
 * parseScreenSize to parseSide. The first mistake ends the walk, and the half-filled CommandLine
 * is dropped with it.
 */
#include "shell/command_line.h"

#include <charconv>
#include <climits>

#include "shell/view_geometry.h"

namespace quorlane {

namespace {

// Reads a decimal side; false when malformed. Sides too long for an int read as the largest
// int, which the size check then refuses.
bool parseSide(const char* first, const char* last, int& side) {
    // from_chars would accept a leading minus, so the first character must be a digit; this also
    // refuses an empty side before it is read.
    if (first == last || *first < '0' || *first > '9') return false;
    const auto [stop, ec] = std::from_chars(first, last, side);
    // from_chars leaves side untouched on overflow but still stops behind the last digit, so
    // "99999999999" passes as INT_MAX while "99999999999px" is malformed.
    if (ec == std::errc::result_out_of_range) side = INT_MAX;
    return (ec == std::errc() || ec == std::errc::result_out_of_range) && stop == last;
}

// Applies one option with a value; the reason when it is wrong.
std::optional<std::string> applyOption(CommandLine& line, const std::string& option,
                                       const std::string& value) {
    if (option == "--screen") {
        if (line.screen) return "--screen given twice";
        line.screen = parseScreenSize(value);
        if (!line.screen) return "malformed screen size '" + value + "' (expected WxH)";
        // Both limits are inclusive, and one side out of range is enough to refuse the size.
        if (line.screen->width < kMinimumScreen.width ||
            line.screen->height < kMinimumScreen.height) {
            return "screen " + value + " is smaller than " + std::to_string(kMinimumScreen.width) +
                   "x" + std::to_string(kMinimumScreen.height);
        }
        if (line.screen->width > kMaximumScreen.width ||
            line.screen->height > kMaximumScreen.height) {
            return "screen " + value + " is larger than " + std::to_string(kMaximumScreen.width) +
                   "x" + std::to_string(kMaximumScreen.height);
        }
        return std::nullopt;
    }
    if (option == "--headless") {
        if (line.headlessScript) return "--headless given twice";
        line.headlessScript = value;
        return std::nullopt;
    }
    // --builtin
    if (line.start.builtin) return "--builtin given twice";
    if (value == "heart") {
        line.start.builtin = kObjectHeart;
    } else if (value == "tetra") {
        line.start.builtin = kObjectTetra;
    } else {
        return "unknown built-in object '" + value + "' (expected heart or tetra)";
    }
    return std::nullopt;
}

// applyOption takes whatever is neither --screen nor --headless for --builtin, so an option added
// here needs its own branch there.
bool takesValue(const std::string& option) {
    return option == "--screen" || option == "--headless" || option == "--builtin";
}

}  // namespace

std::optional<ScreenSize> parseScreenSize(const std::string& text) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    ScreenSize size;
    const char* begin = text.data();
    // The split is at the first 'x': "800x600x2" leaves "600x2" as the height, which fails because
    // digits must reach the end. For "800x" the second range is empty, not out of bounds.
    if (!parseSide(begin, begin + x, size.width) ||
        !parseSide(begin + x + 1, begin + text.size(), size.height)) {
        return std::nullopt;
    }
    // A zero passes parseSide, so "0x600" is refused here.
    if (size.width <= 0 || size.height <= 0) return std::nullopt;
    return size;
}

CommandLineResult parseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Help wins over whatever follows it, but a mistake further left has already returned.
        // Right behind an option that takes a value, "--help" is read as that value.
        if (arg == "--help") {
            CommandLine help;
            help.help = true;
            return {help, ""};
        }
        if (takesValue(arg)) {
            if (i + 1 == args.size()) return {std::nullopt, arg + " needs a value"};
            // The value is consumed here whatever it looks like, so the "-" in "--headless -"
            // never reaches the option test below.
            if (auto reason = applyOption(line, arg, args[++i])) return {std::nullopt, *reason};
        } else if (arg.size() > 1 && arg[0] == '-') {
            return {std::nullopt, "unknown option '" + arg + "'"};
        } else if (line.start.path) {
            return {std::nullopt,
                    "more than one object file ('" + *line.start.path + "', '" + arg + "')"};
        } else {
            line.start.path = arg;
        }
    }
    // Tested after the loop, so the two conflict in either order.
    if (line.start.path && line.start.builtin) {
        return {std::nullopt, "--builtin and an object file cannot both be given"};
    }
    return {line, ""};
}

const char* usageText() {
    return "usage: quorlane [--screen WxH] [--headless SCRIPT] [--builtin heart|tetra] "
           "[OBJECT_FILE]\n"
           "  --screen WxH        lay the window out for a screen of W x H pixels\n"
           "  --headless SCRIPT   run without a window, driven by SCRIPT ('-' reads standard "
           "input)\n"
           "  --builtin heart|tetra  start with a built-in object instead of a file\n"
           "  OBJECT_FILE         an object file (.3ds, .asc, .obj, .stl, .ply, .off, .gltf or\n"
           "                      .glb) to load at start-up instead of asking\n"
           "  --help              show this text\n";
}

}  // namespace quorlane
