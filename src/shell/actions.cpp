#include "shell/actions.h"

#include <filesystem>
#include <vector>

#include "meshops/inside_faces.h"
#include "meshops/mesh_backup.h"
#include "meshops/prepare_object.h"
#include "meshops/vertex_cleanup.h"
#include "model/builtin_objects.h"
#include "model/file_3ds.h"
#include "model/file_asc.h"
#include "model/lights.h"
#include "model/object_load.h"
#include "model/object_save.h"
#include "model/raw_texture.h"
#include "model/textures.h"
#include "platform/system.h"
#include "shell/bezier_tool.h"
#include "shell/pipe_tool.h"
#include "shell/surface_actions.h"
#include "shell/window_output.h"

namespace quorlane {

std::string wroteNote(const std::vector<std::string>& names) {
    std::string note = "Wrote ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) note += i + 1 == names.size() ? " and " : ", ";
        note += names[i];
    }
    return note + ".";
}

std::string fileNameOf(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    return name.empty() ? path : name;
}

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

// "save obj.": "object.asc", then "object.3ds". A file that cannot be written (memory short
// included) is named in a message, for a save that fails in silence loses the user's work;
// the other file is still written, and the status strip names the files that were.
void saveObject(ShellContext& ctx) {
    struct Writer {
        const char* name;
        bool (*write)(const Mesh&, const std::string&);
    };
    std::vector<std::string> written;
    for (const Writer& w : {Writer{"object.asc", writeAsc}, Writer{"object.3ds", write3ds}}) {
        if (w.write(ctx.bench.mesh, w.name)) {
            written.emplace_back(w.name);
        } else {
            ctx.platform.messageBox(("Could not write " + std::string(w.name) + ".").c_str());
        }
    }
    if (!written.empty()) showStatusNote(ctx, wroteNote(written));
}

// The tolerance of "Rm red ver" for each option of "set ap tol".
float approximationTolerance(const Workbench& b) {
    constexpr float kTolerances[] = {0.00009f, 0.0009f, 0.009f, 0.02f, 0.03f, 0.04f, 0.1f};
    return kTolerances[b.buttons.current(ButtonId::SetApTol) % std::size(kTolerances)];
}
bool normalCare(const Workbench& b) {
    return b.buttons.current(ButtonId::NormCare) == kCareOn;
}

void removeUnusedAction(ShellContext& ctx) {
    runMeshAction(ctx, "Rm unu ver", true,
                  [&](Feedback& f) { return removeUnusedVertices(ctx.bench.mesh, f); });
}

void removeRedundantAction(ShellContext& ctx) {
    Workbench& b = ctx.bench;
    runMeshAction(ctx, "Rm red ver", true, [&](Feedback& f) {
        return removeRedundantVertices(b.mesh, approximationTolerance(b), normalCare(b), f);
    });
}

// The tolerance of the vertex clean-up after inside-face removal, whatever "set ap tol" says.
constexpr float kInsideFaceTolerance = 0.009f;

void removeInsideFacesAction(ShellContext& ctx) {
    Workbench& b = ctx.bench;
    runMeshAction(ctx, "Rm ins fac", true, [&](Feedback& f) {
        return removeInsideFaces(b.mesh, b.workers, f) &&
               removeRedundantVertices(b.mesh, kInsideFaceTolerance, normalCare(b), f) &&
               removeUnusedVertices(b.mesh, f);
    });
}

// "cur object": the object of the new option, a step of the history. A failed load changes
// only the merged count (to 0), which is a step too when it was not 0 already.
void curObjectAction(ShellContext& ctx) {
    Workbench& b = ctx.bench;
    std::optional<HistoryStep> before = takeStep("cur object", b.historyTarget(), {});
    const bool merged = b.mesh.mergedVertexCount != 0;
    b.mesh.mergedVertexCount = 0;
    if (loadCurrentObject(ctx) || merged) b.history.push(std::move(before));
}

// The message of a file that could not be read as an object, when the read gave a reason (no
// reason: memory was short, which has been shown).
void tellUnreadable(ShellContext& ctx, const std::string& path, const std::string& why) {
    if (!why.empty()) ctx.platform.messageBox(cannotLoadMessage(path, why).c_str());
}

}  // namespace

bool loadCurrentObject(ShellContext& ctx) {
    Workbench& b = ctx.bench;
    bool loaded = false;
    switch (b.buttons.current(ButtonId::CurObject)) {
        case kObjectHeart:
            loaded = loadHeart(b.mesh, ctx.feedback);
            break;
        case kObjectTetra:
            loaded = loadTetrahedron(b.mesh, ctx.feedback);
            break;
        default: {
            // The kept image can fail to read again (a .gltf whose buffer file is gone): the
            // user is told why, as for M and N, and the object stays as it was. Without a kept
            // image (no file was ever loaded) there is no file to name and nothing is shown.
            std::string why;
            loaded =
                loadObjectFromImage(b.objectFile, b.mesh, ctx.feedback, &why) == LoadResult::Loaded;
            if (!b.objectFile.empty()) tellUnreadable(ctx, b.objectFile.path, why);
            break;
        }
    }
    if (loaded) prepareCurrentObject(ctx, true);
    return loaded;
}

