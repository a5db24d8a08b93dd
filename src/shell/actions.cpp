#include "shell/actions.h"

#include "meshops/prepare_object.h"
#include "model/builtin_objects.h"
#include "model/file_3ds.h"
#include "model/file_asc.h"
#include "model/lights.h"
#include "model/raw_texture.h"
#include "model/textures.h"
#include "platform/system.h"
#include "shell/window_output.h"

namespace quorlane {

namespace {

constexpr float kZoomInFactor = 1.2f;
constexpr float kZoomOutFactor = 0.8f;

void eraseModeName(ShellContext& ctx) {
    ctx.platform.paintRect(0, 0, ctx.bench.view.w, kStatusStripHeight, 0x00000000);
}

TexMappOption texMapping(const Workbench& b) {
    return static_cast<TexMappOption>(b.buttons.current(ButtonId::TexMapp));
}
BumpsOption bumps(const Workbench& b) {
    return static_cast<BumpsOption>(b.buttons.current(ButtonId::Bumps));
}

}  // namespace

void loadCurrentObject(ShellContext& ctx) {
    Workbench& b = ctx.bench;
    bool loaded = false;
    switch (b.buttons.current(ButtonId::CurObject)) {
        case kObjectHeart:
            loaded = loadHeart(b.mesh, ctx.feedback);
            break;
        case kObjectTetra:
            loaded = loadTetrahedron(b.mesh, ctx.feedback);
            break;
        default:
            loaded = loadObjectFromImage(b.objectFile, b.mesh, ctx.feedback) == LoadResult::Loaded;
            break;
    }
    if (loaded) prepareCurrentObject(ctx, true);
}

void openObjectIntoCurrent(ShellContext& ctx, bool replace) {
    Workbench& b = ctx.bench;
    const std::optional<std::string> path = ctx.dialog.open(objectFileFilters());
    if (!path) return;
    std::optional<ObjectFileImage> image = readObjectFile(*path);
    if (!image) return;
    const std::optional<std::uint32_t> added = mergeObjectFile(
        b.mesh, b.objectFile, std::move(*image), replace, fitToUnitBox, ctx.feedback);
    if (!added) return;
    b.mesh.mergedVertexCount = replace ? 0 : *added;
    prepareCurrentObject(ctx, true);
}

void openTexture(ShellContext& ctx) {
    const std::optional<std::string> path = ctx.dialog.open(textureFileFilters());
    if (path && !loadRawTexture(*path, ctx.bench.maps.texture.data())) {
        ctx.platform.messageBox(kRawTextureError);
    }
}

void prepareCurrentObject(ShellContext& ctx, bool withEdges) {
    Workbench& b = ctx.bench;
    prepareObject(b.mesh, texMapping(b), withEdges, b.workers, ctx.feedback);
}

void dispatchAction(ShellContext& ctx) {
    Workbench& b = ctx.bench;
    const ButtonId id = b.pressedButtonId;
    b.pressedButtonId = ButtonId::None;
    switch (id) {
        case ButtonId::ZoomIn:
            b.zoomScale = b.zoomScale * kZoomInFactor;
            break;
        case ButtonId::ZoomOut:
            b.zoomScale = b.zoomScale * kZoomOutFactor;
            break;
        case ButtonId::TexMapp:
            computeTexCoords(b.mesh, texMapping(b));
            break;
        case ButtonId::RanLight:
            newRandomLights(b.lights, b.random, b.maps.light.data(), b.maps.env.data());
            break;
        case ButtonId::DrModel:
            eraseModeName(ctx);
            break;
        case ButtonId::Bumps:
            buildBumpMap(b.maps.bump.data(), b.maps.texture.data(), bumps(b), b.random);
            break;
        case ButtonId::Texture:
            rebuildTexture(b.maps, static_cast<TextureOption>(b.buttons.current(ButtonId::Texture)),
                           bumps(b), b.random);
            break;
        case ButtonId::SaveObj:
            writeAsc(b.mesh, "object.asc");
            write3ds(b.mesh, "object.3ds");
            break;
        case ButtonId::RandShd:
            newRandomShadowLight(b.lights, b.random,
                                 static_cast<std::uint16_t>(timeStampCounter()));
            break;
        case ButtonId::CurObject:
            b.mesh.mergedVertexCount = 0;
            loadCurrentObject(ctx);
            break;
        case ButtonId::NextMEdit:
            showPlacementArea(ctx);
            break;
        default:
            break;  // the other buttons only change their option
    }
}

}  // namespace quorlane
