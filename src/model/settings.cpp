/*
 * Fills the panel's button records from a constant table and gives the text of a button's current
 * option. The constructor copies one row per button in id order and closes the table with a marker
 * record. The option texts are not copied: each record points at one of the static arrays here,
 * and currentText indexes it with `current`. The order of the texts in an array therefore decides
 * what a value of `current` means.
 */
#include "model/settings.h"

#include <cstring>

namespace quorlane {

namespace {

// Each text is four characters, padded with spaces, plus the terminating zero; this fixed step of
// five lets one pointer type serve all the arrays.
const char kRotary[][5] = {"y   ", "x   ", "z   ", "cust"};
const char kOnOff[][5] = {"on  ", "off "};
const char kTexMapp[][5] = {"p.xy", "p.xz", "p.yz", "sph."};
const char kBumps[][5] = {"rand", "tex "};
const char kTexture[][5] = {"str.", "xor ", "none"};
const char kRunStop[][5] = {"stop", "run "};
const char kCurObject[][5] = {"file", "hrt ", "tetr"};
const char kEditMesh[][5] = {"off ", "vert", "face", "edge"};
const char kSetTCol[][5] = {"whit", "blck"};
// Shared by buttons with different counts: "set ap tol" uses all seven texts, "dsp factor" and "Lp
// quality" the first four.
const char kOneToSeven[][5] = {"1   ", "2   ", "3   ", "4   ", "5   ", "6   ", "7   "};
const char kBezier[][5] = {"off ", "pot ", "cup ", "spoo"};
const char kWholePos[][5] = {"whol", "posi"};
const char kSpeed[][5] = {"idle", "full"};
const char kLongPipe[][5] = {"off ", "edit", "calc"};
const char kSegments[][5] = {" 2  ", " 4  ", " 8  ", " 11 "};
const char kBezBsp[][5] = {"Bezr", "Bspl"};
const char kDrawNorm[][5] = {"off ", "tri.", "vert"};
// The reverse order of kOnOff: here 0 is off, there 0 is on. Swapping one for the other would turn
// the meaning of `current` round.
const char kOffOn[][5] = {"off ", "on  "};

// The rows below are filled by position, so the order of these fields must match them. `texts` is
// null for a button without option texts, whatever its count: "dr. model " has 22 options and
// none.
struct Row {
    std::uint16_t x1, y1, x2, y2;
    const char* caption;
    std::uint8_t count, initial;
    const char (*texts)[5];
    std::uint16_t key, key2;
};

using namespace vk;

// In id order, 1 to 35.
const Row kRows[kButtonCount] = {
    {2, 2, 85, 20, "rotary    ", 4, 0, kRotary, f(12), 0},
    {2, 22, 85, 40, "mot. blur ", 2, 1, kOnOff, f(1), 0},
    {2, 42, 85, 60, "zoom in   ", 2, 0, nullptr, f(3), kAdd},
    {2, 62, 85, 80, "zoom out  ", 2, 0, nullptr, f(4), kSubtract},
    {2, 82, 85, 100, "tex. mapp.", 4, 0, kTexMapp, f(5), 0},
    {2, 102, 85, 120, "ran. light", 2, 0, nullptr, kTab, 0},
    {2, 122, 85, 140, "dr. model ", 22, 18, nullptr, kSpace, 0},
    {2, 142, 85, 160, "bumps     ", 2, 0, kBumps, f(6), 0},
    {2, 162, 85, 180, "texture   ", 3, 0, kTexture, f(7), 0},
    {2, 182, 85, 200, "save obj. ", 2, 0, nullptr, f(8), 0},
    {2, 202, 85, 220, "run / stop", 2, 1, kRunStop, f(11), 0},
    {2, 222, 85, 240, "culling   ", 2, 1, kOnOff, f(9), 0},
    {130, 2, 212, 20, "do displ. ", 2, 0, nullptr, letter('D'), 0},
    {130, 22, 212, 40, "do triang.", 2, 0, nullptr, letter('T'), 0},
    {130, 42, 212, 60, "cur object", 3, 0, kCurObject, f(2), 0},
    {130, 62, 212, 80, "rand. shd.", 255, 0, nullptr, letter('U'), 0},
    {130, 82, 212, 100, "edit mesh.", 4, 0, kEditMesh, letter('V'), 0},
    {130, 102, 212, 120, "set t.area", 2, 1, kOnOff, letter('W'), 0},
    {130, 122, 212, 140, "set t. col", 2, 0, kSetTCol, letter('C'), 0},
    {130, 142, 212, 160, "dsp factor", 4, 0, kOneToSeven, letter('F'), 0},
    {130, 162, 212, 180, "bezier sr.", 4, 0, kBezier, letter('B'), 0},
    {130, 182, 212, 200, "set ap tol", 7, 1, kOneToSeven, letter('A'), 0},
    {130, 202, 212, 220, "b.der.edit", 2, 1, kOnOff, letter('E'), 0},
    {130, 222, 212, 240, "t&d wh|pos", 2, 0, kWholePos, letter('F'), 0},
    {258, 2, 340, 20, "speed     ", 2, 0, kSpeed, letter('S'), 0},
    {258, 22, 340, 40, "Rm unu ver", 2, 0, nullptr, letter('H'), 0},
    {258, 42, 340, 60, "Long pipe ", 3, 0, kLongPipe, letter('P'), 0},
    {258, 62, 340, 80, "Lp segs cn", 4, 2, kSegments, letter('I'), 0},
    {258, 82, 340, 100, "Lp Bez/Bsp", 2, 0, kBezBsp, letter('I'), 0},
    {258, 102, 340, 120, "Lp quality", 4, 0, kOneToSeven, letter('I'), 0},
    {258, 122, 340, 140, "NextM edit", 2, 1, kOnOff, 0x16, letter('H')},
    {258, 142, 340, 160, "Rm red ver", 255, 0, nullptr, letter('Q'), 0},
    {258, 162, 340, 180, "Draw norm.", 3, 0, kDrawNorm, letter('O'), 0},
    {258, 182, 340, 200, "Norm. care", 2, 0, kOffOn, letter('R'), 0},
    {258, 202, 340, 220, "Rm ins fac", 255, 0, nullptr, 0xEE, 0},
};

}  // namespace

ButtonTable::ButtonTable() {
    // kRows takes its size from kButtonCount, so a row left out would not stop the build: the last
    // one would be zeroed, with a null caption for the copy below.
    for (int i = 0; i < kButtonCount; ++i) {
        const Row& row = kRows[i];
        PanelButton& b = records[i];
        b.pressed = 0;
        b.x1 = row.x1;
        b.y1 = row.y1;
        b.x2 = row.x2;
        b.y2 = row.y2;
        // Copies the full width of the field whatever the caption's length, so a caption must be
        // padded to fill it; a shorter one would be read past its end.
        std::memcpy(b.caption, row.caption, sizeof b.caption);
        b.optionCount = row.count;
        b.current = row.initial;
        b.optionTexts = row.texts;
        // Ids start at 1 and indexes at 0: the row at index 0 gets id 1. Inserting a row shifts
        // the ids of those after it.
        b.id = static_cast<ButtonId>(i + 1);
        b.key = row.key;
        b.key2 = row.key2;
    }
    // This record comes after the last button, at index kButtonCount, and holds kEndOfTable in its
    // first field, where the buttons have 0.
    records[kButtonCount] = PanelButton{kEndOfTable, 0, 0, 0, 0, {}, 0, 0, nullptr,
                                        ButtonId::None, 0, 0};
}

const char* ButtonTable::currentText(ButtonId id) const {
    const PanelButton& b = button(id);
    // `current` is not checked against the array, so it must stay below the number of texts. "Lp
    // segs cn" starts at 2 and gives " 8  ".
    return b.optionTexts != nullptr ? b.optionTexts[b.current] : "";
}

}  // namespace quorlane
