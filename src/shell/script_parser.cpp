/*
 * Turns one line of text into a Command, or into the reason it is not one. The line is cut into
 * tokens, a Words cursor hands them out front to back, and the parse function chosen by the first
 * word takes the arguments it expects. A malformed line throws LineError, which parseScriptLine
 * catches and returns as text. finish() has to run after the command's own parsing, because it
 * rejects whatever words are left. Nothing learned from one line carries over to the next.
 */
#include "shell/script_parser.h"

#include <charconv>
#include <climits>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace quorlane::script {

namespace {

struct Token {
    std::string text;
    // Keeps a quoted text from being taken as a keyword or a number, and lets "" count as a token
    // although its text is empty.
    bool quoted = false;
};

// Thrown inside this file only: the reason a line is not a command.
struct LineError {
    std::string reason;
};

bool isSpace(char c) {
    // '\r' counts as space so that a line from a file with CRLF endings parses the same; splitting
    // at '\n' leaves the '\r' behind.
    return c == ' ' || c == '\t' || c == '\r';
}

// Splits a line into words and double-quoted texts; '#' outside quotes ends the line.
std::vector<Token> tokenize(std::string_view line) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        if (isSpace(line[i])) {
            ++i;
        } else if (line[i] == '#') {
            break;
        } else if (line[i] == '"') {
            const std::size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) throw LineError{"unterminated quote"};
            if (close + 1 < line.size() && !isSpace(line[close + 1]) && line[close + 1] != '#') {
                throw LineError{"text right after a closing quote"};
            }
            tokens.push_back({std::string(line.substr(i + 1, close - i - 1)), true});
            i = close + 1;
        } else {
            // The branches above took spaces, '#' and an opening quote, so the word is never
            // empty. A quote further in is an ordinary character: `a"b` is one word.
            std::size_t end = i;
            while (end < line.size() && !isSpace(line[end]) && line[end] != '#') ++end;
            tokens.push_back({std::string(line.substr(i, end - i)), false});
            i = end;
        }
    }
    return tokens;
}

