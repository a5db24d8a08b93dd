// The control panel: hit tests, firing, and drawing of the 400 x 250 PanelBitmap.
// Drawing writes into the image only; the caller presents it.
#pragma once

#include <cstdint>

#include "model/settings.h"
#include "raster/raster.h"  // drawRectOutline
#include "shell/view_geometry.h"

namespace quorlane {

// The PanelBitmap's size; it stands at the top right of the client area.
inline constexpr int kPanelW = 400, kPanelH = 250;

constexpr std::uint32_t kPanelBackground = 0x00000000;
constexpr std::uint32_t kPanelFrame = 0x0000FF00;

// topLeft.x <= p.x < bottomRight.x and topLeft.y <= p.y < bottomRight.y, signed 16-bit.
bool hitTestRect(Point16 p, Point16 topLeft, Point16 bottomRight);
// The first record, in table order, whose rectangle holds the panel point, or nullptr.
PanelButton* findButtonAt(ButtonTable& table, Point16 panelPoint);
// Advances the button's option (wrapping) and records its id as the pressed-button id.
void fireButton(PanelButton& button, ButtonId& pressedButtonId);
// Fires the first record whose key or key2 is the code. True when one fired (the caller
// then redraws the panel).
bool pressButtonByKey(ButtonTable& table, std::uint16_t key, ButtonId& pressedButtonId);
// Redraws the whole panel image (400 x 250).
void drawPanel(const ButtonTable& table, std::uint32_t* panel);
// The press mark of the button; pressed = 1. The caller presents the panel.
void markPressed(PanelButton& button, std::uint32_t* panel);
// When pressed is 1: pressed = 0 and the button fires. True when it fired.
bool releaseOn(PanelButton& button, ButtonId& pressedButtonId);

// Whether a client point is on the panel, and its panel point.
bool isOnPanel(const ViewGeometry& view, Point16 client);
Point16 panelPoint(const ViewGeometry& view, Point16 client);

}  // namespace quorlane
