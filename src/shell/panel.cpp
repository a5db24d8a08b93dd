// The control panel: hit tests and the press/release/key rules, and the drawing of the
// PanelBitmap. Drawing only writes the image; presenting it is the caller's job.
#include "shell/panel.h"

#include "raster/raster.h"
#include "shell/text.h"

namespace quorlane {

namespace {

constexpr std::uint32_t kPanelText = 0x00FFFFFF;

// The end marker sits in the same field as the press state, so loops over the records must test it
// before they use a record.
bool isEnd(const PanelButton& b) {
    return b.pressed == kEndOfTable;
}

// The table stores unsigned corners while the hit test compares signed 16-bit values; a stored
// 0xFFFF counts as -1.
Point16 corner(std::uint16_t x, std::uint16_t y) {
    return {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
}

void drawButton(const PanelButton& b, std::uint32_t* panel) {
    drawRectOutline(panel, kPanelW, b.x1, b.y1, b.x2, b.y2, kPanelFrame);
    drawText(panel, kPanelW, b.x1 + 3, b.y1, b.caption, kPanelText);
    // A button without option texts shows its caption only. Otherwise current is used as the
    // index, so it must stay below the number of texts.
    if (b.optionTexts != nullptr) {
        drawText(panel, kPanelW, b.x1 + 93, b.y1, b.optionTexts[b.current], kPanelText);
    }
}

}  // namespace

bool hitTestRect(Point16 p, Point16 topLeft, Point16 bottomRight) {
    return topLeft.x <= p.x && p.x < bottomRight.x && topLeft.y <= p.y && p.y < bottomRight.y;
}

// The pointer leads into the table itself, so firing or marking the button through it changes the
// record that drawPanel() reads.
PanelButton* findButtonAt(ButtonTable& table, Point16 panelPoint) {
    for (PanelButton& b : table.records) {
        if (isEnd(b)) break;
        if (hitTestRect(panelPoint, corner(b.x1, b.y1), corner(b.x2, b.y2))) return &b;
    }
    return nullptr;
}

void fireButton(PanelButton& button, ButtonId& pressedButtonId) {
    // The sum is an int and is compared before it is narrowed to 8 bits. With 3 options, current
    // runs 0, 1, 2 and back to 0.
    const int next = button.current + 1;
    button.current = next == button.optionCount ? 0 : static_cast<std::uint8_t>(next);
    pressedButtonId = button.id;
}

// A key2 of 0 means "no second key", so the code 0 fires nothing.
bool pressButtonByKey(ButtonTable& table, std::uint16_t key, ButtonId& pressedButtonId) {
    if (key == 0) return false;
    for (PanelButton& b : table.records) {
        if (isEnd(b)) break;
        if (b.key == key || b.key2 == key) {
            fireButton(b, pressedButtonId);
            return true;
        }
    }
    return false;
}

void drawPanel(const ButtonTable& table, std::uint32_t* panel) {
    // Clearing the image also wipes the mark that markPressed() drew, since drawButton() does not
    // look at the press state.
    fillDwords(panel, kPanelW * kPanelH, kPanelBackground);
    for (const PanelButton& b : table.records) {
        if (isEnd(b)) break;
        drawButton(b, panel);
    }
}

void markPressed(PanelButton& button, std::uint32_t* panel) {
    drawRectOutline(panel, kPanelW, button.x1 + 2, button.y1 + 2, button.x2 - 2, button.y2 - 2,
                    kPanelFrame);
    button.pressed = 1;
}

bool releaseOn(PanelButton& button, ButtonId& pressedButtonId) {
    // Only a button that markPressed() has marked fires. The state is cleared first, so a second
    // release does nothing.
    if (button.pressed != 1) return false;
    button.pressed = 0;
    fireButton(button, pressedButtonId);
    return true;
}

bool isOnPanel(const ViewGeometry& view, Point16 client) {
    // With a screenWidth of 1024, client x 624 gives -400, the panel's first column, and 623 gives
    // -401, which is off the panel.
    const auto dx = static_cast<std::int16_t>(client.x - view.screenWidth);
    return dx >= -400 && client.y <= 250;
}

Point16 panelPoint(const ViewGeometry& view, Point16 client) {
    // The same shift as in isOnPanel(), moved to start at 0: client x 624 becomes panel x 0. The
    // panel stands at the top, so y is unchanged.
    return {static_cast<std::int16_t>(client.x - view.screenWidth + 400), client.y};
}

}  // namespace quorlane
