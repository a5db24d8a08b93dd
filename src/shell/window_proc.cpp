#include "shell/window_proc.h"

#include <algorithm>

#include "model/textures.h"
#include "shell/actions.h"
#include "shell/panel.h"
#include "shell/window_output.h"

namespace quorlane {

namespace {

// Colour of the Bezier control-point handles in the view.
constexpr std::uint32_t kControlHandleColour = 0x00FFFF00;

// AreaHandleMask flags of pixel p: two bits per pixel, starting at bit 2 * (p & 3) + 1 of byte
// p >> 2 (the first-corner bit of the last pixel of a byte is bit 0 of the next byte).
constexpr unsigned kSecondCornerBit = 1;
constexpr unsigned kFirstCornerBit = 2;

bool areaHandleFlag(const Buffer<std::uint8_t>& mask, std::size_t p, unsigned which) {
    const std::size_t byte = p >> 2;
    const unsigned pair = mask[byte] | (static_cast<unsigned>(mask[byte + 1]) << 8);
    return (pair >> (2 * (p & 3) + which)) & 1u;
}

std::int16_t clamp16(int v, std::int16_t lo, std::int16_t hi) {
    return static_cast<std::int16_t>(std::clamp<int>(v, lo, hi));
}

struct Gesture {
    ShellContext& ctx;
    Workbench& b;
    Point16 client;

    bool pipeEditing() const { return b.buttons.current(ButtonId::LongPipe) == kPipeEdit; }
    bool rotaryCust() const { return b.buttons.current(ButtonId::Rotary) == kRotaryCust; }
    Point16 sidePoint() const {
        return {static_cast<std::int16_t>(client.x - b.view.screenWidth + 400),
                static_cast<std::int16_t>(client.y - b.view.screenHeight + 500)};
    }

    // Steps 1: a press on a control-point handle of the Bezier surface starts its drag.
    bool pickControlPoint() {
        GestureState& g = b.gestures;
        if (!b.buttons.isOn(ButtonId::BDerEdit) ||
            b.buttons.current(ButtonId::BezierSr) == kBezierOff || g.controlPointDrag) {
            return false;
        }
        const int x = client.x, y = client.y - 30;
        if (x < 0 || x >= b.frame.w || y < 0 || y >= b.frame.h) return false;
        const std::size_t p = static_cast<std::size_t>(y) * b.frame.w + x;
        if (b.frame.view[p] != kControlHandleColour) return false;
        g.controlPointDrag = true;
        g.controlPoint = b.frame.pick[p];
        g.controlPress = client;
        g.controlCurrent = client;
        return true;
    }

    void pickPlacementHandle() {
        if (!b.buttons.isOn(ButtonId::NextMEdit)) return;
        const Point16 s = sidePoint();
        if (s.x < 0 || s.x >= WindowImages::kSideW || s.y < 0 || s.y >= WindowImages::kSideShownH)
            return;
        const std::uint32_t top = b.images.sideArea[s.y * WindowImages::kSideW + s.x] >> 24;
        b.gestures.placementHandle = top >= 1 && top <= 3 ? static_cast<int>(top) : 0;
    }

    void pressInView() {
        const bool viewPress = pipeEditing() || b.buttons.isOn(ButtonId::SetTArea) ||
                               b.buttons.current(ButtonId::EditMesh) != kEditOff;
        if (!viewPress) return;
        if (client.x < 1 || client.x > b.frame.w || client.y < 30 || client.y >= b.frame.h + 30)
            return;
        const int x = client.x - 1, y = client.y - 30;
        if (b.buttons.isOn(ButtonId::SetTArea)) {
            const std::size_t p = static_cast<std::size_t>(y) * b.frame.w + x;
            if (areaHandleFlag(b.frame.areaHandleMask, p, kSecondCornerBit)) {
                b.gestures.areaCorner = 1;
                return;
            }
            if (areaHandleFlag(b.frame.areaHandleMask, p, kFirstCornerBit)) {
                b.gestures.areaCorner = 2;
                return;
            }
        }
        // The mesh-editing pick takes presses elsewhere in the view once it exists.
    }

