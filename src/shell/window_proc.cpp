// The window procedure: keys fire buttons, mouse events drive the gestures of
// shell/gesture_state.h (its table says which press, move and release does what; the handlers
// below take its rows in order), and the action of the fired button runs last.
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
        return {static_cast<std::int16_t>(client.x - b.view.panelX()),
                static_cast<std::int16_t>(client.y - b.view.sideAreaY())};
    }

    // A press on a control-point handle of the Bezier surface starts its drag.
    bool pickControlPoint() {
        GestureState& g = b.gestures;
        if (!b.buttons.isOn(ButtonId::BDerEdit) ||
            b.buttons.current(ButtonId::BezierSr) == kBezierOff || g.controlPoint) {
            return false;
        }
        const int x = client.x, y = client.y - kStatusStripHeight;
        if (x < 0 || x >= b.frame.w || y < 0 || y >= b.frame.h) return false;
        const std::size_t p = static_cast<std::size_t>(y) * b.frame.w + x;
        if (b.frame.view[p] != kControlHandleColour) return false;
        g.controlPoint = ControlPointDrag{b.frame.pick[p], client, client};
        return true;
    }

    void pickPlacementHandle() {
        if (!b.buttons.isOn(ButtonId::NextMEdit)) return;
        const Point16 s = sidePoint();
        if (s.x < 0 || s.x >= WindowImages::kSideW || s.y < 0 || s.y >= WindowImages::kSideShownH)
            return;
        const std::uint32_t top = b.images.sideArea[s.y * WindowImages::kSideW + s.x] >> 24;
        b.gestures.placementHandle =
            top >= 1 && top <= 3 ? static_cast<PlacementHandle>(top) : PlacementHandle::None;
    }

    void pressInView() {
        const bool viewPress = pipeEditing() || b.buttons.isOn(ButtonId::SetTArea) ||
                               b.buttons.current(ButtonId::EditMesh) != kEditOff;
        if (!viewPress) return;
        const int x = client.x - 1, y = client.y - kStatusStripHeight;
        if (x < 0 || x >= b.frame.w || y < 0 || y >= b.frame.h) return;
        if (b.buttons.isOn(ButtonId::SetTArea)) {
            const std::size_t p = static_cast<std::size_t>(y) * b.frame.w + x;
            // The second corner's handle wins where the two overlap.
            for (const AreaCorner corner : {AreaCorner::Second, AreaCorner::First}) {
                if (hasAreaHandle(b.frame.areaHandleMask.data(), p, corner)) {
                    b.gestures.areaCorner = corner;
                    return;
                }
            }
        }
        // The mesh-editing pick takes presses elsewhere in the view once it exists.
    }

    void leftDown() {
        if (pickControlPoint()) return;
        pickPlacementHandle();
        if (!pipeEditing() && rotaryCust()) b.gestures.rotation.start(client);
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
        if (b.buttons.isOn(ButtonId::BDerEdit) && g.controlPoint) {
            g.controlPoint->current = client;
            return;
        }
        if (b.buttons.isOn(ButtonId::NextMEdit) && g.placementHandle != PlacementHandle::None)
            return;
        RotationDrag& r = g.rotation;
        if ((pipeEditing() || rotaryCust()) && r.active()) {
            r.offsetX = static_cast<std::uint16_t>(client.x - r.press.x) >> 2;
            r.offsetY = static_cast<std::uint16_t>(client.y - r.press.y) >> 2;
        }
        if (g.areaCorner) {
            const float x = clamp16(client.x - 1, b.view.dragLow.x, b.view.dragHigh.x);
            const float y =
                clamp16(client.y - kStatusStripHeight, b.view.dragLow.y, b.view.dragHigh.y);
            if (*g.areaCorner == AreaCorner::Second) {
                b.area.x2 = x;
                b.area.y2 = y;
            } else {
                b.area.x1 = x;
                b.area.y1 = y;
            }
        }
        if (g.rightDrag) {
            const auto dx = static_cast<std::int16_t>(g.rightDrag->x - client.x);
            const auto dy = static_cast<std::int16_t>(g.rightDrag->y - client.y);
            g.rightDrag = client;
            scrollTexture(b.maps.texture.data(), dx, dy);
        }
    }

    void leftUp() {
        GestureState& g = b.gestures;
        g.controlPoint.reset();
        g.placementHandle = PlacementHandle::None;
        if (!pipeEditing()) g.rotation.end();
        g.areaCorner.reset();
        if (isOnPanel(b.view, client)) {
            if (PanelButton* button = findButtonAt(b.buttons, panelPoint(b.view, client))) {
                releaseOn(*button, b.pressedButtonId);
            }
        }
        redrawPanel(ctx);
    }

    void rightDown() {
        if (pipeEditing()) b.gestures.rotation.start(client);
        b.gestures.rightDrag = client;
    }

    void rightUp() {
        b.gestures.rightDrag.reset();
        if (pipeEditing()) b.gestures.rotation.end();
    }

    // A key pressed with Ctrl held is a command of its own: it fires no panel button (Ctrl+S
    // must not also toggle "speed") and none of the plain keys' dialogs.
    void keyDown(std::uint16_t key, std::uint8_t modifiers) {
        if ((modifiers & keymod::kCtrl) != 0) {
            if (key == vk::letter('S')) saveObjectWithDialog(ctx);
            return;
        }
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
        case EventType::KeyDown:
            gesture.keyDown(event.key, event.modifiers);
            break;
        case EventType::LeftDown:
            gesture.leftDown();
            break;
        case EventType::LeftUp:
            gesture.leftUp();
            break;
        case EventType::RightDown:
            gesture.rightDown();
            break;
        case EventType::RightUp:
            gesture.rightUp();
            break;
        case EventType::MouseMove:
            gesture.mouseMove();
            break;
        case EventType::Paint:
            gesture.paint();
            break;
        case EventType::Destroy:
            ctx.platform.postQuit(0);
            break;
        case EventType::Char:
        case EventType::Quit:
            break;
    }
    dispatchAction(ctx);
}

}  // namespace quorlane
