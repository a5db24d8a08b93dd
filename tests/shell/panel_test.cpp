#include "shell/panel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "shell/text.h"

namespace quorlane {
namespace {

constexpr int kW = 400, kH = 250;

Point16 pt(int x, int y) {
    return {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
}

// The panel as the user sees it: every record checked against the layout and settings table.
struct Expected {
    const char* caption;
    int x1, y1, x2, y2, count, initial;
    std::uint16_t key, key2;
    const char* firstOption;  // nullptr: no option texts
};

TEST(ButtonTable, RecordsMatchThePanelLayout) {
    using namespace vk;
    const Expected rows[kButtonCount] = {
        {"rotary    ", 2, 2, 85, 20, 4, 0, f(12), 0, "y   "},
        {"mot. blur ", 2, 22, 85, 40, 2, 1, f(1), 0, "on  "},
        {"zoom in   ", 2, 42, 85, 60, 2, 0, f(3), kAdd, nullptr},
        {"zoom out  ", 2, 62, 85, 80, 2, 0, f(4), kSubtract, nullptr},
        {"tex. mapp.", 2, 82, 85, 100, 4, 0, f(5), 0, "p.xy"},
        {"ran. light", 2, 102, 85, 120, 2, 0, kTab, 0, nullptr},
        {"dr. model ", 2, 122, 85, 140, 22, 18, kSpace, 0, nullptr},
        {"bumps     ", 2, 142, 85, 160, 2, 0, f(6), 0, "rand"},
        {"texture   ", 2, 162, 85, 180, 3, 0, f(7), 0, "str."},
        {"save obj. ", 2, 182, 85, 200, 2, 0, f(8), 0, nullptr},
        {"run / stop", 2, 202, 85, 220, 2, 1, f(11), 0, "stop"},
        {"culling   ", 2, 222, 85, 240, 2, 1, f(9), 0, "on  "},
        {"do displ. ", 130, 2, 212, 20, 2, 0, 'D', 0, nullptr},
        {"do triang.", 130, 22, 212, 40, 2, 0, 'T', 0, nullptr},
        {"cur object", 130, 42, 212, 60, 3, 0, f(2), 0, "file"},
        {"rand. shd.", 130, 62, 212, 80, 255, 0, 'U', 0, nullptr},
        {"edit mesh.", 130, 82, 212, 100, 4, 0, 'V', 0, "off "},
        {"set t.area", 130, 102, 212, 120, 2, 1, 'W', 0, "on  "},
        {"set t. col", 130, 122, 212, 140, 2, 0, 'C', 0, "whit"},
        {"dsp factor", 130, 142, 212, 160, 4, 0, 'F', 0, "1   "},
        {"bezier sr.", 130, 162, 212, 180, 4, 0, 'B', 0, "off "},
        {"set ap tol", 130, 182, 212, 200, 7, 1, 'A', 0, "1   "},
        {"b.der.edit", 130, 202, 212, 220, 2, 1, 'E', 0, "on  "},
        {"t&d wh|pos", 130, 222, 212, 240, 2, 0, 'F', 0, "whol"},
        {"speed     ", 258, 2, 340, 20, 2, 0, 'S', 0, "idle"},
        {"Rm unu ver", 258, 22, 340, 40, 2, 0, 'H', 0, nullptr},
        {"Long pipe ", 258, 42, 340, 60, 3, 0, 'P', 0, "off "},
        {"Lp segs cn", 258, 62, 340, 80, 4, 2, 'I', 0, " 2  "},
        {"Lp Bez/Bsp", 258, 82, 340, 100, 2, 0, 'I', 0, "Bezr"},
        {"Lp quality", 258, 102, 340, 120, 4, 0, 'I', 0, "1   "},
        {"NextM edit", 258, 122, 340, 140, 2, 1, 0x16, 'H', "on  "},
        {"Rm red ver", 258, 142, 340, 160, 255, 0, 'Q', 0, nullptr},
        {"Draw norm.", 258, 162, 340, 180, 3, 0, 'O', 0, "off "},
        {"Norm. care", 258, 182, 340, 200, 2, 0, 'R', 0, "off "},
        {"Rm ins fac", 258, 202, 340, 220, 255, 0, 0xEE, 0, nullptr},
    };
    const ButtonTable table;
    for (int i = 0; i < kButtonCount; ++i) {
        const PanelButton& b = table.records[i];
        const Expected& e = rows[i];
        SCOPED_TRACE(e.caption);
        EXPECT_EQ(std::string(b.caption), e.caption);
        EXPECT_EQ(static_cast<int>(b.id), i + 1);
        EXPECT_EQ(b.pressed, 0);
        EXPECT_EQ(b.x1, e.x1);
        EXPECT_EQ(b.y1, e.y1);
        EXPECT_EQ(b.x2, e.x2);
        EXPECT_EQ(b.y2, e.y2);
        EXPECT_EQ(b.optionCount, e.count);
        EXPECT_EQ(b.current, e.initial);
        EXPECT_EQ(b.key, e.key);
        EXPECT_EQ(b.key2, e.key2);
        ASSERT_EQ(b.optionTexts == nullptr, e.firstOption == nullptr);
        if (e.firstOption != nullptr) {
            EXPECT_STREQ(b.optionTexts[0], e.firstOption);
        }
    }
    EXPECT_EQ(table.records[kButtonCount].pressed, kEndOfTable);
    EXPECT_STREQ(table.button(ButtonId::LpSegsCn).optionTexts[3], " 11 ");
    EXPECT_STREQ(table.button(ButtonId::SetApTol).optionTexts[6], "7   ");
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

TEST(Panel, KeysFireTheFirstRecordThatCarriesThem) {
    struct Case {
        std::uint16_t key;
        ButtonId fired;
    };
    const Case cases[] = {
        {'H', ButtonId::RmUnuVer},          {'I', ButtonId::LpSegsCn},
        {'F', ButtonId::DspFactor},         {0x16, ButtonId::NextMEdit},
        {0xEE, ButtonId::RmInsFac},         {vk::kAdd, ButtonId::ZoomIn},
        {vk::kSubtract, ButtonId::ZoomOut}, {vk::f(12), ButtonId::Rotary},
        {vk::kTab, ButtonId::RanLight},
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