    void leftDown() {
        if (pickControlPoint()) return;
        pickPlacementHandle();
        if (!pipeEditing() && rotaryCust()) b.gestures.rotationPress = client;
        pressInView();
        if (isOnPanel(b.view, client)) {
            if (PanelButton* button = findButtonAt(b.buttons, panelPoint(b.view, client))) {
                markPressed(*button, b.images.panel.data());
                presentPanel(ctx);
            }
        }
    }

    void mouseMove() {
        GestureState& g = b.gestures;
        if (b.buttons.isOn(ButtonId::BDerEdit) && g.controlPointDrag) {
            g.controlCurrent = client;
            return;
        }
        if (b.buttons.isOn(ButtonId::NextMEdit) && g.placementHandle != 0) return;
        if ((pipeEditing() || rotaryCust()) && g.rotationPress.x != 0) {
            g.rotationOffsetX = static_cast<std::uint16_t>(client.x - g.rotationPress.x) >> 2;
            g.rotationOffsetY = static_cast<std::uint16_t>(client.y - g.rotationPress.y) >> 2;
        }
        if (g.areaCorner != 0) {
            const float x = clamp16(client.x - 1, b.view.dragLow.x, b.view.dragHigh.x);
            const float y = clamp16(client.y - 30, b.view.dragLow.y, b.view.dragHigh.y);
            if (g.areaCorner == 1) {
                b.area.x2 = x;
                b.area.y2 = y;
            } else {
                b.area.x1 = x;
                b.area.y1 = y;
            }
        }
        if (g.rightDrag) {
            const auto dx = static_cast<std::int16_t>(g.rightLast.x - client.x);
            const auto dy = static_cast<std::int16_t>(g.rightLast.y - client.y);
            g.rightLast = client;
            scrollTexture(b.maps.texture.data(), dx, dy);
        }
    }

    void leftUp() {
        GestureState& g = b.gestures;
        if (g.controlPointDrag) {
            g.controlPointDrag = false;
            g.controlPress = {};
            g.controlCurrent = {};
        }
        g.placementHandle = 0;
        if (!pipeEditing()) g.rotationPress.x = 0;
        g.areaCorner = 0;
        if (isOnPanel(b.view, client)) {
            if (PanelButton* button = findButtonAt(b.buttons, panelPoint(b.view, client))) {
                releaseOn(*button, b.pressedButtonId);
            }
        }
        redrawPanel(ctx);
    }

    void rightDown() {
        if (pipeEditing()) b.gestures.rotationPress = client;
        b.gestures.rightDrag = true;
        b.gestures.rightLast = client;
    }

    void rightUp() {
        b.gestures.rightDrag = false;
        if (pipeEditing()) b.gestures.rotationPress.x = 0;
    }

    void keyDown(std::uint16_t key) {
        if (pressButtonByKey(b.buttons, key, b.pressedButtonId)) redrawPanel(ctx);
        if (key == vk::kEscape) ctx.platform.postQuit(0);
        if (key == vk::letter('M') || key == vk::letter('N')) {
            openObjectIntoCurrent(ctx, key == vk::letter('N'));
        }
        if (key == vk::letter('X')) openTexture(ctx);
    }

    void paint() {
        redrawPanel(ctx);
        presentView(ctx);
        drawStatistics(ctx);
    }
};

}  // namespace

void windowProc(ShellContext& ctx, const Event& event) {
    Gesture gesture{ctx, ctx.bench, {event.x, event.y}};
    switch (event.type) {
        case EventType::KeyDown: gesture.keyDown(event.key); break;
        case EventType::LeftDown: gesture.leftDown(); break;
        case EventType::LeftUp: gesture.leftUp(); break;
        case EventType::RightDown: gesture.rightDown(); break;
        case EventType::RightUp: gesture.rightUp(); break;
        case EventType::MouseMove: gesture.mouseMove(); break;
        case EventType::Paint: gesture.paint(); break;
        case EventType::Destroy: ctx.platform.postQuit(0); break;
        case EventType::Char:
        case EventType::Quit: break;
    }
    dispatchAction(ctx);
}

}  // namespace quorlane