// The words of one line, taken from the front.
class Words {
  public:
    explicit Words(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

    bool more() const { return next_ < tokens_.size(); }
    bool nextIs(std::string_view word) const {
        return more() && !tokens_[next_].quoted && tokens_[next_].text == word;
    }
    // Takes the next word when it is the unquoted `word`.
    bool takeIf(std::string_view word) {
        if (!nextIs(word)) return false;
        ++next_;
        return true;
    }
    // The reference points into tokens_, which nothing changes after construction, so it stays
    // valid while later words are taken, for as long as this Words object lives.
    const Token& take(const char* what) {
        if (!more()) throw LineError{std::string("missing ") + what};
        return tokens_[next_++];
    }
    const std::string& takeWord(const char* what) {
        const Token& token = take(what);
        if (token.quoted) throw LineError{"unexpected quoted text \"" + token.text + "\""};
        return token.text;
    }
    const std::string& takeQuoted(const char* what) {
        const Token& token = take(what);
        if (!token.quoted) throw LineError{std::string(what) + " must be in double quotes"};
        return token.text;
    }
    std::string takePath() {
        const Token& token = take("file name");
        if (token.text.empty()) throw LineError{"empty file name"};
        return token.text;
    }
    int takeNumber(const char* what, int low, int high) {
        const std::string& text = takeWord(what);
        int value = 0;
        const char* end = text.data() + text.size();
        // from_chars accepts a leading '-' but no '+', and stops at the first character that is
        // not a digit. With a range of 1 to 10000, `0` is read whole and is out of range, while
        // `12x` stops before the 'x' and is a bad number.
        const auto [stop, ec] = std::from_chars(text.data(), end, value);
        if (ec == std::errc::result_out_of_range ||
            (ec == std::errc() && stop == end && (value < low || value > high))) {
            throw LineError{"number out of range '" + text + "'"};
        }
        if (ec != std::errc() || stop != end) throw LineError{"bad number '" + text + "'"};
        return value;
    }
    int takeCoordinate() { return takeNumber("coordinate", INT16_MIN, INT16_MAX); }
    MouseButton takeMouseButton() {
        if (takeIf("right")) return MouseButton::Right;
        // The result is dropped because Left is returned either way; the call only consumes the
        // word. A different word stays for finish() to reject.
        takeIf("left");
        return MouseButton::Left;
    }
    void finish() const {
        if (more()) throw LineError{"unexpected '" + tokens_[next_].text + "'"};
    }

  private:
    std::vector<Token> tokens_;
    std::size_t next_ = 0;
};

ButtonId takeCaption(Words& words) {
    const std::string& caption = words.takeQuoted("caption");
    const std::optional<ButtonId> id = buttonWithCaption(caption);
    if (!id) throw LineError{"unknown caption \"" + caption + "\""};
    return *id;
}

// Only the unquoted word cancels: `answer "cancel"` gives a file of that name.
Command parseAnswer(Words& words) {
    if (words.takeIf("cancel")) return Answer{std::nullopt};
    return Answer{words.takePath()};
}

// Takes the modifier prefixes ("CTRL+", "SHIFT+", "ALT+", in any order, each once) off the
// front of a key name and returns their keymod bits.
std::uint8_t takeModifiers(std::string_view& name) {
    struct Prefix {
        std::string_view text;
        std::uint8_t bit;
    };
    static constexpr Prefix kPrefixes[] = {
        {"CTRL+", keymod::kCtrl}, {"SHIFT+", keymod::kShift}, {"ALT+", keymod::kAlt}};
    std::uint8_t modifiers = 0;
    // Goes round until a full pass removes nothing, which makes the order free. For "ALT+CTRL+A"
    // the first round takes "ALT+", the second "CTRL+", and the third ends the loop with "A" left.
    for (bool found = true; found;) {
        found = false;
        for (const Prefix& p : kPrefixes) {
            // A prefix already taken stays in the name, so "CTRL+CTRL+A" leaves "CTRL+A", which
            // keyCodeOf does not know.
            if ((modifiers & p.bit) == 0 && name.substr(0, p.text.size()) == p.text) {
                modifiers |= p.bit;
                name.remove_prefix(p.text.size());
                found = true;
            }
        }
    }
    return modifiers;
}

Command parseKey(Words& words) {
    const std::string& name = words.takeWord("key name");
    std::string_view base = name;
    const std::uint8_t modifiers = takeModifiers(base);
    const std::optional<std::uint16_t> code = keyCodeOf(base);
    if (!code) throw LineError{"unknown key '" + name + "'"};
    return Key{*code, modifiers};
}

Command parseDrag(Words& words) {
    Drag drag;
    drag.x1 = words.takeCoordinate();
    drag.y1 = words.takeCoordinate();
    drag.x2 = words.takeCoordinate();
    drag.y2 = words.takeCoordinate();
    // An extra word that is not a button must be the step count, so `drag 0 0 5 5 up` fails with a
    // bad number; without one the default of 4 stands.
    if (words.more() && !words.nextIs("left") && !words.nextIs("right")) {
        drag.steps = words.takeNumber("steps", 1, Drag::kMaxSteps);
    }
    drag.button = words.takeMouseButton();
    return drag;
}

Command parseSnapshot(Words& words) {
    Snapshot snapshot;
    if (words.takeIf("view")) {
        snapshot.viewOnly = true;
        if (!words.more()) throw LineError{"missing file name after 'view'"};
    }
    snapshot.path = words.takePath();
    return snapshot;
}

Command parsePrint(Words& words) {
    const std::string& item = words.takeWord("what to print");
    if (item == "stats") return PrintStats{};
    if (item == "mode") return PrintMode{};
    if (item == "view") return PrintView{};
    if (item == "pick") return PrintPick{};
    if (item == "placement") return PrintPlacement{};
    if (item == "setting") return PrintSetting{takeCaption(words)};
    if (item == "pixel") {
        const int x = words.takeCoordinate();
        return PrintPixel{x, words.takeCoordinate()};
    }
    throw LineError{"unknown print item '" + item + "'"};
}

Command parseCommand(const std::string& name, Words& words) {
    if (name == "answer") return parseAnswer(words);
    // Zero is allowed here and runs no pass, while `measure` needs at least 1 because its summary
    // line is made from the times taken.
    if (name == "frames") return Frames{words.takeNumber("count", 0, INT_MAX)};
    if (name == "key") return parseKey(words);
    if (name == "press" || name == "release") {
        const int x = words.takeCoordinate();
        const int y = words.takeCoordinate();
        const MouseButton button = words.takeMouseButton();
        if (name == "press") return Press{x, y, button};
        return Release{x, y, button};
    }
    if (name == "move" || name == "click") {
        const int x = words.takeCoordinate();
        const int y = words.takeCoordinate();
        if (name == "move") return Move{x, y};
        return Click{x, y};
    }
    if (name == "button") return ClickButton{takeCaption(words)};
    if (name == "drag") return parseDrag(words);
    if (name == "snapshot") return parseSnapshot(words);
    if (name == "print") return parsePrint(words);
    if (name == "dump") {
        const std::string& item = words.takeWord("what to dump");
        if (item != "mesh") throw LineError{"unknown dump item '" + item + "'"};
        return DumpMesh{words.takePath()};
    }
    if (name == "measure") return Measure{words.takeNumber("count", 1, Measure::kMaxCount)};
    if (name == "quit") return Quit{};
    throw LineError{"unknown command '" + name + "'"};
}

}  // namespace

