/*
 * Checks the grammar of the script language one line at a time. parseScriptLine gives back a
 * ParsedLine that holds either a command or the reason the line was refused, and two tables cover
 * these outcomes: accepted lines with the command they stand for, and malformed lines with a piece
 * of the expected reason. The last test covers buttonWithCaption, which looks up a panel button by
 * its caption and gives nothing for an unknown one.
 */
#include "shell/script_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"

namespace quorlane::script {
namespace {

// The expected command is compared as a whole, so values the line leaves out, such as a default
// button or step count, are checked too.
struct GoodLine {
    const char* line;
    Command expected;
};

TEST(ScriptParser, ReadsEveryCommand) {
    const MouseButton kLeft = MouseButton::Left, kRight = MouseButton::Right;
    // Blank and comment-only lines are accepted as Nothing rather than refused. A # starts a
    // comment even right after a word, as in "25#". Quotes take away a word's special meaning: a
    // bare cancel is the cancelled answer and a bare view selects the view, but the quoted forms
    // are file names. Without a button, press and drag use the left one, and drag takes 4 steps
    // unless a number is given. Modifiers may come in either order, and hex key codes take either
    // letter case.
    const std::vector<GoodLine> cases = {
        {"", Nothing{}},
        {"   \t ", Nothing{}},
        {"# a comment", Nothing{}},
        {"answer cancel", Answer{std::nullopt}},
        {"answer objects/cube.3ds", Answer{"objects/cube.3ds"}},
        {"answer \"my objects/cube.asc\"", Answer{"my objects/cube.asc"}},
        {"answer \"cancel\"", Answer{"cancel"}},  // a file that happens to be called cancel
        {"frames 0", Frames{0}},
        {"frames 25  # let it spin", Frames{25}},
        {"frames 25# let it spin", Frames{25}},
        {"key SPACE", Key{0x20}},
        {"key TAB", Key{0x09}},
        {"key ESCAPE", Key{0x1B}},
        {"key ADD", Key{0x6B}},
        {"key SUBTRACT", Key{0x6D}},
        {"key F1", Key{0x70}},
        {"key F12", Key{0x7B}},
        {"key H", Key{'H'}},
        {"key F", Key{'F'}},
        {"key 7", Key{'7'}},
        {"key 0x16", Key{0x16}},
        {"key 0xEE", Key{0xEE}},
        {"key 0xffff", Key{0xFFFF}},
        {"key CTRL+Z", Key{'Z', keymod::kCtrl}},
        {"key CTRL+SHIFT+Z", Key{'Z', keymod::kCtrl | keymod::kShift}},
        {"key SHIFT+CTRL+Z", Key{'Z', keymod::kCtrl | keymod::kShift}},
        {"key ALT+F4", Key{0x73, keymod::kAlt}},
        {"key CTRL+ADD", Key{0x6B, keymod::kCtrl}},
        {"press 10 40", Press{10, 40, kLeft}},
        {"press 10 40 right", Press{10, 40, kRight}},
        {"release -3 32767 left", Release{-3, 32767, kLeft}},
        {"release 5 6 right", Release{5, 6, kRight}},
        {"move 100 200", Move{100, 200}},
        {"click 1600 30", Click{1600, 30}},
        {"button \"zoom in\"", ClickButton{ButtonId::ZoomIn}},
        {"button \"zoom in   \"", ClickButton{ButtonId::ZoomIn}},
        {"button \"t&d wh|pos\"", ClickButton{ButtonId::TdWhPos}},
        {"drag 10 40 50 40", Drag{10, 40, 50, 40, 4, kLeft}},
        {"drag 10 40 50 40 8", Drag{10, 40, 50, 40, 8, kLeft}},
        {"drag 10 40 50 40 right", Drag{10, 40, 50, 40, 4, kRight}},
        {"drag 10 40 50 40 2 right", Drag{10, 40, 50, 40, 2, kRight}},
        {"snapshot out.png", Snapshot{false, "out.png"}},
        {"snapshot view out.png", Snapshot{true, "out.png"}},
        {"snapshot \"view\"", Snapshot{false, "view"}},
        {"print stats", PrintStats{}},
        {"print mode", PrintMode{}},
        {"print setting \"Rm unu ver\"", PrintSetting{ButtonId::RmUnuVer}},
        {"print setting \"dr. model\"", PrintSetting{ButtonId::DrModel}},
        {"print view", PrintView{}},
        {"print pick", PrintPick{}},
        {"print placement", PrintPlacement{}},
        {"print pixel 0 1109", PrintPixel{0, 1109}},
        {"dump mesh mesh.txt", DumpMesh{"mesh.txt"}},
        {"measure 100", Measure{100}},
        {"quit", Quit{}},
        {"quit\r", Quit{}},  // scripts written with CRLF line ends
    };
    for (const GoodLine& c : cases) {
        const ParsedLine parsed = parseScriptLine(c.line);
        // Has to be fatal, because the next line reads the command out of the optional. The first
        // refused line therefore ends the whole table.
        ASSERT_TRUE(parsed.command.has_value()) << c.line << ": " << parsed.error;
        EXPECT_EQ(*parsed.command, c.expected) << c.line;
    }
}

// Matching just a part leaves the rest of the message free to change without touching the table.
struct BadLine {
    const char* line;
    const char* reason;  // a part of the reason
};

TEST(ScriptParser, RefusesMalformedLines) {
    // Several rows sit just outside a limit: drag steps run from 1 to 10000, so 0 and 10001 are
    // refused, measure stops at 1000000, and hex key codes stop at 0xFFFF and exclude 0. A
    // coordinate of 40000 is out of range, as it lies above 32767. Command, key and modifier names
    // are case-sensitive, so "Quit", "key h" and "ctrl+Z" fail. Modifiers must stand before the
    // key and may not repeat, and a drag's step count must stand before its button. Words left
    // over after a complete command are an error, not ignored.
    const std::vector<BadLine> cases = {
        {"jump 3", "unknown command 'jump'"},
        {"Quit", "unknown command 'Quit'"},
        {"\"quit\"", "unexpected quoted text"},
        {"quit now", "unexpected 'now'"},
        {"answer", "missing file name"},
        {"answer \"\"", "empty file name"},
        {"answer a b", "unexpected 'b'"},
        {"frames", "missing count"},
        {"frames ten", "bad number 'ten'"},
        {"frames 3.5", "bad number '3.5'"},
        {"frames -1", "out of range"},
        {"frames 99999999999", "out of range"},
        {"key", "missing key name"},
        {"key h", "unknown key 'h'"},
        {"key F13", "unknown key 'F13'"},
        {"key F0", "unknown key 'F0'"},
        {"key F01", "unknown key 'F01'"},
        {"key ENTER", "unknown key 'ENTER'"},
        {"key 0x", "unknown key '0x'"},
        {"key 0x0", "unknown key '0x0'"},
        {"key 0x10000", "unknown key '0x10000'"},
        {"key 0x1g", "unknown key '0x1g'"},
        {"key AB", "unknown key 'AB'"},
        {"key CTRL+", "unknown key 'CTRL+'"},
        {"key CTRL+CTRL+Z", "unknown key 'CTRL+CTRL+Z'"},
        {"key ctrl+Z", "unknown key 'ctrl+Z'"},
        {"key Z+CTRL", "unknown key 'Z+CTRL'"},
        {"press 10", "missing coordinate"},
        {"press 10 x", "bad number 'x'"},
        {"press 10 20 middle", "unexpected 'middle'"},
        {"press 40000 20", "out of range"},
        {"move 1 2 left", "unexpected 'left'"},
        {"click 1 2 3", "unexpected '3'"},
        {"button zoom", "caption must be in double quotes"},
        {"button \"zoom\"", "unknown caption \"zoom\""},
        {"button \" zoom in\"", "unknown caption"},  // only trailing spaces are ignored
        {"button \"\"", "unknown caption"},
        {"button \"zoom in", "unterminated quote"},
        {"button \"zoom in\"x", "text right after a closing quote"},
        {"drag 1 2 3", "missing coordinate"},
        {"drag 1 2 3 4 0", "out of range"},
        {"drag 1 2 3 4 10001", "out of range"},
        {"drag 1 2 3 4 5 6", "unexpected '6'"},
        {"drag 1 2 3 4 right 5", "unexpected '5'"},
        {"snapshot", "missing file name"},
        {"snapshot view", "missing file name after 'view'"},
        {"print", "missing what to print"},
        {"print everything", "unknown print item 'everything'"},
        {"print setting", "missing caption"},
        {"print setting \"speed\" again", "unexpected 'again'"},
        {"print pixel 3", "missing coordinate"},
        {"dump mesh", "missing file name"},
        {"dump edges e.txt", "unknown dump item 'edges'"},
        {"measure 0", "out of range"},
        {"measure 1000001", "out of range"},
    };
    for (const BadLine& c : cases) {
        const ParsedLine parsed = parseScriptLine(c.line);
        // Unlike the test of good lines, this one does not stop at a failure, so a single run
        // shows every row that went wrong.
        EXPECT_FALSE(parsed.command.has_value()) << c.line;
        EXPECT_NE(parsed.error.find(c.reason), std::string::npos)
            << c.line << " gave: " << parsed.error;
    }
}

// Walks the real table, so a button added there is covered without a change here. Two buttons with
// the same trimmed caption would also fail, because a lookup can return just one of their ids.
TEST(ScriptParser, FindsEveryButtonByItsTrimmedCaption) {
    const ButtonTable table;
    for (int i = 0; i < kButtonCount; ++i) {
        const PanelButton& record = table.records[i];
        // The caption is tried first as the table stores it, with any padding, then trimmed; both
        // forms must lead to the same button.
        EXPECT_EQ(buttonWithCaption(record.caption), record.id) << record.caption;
        EXPECT_EQ(buttonWithCaption(trimTrailingSpaces(record.caption)), record.id);
    }
    // Captions are case-sensitive: the table's own spelling is "rotary", so capitals find nothing.
    EXPECT_EQ(buttonWithCaption("ROTARY"), std::nullopt);
}

}  // namespace
}  // namespace quorlane::script