namespace {

// The merge or replace itself; false when the dialog was cancelled or anything failed, with
// the object and the kept image as they were. A file that cannot be read as an object is
// named in a message with the reason: the user chose it and must learn why nothing happened.
bool mergeChosenFile(ShellContext& ctx, bool replace) {
    Workbench& b = ctx.bench;
    const std::optional<std::string> path =
        ctx.dialog.open(replace ? DialogPurpose::ReplaceObject : DialogPurpose::MergeObject);
    if (!path) return false;
    std::optional<ObjectFileImage> image = readObjectFile(*path);
    if (!image) {
        ctx.platform.messageBox(cannotLoadMessage(*path, kCannotOpenReason).c_str());
        return false;
    }
    std::optional<HistoryStep> before =
        takeStep(replace ? "replace (N)" : "merge (M)", b.historyTarget(), {.objectFile = true});
    std::string why;
    const std::optional<std::uint32_t> added = mergeObjectFile(
        b.mesh, b.objectFile, std::move(*image), replace, fitToUnitBox, ctx.feedback, &why);
    if (!added) {
        tellUnreadable(ctx, *path, why);
        return false;
    }
    b.mesh.mergedVertexCount = replace ? 0 : *added;
    b.history.push(std::move(before));
    return true;
}

}  // namespace

std::string cannotLoadMessage(const std::string& path, const std::string& why) {
    return "Cannot load " + fileNameOf(path) + ": " + why + ".";
}

void openObjectIntoCurrent(ShellContext& ctx, bool replace) {
    // The preparation runs whatever became of the load: on the new object, or on the
    // unchanged one after a cancel or a failure.
    mergeChosenFile(ctx, replace);
    prepareCurrentObject(ctx, true);
}

void openTexture(ShellContext& ctx) {
    const std::optional<std::string> path = ctx.dialog.open(DialogPurpose::OpenTexture);
    if (path && !loadRawTexture(*path, ctx.bench.maps.texture.data())) {
        ctx.platform.messageBox(kRawTextureError);
    }
}

bool saveObjectAsFile(ShellContext& ctx, const std::string& path) {
    const std::optional<std::string> why = saveObjectAs(ctx.bench.mesh, path);
    if (why) {
        ctx.platform.messageBox(("Could not save " + fileNameOf(path) + ": " + *why + ".").c_str());
        return false;
    }
    showStatusNote(ctx, wroteNote({fileNameOf(path)}));
    return true;
}

void saveObjectWithDialog(ShellContext& ctx) {
    if (const std::optional<std::string> path = ctx.dialog.open(DialogPurpose::SaveObject)) {
        saveObjectAsFile(ctx, *path);
    }
}

void prepareCurrentObject(ShellContext& ctx, bool withEdges) {
    Workbench& b = ctx.bench;
    prepareObject(b.mesh, texMapping(b), withEdges, b.workers, ctx.feedback);
}

void runMeshAction(ShellContext& ctx, const char* name, bool withEdges,
                   const std::function<bool(Feedback&)>& tools) {
    Workbench& b = ctx.bench;
    MeshBackup before;
    const ActionResult result = runAllOrNothing(
        b.mesh, ctx.feedback,
        [&](Feedback& feedback) {
            if (!tools(feedback)) return false;
            prepareObject(b.mesh, texMapping(b), withEdges, b.workers, feedback);
            return true;
        },
        before);
    if (result == ActionResult::Done) b.history.push(meshStep(name, std::move(before)));
    // The object is kept as it was; without a word the user would think nothing happened.
    if (result == ActionResult::NoFaceLeft) {
        ctx.platform.messageBox(kNoFaceLeftMessage, MessageKind::Information);
    }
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
            saveObject(ctx);
            break;
        case ButtonId::RandShd:
            newRandomShadowLight(b.lights, b.random,
                                 static_cast<std::uint16_t>(timeStampCounter()));
            break;
        case ButtonId::CurObject:
            curObjectAction(ctx);
            break;
        case ButtonId::DoDispl:
            displaceAction(ctx);
            break;
        case ButtonId::DoTriang:
            triangulateAction(ctx);
            break;
        case ButtonId::SetTCol:
            setDisplacementColourAction(b);
            break;
        case ButtonId::DspFactor:
            setDisplacementFactorAction(b);
            break;
        case ButtonId::RmUnuVer:
            removeUnusedAction(ctx);
            break;
        case ButtonId::RmRedVer:
            removeRedundantAction(ctx);
            break;
        case ButtonId::RmInsFac:
            removeInsideFacesAction(ctx);
            break;
        case ButtonId::NextMEdit:
            showPlacementArea(ctx);
            break;
        case ButtonId::BezierSr:
            bezierAction(ctx);
            break;
        case ButtonId::LongPipe:
            longPipeAction(ctx);
            break;
        case ButtonId::LpSegsCn:
            pipeSegmentsAction(b);
            break;
        case ButtonId::LpQuality:
            pipeQualityAction(b);
            break;
        default:
            break;  // the other buttons only change their option
    }
}

}  // namespace quorlane