ParsedLine parseScriptLine(std::string_view line) {
    try {
        Words words(tokenize(line));
        // A blank or comment-only line succeeds with Nothing, so that the caller can tell it from
        // a malformed one.
        if (!words.more()) return {Nothing{}, ""};
        const std::string name = words.takeWord("command");
        Command command = parseCommand(name, words);
        words.finish();
        return {std::move(command), ""};
    } catch (const LineError& error) {
        return {std::nullopt, error.reason};
    }
}

// Names are case-sensitive. The forms are tried in turn: fixed names, one letter or digit, F-keys,
// then hexadecimal. Anything else gives nullopt, including the empty name left by a lone "CTRL+".
std::optional<std::uint16_t> keyCodeOf(std::string_view name) {
    struct Named {
        const char* name;
        std::uint16_t code;
    };
    static constexpr Named kNamed[] = {{"TAB", vk::kTab},
                                       {"SPACE", vk::kSpace},
                                       {"ESCAPE", vk::kEscape},
                                       {"ADD", vk::kAdd},
                                       {"SUBTRACT", vk::kSubtract}};
    for (const Named& named : kNamed) {
        if (name == named.name) return named.code;
    }
    if (name.size() == 1 &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9'))) {
        return vk::letter(name[0]);
    }
    const char* end = name.data() + name.size();
    // A lone F was already taken as a letter. The '0' test refuses F0 and F01, and F13 is read but
    // fails the bound of 12.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F' && name[1] != '0') {
        int n = 0;
        const auto [stop, ec] = std::from_chars(name.data() + 1, end, n);
        if (ec == std::errc() && stop == end && n >= 1 && n <= 12) return vk::f(n);
    }
    // One to four digits after the prefix, so the value fits 16 bits and the cast loses nothing.
    // from_chars does not take a "0x" itself, hence the start behind it.
    if (name.size() >= 3 && name.size() <= 6 && name.substr(0, 2) == "0x") {
        unsigned code = 0;
        const auto [stop, ec] = std::from_chars(name.data() + 2, end, code, 16);
        if (ec == std::errc() && stop == end && code >= 1 && code <= 0xFFFF) {
            return static_cast<std::uint16_t>(code);
        }
    }
    return std::nullopt;
}

// For "OK  " the last other character is at 1, so two characters are kept. The result views the
// caller's characters and must not outlive them.
std::string_view trimTrailingSpaces(std::string_view text) {
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

std::optional<ButtonId> buttonWithCaption(std::string_view caption) {
    // Built once, on the first call, and never changed: captions are matched against a freshly
    // constructed table, not the one the shell is using. The first match wins.
    static const ButtonTable kInitialTable;
    const std::string_view wanted = trimTrailingSpaces(caption);
    for (int i = 0; i < kButtonCount; ++i) {
        const PanelButton& record = kInitialTable.records[i];
        if (trimTrailingSpaces(std::string_view(record.caption, std::strlen(record.caption))) ==
            wanted) {
            return record.id;
        }
    }
    return std::nullopt;
}

}  // namespace quorlane::script
