#include "shell/actions.h"

#include "model/builtin_objects.h"

namespace quorlane {

namespace {

constexpr float kZoomInFactor = 1.2f;
constexpr float kZoomOutFactor = 0.8f;

void eraseModeName(ShellContext& ctx) {
    ctx.platform.paintRect(0, 0, ctx.bench.view.w, 30, 0x00000000);
}

}  // namespace

void loadCurrentObject(ShellContext& ctx) {
    Workbench& b = ctx.bench;
    bool loaded = false;
    switch (b.buttons.current(ButtonId::CurObject)) {
        case kObjectHeart: loaded = loadHeart(b.mesh, ctx.feedback); break;
        case kObjectTetra: loaded = loadTetrahedron(b.mesh, ctx.feedback); break;
        default: break;  // "file": the kept file image is read again once the readers exist
    }
    (void)loaded;
}

void dispatchAction(ShellContext& ctx) {
    Workbench& b = ctx.bench;
    const ButtonId id = b.pressedButtonId;
    b.pressedButtonId = ButtonId::None;
    switch (id) {
        case ButtonId::ZoomIn: b.zoomScale = b.zoomScale * kZoomInFactor; break;
        case ButtonId::ZoomOut: b.zoomScale = b.zoomScale * kZoomOutFactor; break;
        case ButtonId::DrModel: eraseModeName(ctx); break;
        case ButtonId::CurObject:
            b.mesh.mergedVertexCount = 0;
            loadCurrentObject(ctx);
            break;
        default: break;  // the other buttons only change their option
    }
}

}  // namespace quorlane
