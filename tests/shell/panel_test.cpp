#include "shell/panel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <span>
#include <vector>

#include "shell/text.h"

namespace quorlane {
namespace {

constexpr int kW = 400, kH = 250;

Point16 pt(int x, int y) {
    return {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
}

// The table is checked by its rules rather than by a copy of its rows. Captions are the one
// column without a rule: they are the names the user and the scripts go by.
TEST(ButtonTable, CaptionsNameTheIdsInTableOrder) {
    const char* const captions[kButtonCount] = {
        "rotary    ", "mot. blur ", "zoom in   ", "zoom out  ", "tex. mapp.", "ran. light",
        "dr. model ", "bumps     ", "texture   ", "save obj. ", "run / stop", "culling   ",
        "do displ. ", "do triang.", "cur object", "rand. shd.", "edit mesh.", "set t.area",
        "set t. col", "dsp factor", "bezier sr.", "set ap tol", "b.der.edit", "t&d wh|pos",
        "speed     ", "Rm unu ver", "Long pipe ", "Lp segs cn", "Lp Bez/Bsp", "Lp quality",
        "NextM edit", "Rm red ver", "Draw norm.", "Norm. care", "Rm ins fac",
    };
    const ButtonTable table;
    for (int i = 0; i < kButtonCount; ++i) {
        const PanelButton& b = table.records[i];
        EXPECT_EQ(static_cast<int>(b.id), i + 1);
        EXPECT_STREQ(b.caption, captions[i]) << i + 1;
        EXPECT_EQ(b.pressed, 0) << captions[i];
    }
}

// Three columns of 18-pixel-high buttons, 20 pixels apart from the top: ids 1 to 12, 13 to 24
// and 25 to 35.
TEST(ButtonTable, RectanglesFollowTheThreeColumns) {
    struct Column {
        int first, x1, x2;
    };
    const Column columns[] = {{0, 2, 85}, {12, 130, 212}, {24, 258, 340}};
    const ButtonTable table;
    for (int i = 0; i < kButtonCount; ++i) {
        const Column& c = columns[i < 12 ? 0 : i < 24 ? 1 : 2];
        const int row = i - c.first;
        const PanelButton& b = table.records[i];
        EXPECT_EQ(b.x1, c.x1) << b.caption;
        EXPECT_EQ(b.x2, c.x2) << b.caption;
        EXPECT_EQ(b.y1, 2 + 20 * row) << b.caption;
        EXPECT_EQ(b.y2, 20 + 20 * row) << b.caption;
    }
}

// The record after the last button ends every walk over the table: a key or a rectangle that
// it carried would never be found.
TEST(ButtonTable, TheEndRecordStopsEveryWalk) {
    ButtonTable table;
    for (int i = 0; i < kButtonCount; ++i) ASSERT_NE(table.records[i].pressed, kEndOfTable);
    PanelButton& end = table.records[kButtonCount];
    EXPECT_EQ(end.pressed, kEndOfTable);
    end.key = vk::letter('Z');
    end.x1 = 90;
    end.y1 = 0;
    end.x2 = 120;
    end.y2 = 250;
    ButtonId pressed = ButtonId::None;
    EXPECT_FALSE(pressButtonByKey(table, vk::letter('Z'), pressed));
    EXPECT_EQ(findButtonAt(table, pt(100, 10)), nullptr);
}

// The program reads options by the names of settings.h: each name is the option whose text
// the panel shows for it, and the names cover all options of their button.
TEST(ButtonTable, NamedOptionsAreTheTextsShownForThem) {
    struct Named {
        ButtonId id;
        std::vector<std::pair<std::uint8_t, const char*>> options;
    };
    using enum ButtonId;
    const std::vector<std::pair<std::uint8_t, const char*>> onOff = {{kOn, "on  "}, {kOff, "off "}};
    const Named named[] = {
        {Rotary,
         {{kRotaryY, "y   "}, {kRotaryX, "x   "}, {kRotaryZ, "z   "}, {kRotaryCust, "cust"}}},
        {TexMapp, {{kMapXY, "p.xy"}, {kMapXZ, "p.xz"}, {kMapYZ, "p.yz"}, {kMapSpherical, "sph."}}},
        {Bumps, {{kBumpsRandom, "rand"}, {kBumpsTexture, "tex "}}},
        {Texture, {{kTextureStripes, "str."}, {kTextureXor, "xor "}, {kTextureNone, "none"}}},
        {RunStop, {{kStop, "stop"}, {kRun, "run "}}},
        {CurObject, {{kObjectFile, "file"}, {kObjectHeart, "hrt "}, {kObjectTetra, "tetr"}}},
        {EditMesh,
         {{kEditOff, "off "}, {kEditVertex, "vert"}, {kEditFace, "face"}, {kEditEdge, "edge"}}},
        {SetTCol, {{kColourWhite, "whit"}, {kColourBlack, "blck"}}},
        {BezierSr,
         {{kBezierOff, "off "},
          {kBezierPot, "pot "},
          {kBezierCup, "cup "},
          {kBezierSpoon, "spoo"}}},
        {TdWhPos, {{kWhole, "whol"}, {kPosition, "posi"}}},
        {Speed, {{kSpeedIdle, "idle"}, {kSpeedFull, "full"}}},
        {LongPipe, {{kPipeOff, "off "}, {kPipeEdit, "edit"}, {kPipeCalc, "calc"}}},
        {LpBezBsp, {{kPathBezier, "Bezr"}, {kPathBSpline, "Bspl"}}},
        {DrawNorm, {{kNormalsOff, "off "}, {kNormalsFace, "tri."}, {kNormalsVertex, "vert"}}},
        {NormCare, {{kCareOff, "off "}, {kCareOn, "on  "}}},
        {MotBlur, onOff},
        {Culling, onOff},
        {SetTArea, onOff},
        {BDerEdit, onOff},
        {NextMEdit, onOff},
        // Options read by number: the segment counts, and the factors and tolerances 1 to n.
        {LpSegsCn, {{0, " 2  "}, {1, " 4  "}, {2, " 8  "}, {3, " 11 "}}},
        {DspFactor, {{0, "1   "}, {1, "2   "}, {2, "3   "}, {3, "4   "}}},
        {LpQuality, {{0, "1   "}, {1, "2   "}, {2, "3   "}, {3, "4   "}}},
        {SetApTol,
         {{0, "1   "},
          {1, "2   "},
          {2, "3   "},
          {3, "4   "},
          {4, "5   "},
          {5, "6   "},
          {6, "7   "}}},
    };
    const ButtonTable table;
    int withTexts = 0;
    for (const PanelButton& b : std::span(table.records.data(), kButtonCount)) {
        withTexts += b.optionTexts != nullptr;
    }
    EXPECT_EQ(withTexts, static_cast<int>(std::size(named)));  // every button with texts is here
    for (const Named& n : named) {
        const PanelButton& b = table.button(n.id);
        ASSERT_NE(b.optionTexts, nullptr) << b.caption;
        EXPECT_EQ(b.optionCount, n.options.size()) << b.caption;
        for (const auto& [option, text] : n.options) {
            ASSERT_LT(option, b.optionCount) << b.caption;
            EXPECT_STREQ(b.optionTexts[option], text) << b.caption;
        }
    }
}

// Buttons without option texts toggle between two meaningless options, except "dr. model ",
// whose option is the shading mode, and the three that count to 255 (their option means
// nothing either, and a run through 0 to 254 is as good as a toggle).
TEST(ButtonTable, ButtonsWithoutTextsCountTwoButTheModeAndThe255s) {
    const ButtonTable table;
    for (const PanelButton& b : std::span(table.records.data(), kButtonCount)) {
        const bool counts255 =
            b.id == ButtonId::RandShd || b.id == ButtonId::RmRedVer || b.id == ButtonId::RmInsFac;
        EXPECT_EQ(b.optionCount == 255, counts255) << b.caption;
        if (b.optionTexts != nullptr) continue;
        const int expected = b.id == ButtonId::DrModel ? kShadingModeCount : counts255 ? 255 : 2;
        EXPECT_EQ(b.optionCount, expected) << b.caption;
    }
}

// Every button starts at its first option, except the on/off buttons, which all start off, and
// four settings: the object turns ("run "), mode 18, tolerance "2   " and 8 pipe segments.
TEST(ButtonTable, InitialOptions) {
    const ButtonTable table;
    for (const PanelButton& b : std::span(table.records.data(), kButtonCount)) {
        const bool onOff = b.optionTexts != nullptr && b.optionCount == 2 &&
                           std::strcmp(b.optionTexts[0], "on  ") == 0 &&
                           std::strcmp(b.optionTexts[1], "off ") == 0;
        int expected = onOff ? kOff : 0;
        if (b.id == ButtonId::RunStop) expected = kRun;
        if (b.id == ButtonId::DrModel) expected = 18;
        if (b.id == ButtonId::SetApTol) expected = 1;
        if (b.id == ButtonId::LpSegsCn) expected = 2;
        EXPECT_EQ(b.current, expected) << b.caption;
    }
    EXPECT_STREQ(table.currentText(ButtonId::SetApTol), "2   ");
    EXPECT_STREQ(table.currentText(ButtonId::LpSegsCn), " 8  ");
}

// The keys that more than one record carries are H, I and F (the first record wins, see the
// key test below); the window procedure's own keys M, N, X and Escape fire no button; the codes
// 0x16 and 0xEE, which no common keyboard gives, stand as they are; only "zoom in", "zoom out"
// and "NextM edit" have a second key.
TEST(ButtonTable, SharedKeysAndTheKeysNoButtonTakes) {
    const ButtonTable table;
    std::map<std::uint16_t, std::vector<ButtonId>> carriers;
    for (const PanelButton& b : std::span(table.records.data(), kButtonCount)) {
        ASSERT_NE(b.key, 0) << b.caption;
        carriers[b.key].push_back(b.id);
        if (b.key2 != 0) carriers[b.key2].push_back(b.id);
    }
    std::map<std::uint16_t, std::vector<ButtonId>> shared;
    for (const auto& [key, ids] : carriers) {
        if (ids.size() > 1) shared[key] = ids;
    }
    using enum ButtonId;
    const std::map<std::uint16_t, std::vector<ButtonId>> expected = {
        {vk::letter('F'), {DspFactor, TdWhPos}},
        {vk::letter('H'), {RmUnuVer, NextMEdit}},
        {vk::letter('I'), {LpSegsCn, LpBezBsp, LpQuality}},
    };
    EXPECT_EQ(shared, expected);
    for (char c : {'M', 'N', 'X'}) EXPECT_EQ(carriers.count(vk::letter(c)), 0u) << c;
    EXPECT_EQ(carriers.count(vk::kEscape), 0u);
    EXPECT_EQ(table.button(NextMEdit).key, 0x16);
    EXPECT_EQ(table.button(RmInsFac).key, 0xEE);
    for (const PanelButton& b : std::span(table.records.data(), kButtonCount)) {
        const bool second = b.id == ZoomIn || b.id == ZoomOut || b.id == NextMEdit;
        EXPECT_EQ(b.key2 != 0, second) << b.caption;
    }
    EXPECT_EQ(table.button(ZoomIn).key2, vk::kAdd);
    EXPECT_EQ(table.button(ZoomOut).key2, vk::kSubtract);
}

TEST(Panel, HitTestLimitsAreSignedAndExclusiveOnTheRight) {
    EXPECT_TRUE(hitTestRect(pt(2, 2), pt(2, 2), pt(85, 20)));
    EXPECT_FALSE(hitTestRect(pt(85, 19), pt(2, 2), pt(85, 20)));
    EXPECT_FALSE(hitTestRect(pt(84, 20), pt(2, 2), pt(85, 20)));
    EXPECT_TRUE(hitTestRect(pt(-5, -5), pt(-10, -10), pt(0, 0)));
    EXPECT_FALSE(hitTestRect(pt(-11, -5), pt(-10, -10), pt(0, 0)));
}

TEST(Panel, FindButtonAtPanelPoints) {
    struct Case {
        int x, y;
        ButtonId expected;
    };
    const Case cases[] = {
        {2, 2, ButtonId::Rotary},       {84, 19, ButtonId::Rotary}, {85, 20, ButtonId::None},
        {85, 10, ButtonId::None},       {100, 10, ButtonId::None},  {129, 10, ButtonId::None},
        {130, 2, ButtonId::DoDispl},    {2, 240, ButtonId::None},   {50, 245, ButtonId::None},
        {150, 249, ButtonId::None},     {211, 250, ButtonId::None}, {84, 239, ButtonId::Culling},
        {339, 219, ButtonId::RmInsFac}, {300, 225, ButtonId::None}, {2, 21, ButtonId::None},
        {260, 24, ButtonId::RmUnuVer},  {-1, 5, ButtonId::None},    {399, 5, ButtonId::None},
    };
    ButtonTable table;
    for (const Case& c : cases) {
        const PanelButton* b = findButtonAt(table, pt(c.x, c.y));
        EXPECT_EQ(b == nullptr ? ButtonId::None : b->id, c.expected) << c.x << "," << c.y;
    }
    // Every point of the gap between the first two columns misses.
    for (int x = 85; x <= 129; ++x) {
        for (int y = 0; y < kH; ++y) ASSERT_EQ(findButtonAt(table, pt(x, y)), nullptr);
    }
    for (int y = 240; y <= 250; ++y) {
        for (int x = 0; x < 258; ++x) ASSERT_EQ(findButtonAt(table, pt(x, y)), nullptr);
    }
}

// Every shortcut, as the keyboard gives it, and the button it fires: with the shared keys above
// this covers every key of every record.
TEST(Panel, KeysFireTheFirstRecordThatCarriesThem) {
    struct Case {
        std::uint16_t key;
        ButtonId fired;
    };
    using enum ButtonId;
    using vk::f, vk::letter;
    const Case cases[] = {
        {f(12), Rotary},         {f(1), MotBlur},
        {f(3), ZoomIn},          {vk::kAdd, ZoomIn},
        {f(4), ZoomOut},         {vk::kSubtract, ZoomOut},
        {f(5), TexMapp},         {vk::kTab, RanLight},
        {vk::kSpace, DrModel},   {f(6), Bumps},
        {f(7), Texture},         {f(8), SaveObj},
        {f(11), RunStop},        {f(9), Culling},
        {letter('D'), DoDispl},  {letter('T'), DoTriang},
        {f(2), CurObject},       {letter('U'), RandShd},
        {letter('V'), EditMesh}, {letter('W'), SetTArea},
        {letter('C'), SetTCol},  {letter('F'), DspFactor},
        {letter('B'), BezierSr}, {letter('A'), SetApTol},
        {letter('E'), BDerEdit}, {letter('S'), Speed},
        {letter('H'), RmUnuVer}, {letter('P'), LongPipe},
        {letter('I'), LpSegsCn}, {0x16, NextMEdit},
        {letter('Q'), RmRedVer}, {letter('O'), DrawNorm},
        {letter('R'), NormCare}, {0xEE, RmInsFac},
    };
    for (const Case& c : cases) {
        ButtonTable table;
        ButtonId pressed = ButtonId::None;
        EXPECT_TRUE(pressButtonByKey(table, c.key, pressed));
        EXPECT_EQ(pressed, c.fired) << c.key;
        // Only the fired button moved.
        const ButtonTable initial;
        for (int i = 0; i < kButtonCount; ++i) {
            const bool fired = table.records[i].id == c.fired;
            EXPECT_EQ(table.records[i].current != initial.records[i].current, fired) << i;
        }
    }
}

TEST(Panel, UnknownKeyDoesNothing) {
    ButtonTable table;
    ButtonId pressed = ButtonId::None;
    EXPECT_FALSE(pressButtonByKey(table, 'Z', pressed));
    // A second key of 0 means "none": code 0 is carried by no record.
    EXPECT_FALSE(pressButtonByKey(table, 0, pressed));
    EXPECT_EQ(pressed, ButtonId::None);
    EXPECT_EQ(table.current(ButtonId::Rotary), 0);
}

TEST(Panel, SpaceRunsTheShadingModesAndWraps) {
    ButtonTable table;
    ButtonId pressed = ButtonId::None;
    const int expected[] = {19, 20, 21, 0};
    for (int mode : expected) {
        ASSERT_TRUE(pressButtonByKey(table, vk::kSpace, pressed));
        EXPECT_EQ(table.current(ButtonId::DrModel), mode);
        EXPECT_EQ(pressed, ButtonId::DrModel);
    }
}

TEST(Panel, FiringWrapsAtTheOptionCount) {
    struct Case {
        ButtonId id;
        int count;
    };
    for (const Case c :
         {Case{ButtonId::RandShd, 255}, Case{ButtonId::RmRedVer, 255},
          Case{ButtonId::RmInsFac, 255}, Case{ButtonId::SetApTol, 7}, Case{ButtonId::ZoomIn, 2}}) {
        ButtonTable table;
        PanelButton& b = table.button(c.id);
        b.current = static_cast<std::uint8_t>(c.count - 2);
        ButtonId pressed = ButtonId::None;
        fireButton(b, pressed);
        EXPECT_EQ(b.current, c.count - 1);
        fireButton(b, pressed);
        EXPECT_EQ(b.current, 0);
        EXPECT_EQ(pressed, c.id);
    }
}

TEST(Panel, ReleaseFiresOnlyTheButtonPressedBefore) {
    ButtonTable table;
    std::vector<std::uint32_t> panel(kW * kH);
    ButtonId pressed = ButtonId::None;
    PanelButton& speed = table.button(ButtonId::Speed);
    PanelButton& culling = table.button(ButtonId::Culling);
    markPressed(speed, panel.data());
    EXPECT_EQ(speed.pressed, 1);
    EXPECT_FALSE(releaseOn(culling, pressed));
    EXPECT_EQ(pressed, ButtonId::None);
    EXPECT_EQ(culling.current, 1);
    EXPECT_EQ(speed.current, 0);
    EXPECT_EQ(speed.pressed, 1);  // still armed
    EXPECT_TRUE(releaseOn(speed, pressed));
    EXPECT_EQ(pressed, ButtonId::Speed);
    EXPECT_EQ(speed.current, 1);
    EXPECT_EQ(speed.pressed, 0);
    EXPECT_FALSE(releaseOn(speed, pressed));  // disarmed after firing
    EXPECT_EQ(speed.current, 1);
}

TEST(Panel, PressMarkIsAnOutlineTwoPixelsInside) {
    ButtonTable table;
    std::vector<std::uint32_t> panel(kW * kH, 0);
    PanelButton& b = table.button(ButtonId::Rotary);  // 2,2 .. 85,20
    markPressed(b, panel.data());
    int ink = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const bool border = (x >= 4 && x <= 83 && (y == 4 || y == 18)) ||
                                (y >= 4 && y <= 18 && (x == 4 || x == 83));
            ASSERT_EQ(panel[y * kW + x], border ? kPanelFrame : 0u) << x << "," << y;
            ink += border;
        }
    }
    EXPECT_EQ(ink, 2 * 80 + 2 * 13);
}

// Every pixel of the rectangle border and no other.
TEST(Panel, RectOutlineCoversExactlyTheBorder) {
    struct Case {
        int l, t, r, b;
    };
    constexpr int kS = 30;
    for (const Case c : {Case{2, 3, 20, 9}, Case{5, 5, 5, 5}, Case{0, 0, 29, 29}, Case{4, 7, 5, 8},
                         Case{1, 10, 25, 10}}) {
        std::vector<std::uint32_t> image(kS * kS, 0);
        drawRectOutline(image.data(), kS, c.l, c.t, c.r, c.b, 0x123456);
        for (int y = 0; y < kS; ++y) {
            for (int x = 0; x < kS; ++x) {
                const bool inside = x >= c.l && x <= c.r && y >= c.t && y <= c.b;
                const bool border = inside && (x == c.l || x == c.r || y == c.t || y == c.b);
                ASSERT_EQ(image[y * kS + x], border ? 0x123456u : 0u)
                    << c.l << "," << c.t << " " << x << "," << y;
            }
        }
    }
}

TEST(Panel, DrawPanelFramesCaptionsAndOptions) {
    ButtonTable table;
    std::vector<std::uint32_t> panel(kW * kH, 0xDEADBEEF);
    drawPanel(table, panel.data());
    auto at = [&](int x, int y) { return panel[y * kW + x]; };
    EXPECT_EQ(at(2, 2), kPanelFrame);  // frame corners of "rotary"
    EXPECT_EQ(at(85, 20), kPanelFrame);
    EXPECT_EQ(at(40, 20), kPanelFrame);    // bottom edge
    EXPECT_EQ(at(258, 110), kPanelFrame);  // left edge of "Lp quality"
    EXPECT_EQ(at(100, 100), 0u);           // gap
    EXPECT_EQ(at(399, 249), 0u);
    EXPECT_EQ(at(2, 245), 0u);
    for (std::uint32_t p : panel) ASSERT_TRUE(p == 0 || p == kPanelFrame || p == 0x00FFFFFF);

    // The caption and the option text are the glyphs drawn at (x1 + 3, y1) and (x1 + 93, y1).
    auto sameAsText = [&](const char* text, int x, int y) {
        std::vector<std::uint32_t> alone(kW * kH, 0);
        drawText(alone.data(), kW, x, y, text);
        const int n = static_cast<int>(std::strlen(text)) * 8;
        for (int r = 0; r < 16; ++r) {
            for (int c = 0; c < n; ++c) {
                const std::uint32_t want = alone[(y + r) * kW + x + c];
                if (want != 0) {
                    if (at(x + c, y + r) != want) return false;
                } else if (at(x + c, y + r) == 0x00FFFFFF) {
                    return false;
                }
            }
        }
        return true;
    };
    EXPECT_TRUE(sameAsText("rotary    ", 5, 2));
    EXPECT_TRUE(sameAsText("y   ", 95, 2));
    EXPECT_TRUE(sameAsText("NextM edit", 261, 122));
    EXPECT_TRUE(sameAsText("off ", 351, 122));  // initial option 1 of "NextM edit"
    EXPECT_TRUE(sameAsText(" 8  ", 351, 62));   // initial option 2 of "Lp segs cn"

    // A white caption pixel exists; "dr. model " shows no option text.
    bool white = false;
    for (int y = 2; y < 18; ++y)
        for (int x = 5; x < 85; ++x) white |= at(x, y) == 0x00FFFFFF;
    EXPECT_TRUE(white);
    for (int y = 122; y < 140; ++y)
        for (int x = 86; x < 130; ++x) ASSERT_NE(at(x, y), 0x00FFFFFFu) << x << "," << y;
}

TEST(Panel, DrawPanelShowsTheCurrentOption) {
    ButtonTable table;
    std::vector<std::uint32_t> before(kW * kH), after(kW * kH), expected(kW * kH, 0);
    drawPanel(table, before.data());
    ButtonId pressed = ButtonId::None;
    pressButtonByKey(table, vk::f(12), pressed);  // "rotary" y -> x
    drawPanel(table, after.data());
    EXPECT_NE(before, after);
    drawText(expected.data(), kW, 95, 2, "x   ");
    for (int r = 2; r < 18; ++r)
        for (int c = 95; c < 127; ++c) {
            const std::uint32_t px = after[r * kW + c];
            // The option area, outside the frame, shows exactly the glyphs of "x   ".
            ASSERT_EQ(px == 0x00FFFFFF, expected[r * kW + c] == 0x00FFFFFF) << c << "," << r;
        }
}

TEST(Panel, ClientPointsOnThePanel) {
    ViewGeometry view;
    view.screenWidth = 1920;
    struct Case {
        int cx, cy;
        bool on;
        int px;
    };
    const Case cases[] = {
        {1520, 0, true, 0},     {1519, 0, false, -1},  {1919, 250, true, 399},
        {1600, 251, false, 80}, {1700, -3, true, 180}, {2000, 10, true, 480},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isOnPanel(view, pt(c.cx, c.cy)), c.on) << c.cx << "," << c.cy;
        const Point16 p = panelPoint(view, pt(c.cx, c.cy));
        EXPECT_EQ(p.x, c.px);
        EXPECT_EQ(p.y, c.cy);
    }
}

TEST(Panel, PanelTestWrapsAsSixteenBit) {
    // cx - screen width is taken as a signed 16-bit value: 100 - 40000 wraps to 25636.
    ViewGeometry view;
    view.screenWidth = 40000;
    EXPECT_TRUE(isOnPanel(view, pt(100, 10)));
    view.screenWidth = 1000;
    EXPECT_FALSE(isOnPanel(view, pt(100, 10)));
}

}  // namespace
}  // namespace quorlane
