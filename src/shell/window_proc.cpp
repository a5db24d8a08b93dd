// The window procedure: keys fire buttons, mouse events drive the gestures of
// shell/gesture_state.h (its table says which press, move and release does what; the handlers
// below take its rows in order), and the action of the fired button runs last.
#include "shell/window_proc.h"

#include <algorithm>

#include "edit/edit_drag.h"
#include "edit/markers.h"
#include "edit/placement.h"
#include "model/textures.h"
#include "shell/actions.h"
#include "shell/bezier_tool.h"
#include "shell/history_actions.h"
#include "shell/mesh_edit.h"
#include "shell/panel.h"
#include "shell/pipe_tool.h"
#include "shell/screenshot.h"
#include "shell/window_output.h"

namespace quorlane {

namespace {

std::int16_t clamp16(int v, std::int16_t lo, std::int16_t hi) {
    return static_cast<std::int16_t>(std::clamp<int>(v, lo, hi));
}

struct Gesture {
    ShellContext& ctx;
    Workbench& b;
    Point16 client;

    bool rotaryCust() const { return b.buttons.current(ButtonId::Rotary) == kRotaryCust; }
    Point16 sidePoint() const {
        return {static_cast<std::int16_t>(client.x - b.view.panelX()),
                static_cast<std::int16_t>(client.y - b.view.sideAreaY())};
    }

    void pickPlacementHandle() {
        if (!b.buttons.isOn(ButtonId::NextMEdit)) return;
        b.gestures.placementHandle = placementHandleAt(b.images.sideArea.data(), sidePoint());
    }

    void pressInView() {
        const bool viewPress = pipeEditing(b) || b.buttons.isOn(ButtonId::SetTArea) ||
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
        // Elsewhere the press picks the marker under it. While "Long pipe" is on "edit" the pipe
        // editor's frame numbers its control points as vertices, and the path's own drag takes
        // the press.
        const Point16 press{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
        if (pipeEditing(b)) {
            pressPipePoint(b, press);
        } else if (auto drag = beginEditDrag(press, b.frame.pick.data(), b.frame.w, b.frame.h,
                                             b.pickContents)) {
            b.gestures.meshEdit = drag;
        }
    }

    // The drags in the view take (x, y - 30) for moves and releases.
    Point16 viewPoint() const {
        return {client.x, static_cast<std::int16_t>(client.y - kStatusStripHeight)};
    }

    void leftDown() {
        if (pressControlPoint(b, client)) return;
        pickPlacementHandle();
        if (!pipeEditing(b) && rotaryCust()) b.gestures.rotation.start(client);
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
            moveControlPoint(ctx, client);
            return;
        }
        if (b.buttons.isOn(ButtonId::NextMEdit) && g.placementHandle != PlacementHandle::None) {
            moveHandle(b.placement, g.placementHandle, sidePoint());
            showPlacementArea(ctx);
            return;
        }
        RotationDrag& r = g.rotation;
        if ((pipeEditing(b) || rotaryCust()) && r.active()) {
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
        if (g.meshEdit) moveEditDrag(*g.meshEdit, viewPoint(), b.view.dragLow, b.view.dragHigh);
        movePipePoint(b, viewPoint());
    }

    void leftUp() {
        GestureState& g = b.gestures;
        releaseControlPoint(b);
        g.placementHandle = PlacementHandle::None;
        if (!pipeEditing(b)) g.rotation.end();
        g.areaCorner.reset();
        releaseMeshEdit(b, viewPoint());
        releasePipePoint(b, viewPoint());
        if (isOnPanel(b.view, client)) {
            if (PanelButton* button = findButtonAt(b.buttons, panelPoint(b.view, client))) {
                releaseOn(*button, b.pressedButtonId);
            }
        }
        redrawPanel(ctx);
    }

    void rightDown() {
        if (pipeEditing(b)) b.gestures.rotation.start(client);
        b.gestures.rightDrag = client;
    }

    void rightUp() {
        b.gestures.rightDrag.reset();
        if (pipeEditing(b)) b.gestures.rotation.end();
    }

    // A key pressed with Ctrl held is a command of its own: it fires no panel button (Ctrl+S
    // must not also toggle "speed") and none of the plain keys' dialogs.
    void keyDown(std::uint16_t key, std::uint8_t modifiers) {
        if ((modifiers & keymod::kCtrl) != 0) {
            ctrlKeyDown(key, (modifiers & keymod::kShift) != 0);
            return;
        }
        if (pressButtonByKey(b.buttons, key, b.pressedButtonId)) redrawPanel(ctx);
        if (key == vk::kEscape) ctx.platform.postQuit(0);
        if (key == vk::letter('M') || key == vk::letter('N')) {
            openObjectIntoCurrent(ctx, key == vk::letter('N'));
        }
        if (key == vk::letter('X')) openTexture(ctx);
        if (key == kScreenshotKey) takeScreenshot(ctx);
    }

    // Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo.
    void ctrlKeyDown(std::uint16_t key, bool shift) {
        if (key == vk::letter('Z') && !shift) undoAction(ctx);
        if (key == vk::letter('Y') || (key == vk::letter('Z') && shift)) redoAction(ctx);
    }

    void paint() {
        redrawPanel(ctx);
        presentView(ctx);
        drawStatistics(ctx);
        // While its handles can be dragged the SideArea is part of what the window shows.
        if (b.buttons.isOn(ButtonId::NextMEdit)) showPlacementArea(ctx);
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
