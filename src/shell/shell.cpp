/*
 * Drives the program from start-up to exit. The constructor makes the workbench and then the
 * services that refer to it; startup() sizes the view, allocates the buffers, opens the window and
 * loads the first object. The caller may then repeat runPass(), which draws when the pacer's plan
 * says so, takes at most one event and hands it to windowProc. Frames and events meet only in the
 * workbench: an event changes buttons, gestures or the mesh, and the next drawn frame reads them.
 */
#include "shell/shell.h"

#include <new>
#include <system_error>

#include "model/builtin_objects.h"
#include "model/file_3ds.h"
#include "model/lights.h"
#include "model/object_load.h"
#include "model/textures.h"
#include "render/frame_renderer.h"
#include "shell/actions.h"
#include "shell/bezier_tool.h"
#include "shell/mesh_edit.h"
#include "shell/panel.h"
#include "shell/pipe_tool.h"
#include "shell/shell_feedback.h"
#include "shell/window_output.h"
#include "shell/window_proc.h"

namespace quorlane {

namespace {

constexpr const char* kWindowTitle = "Quorlane SSE3";
constexpr const char* kStartupFailed = "Startup failed.";
constexpr int kIdleSleepMs = 3;

bool allocateRunBuffers(Workbench& b) {
    // The view size must already be set, since the frame buffers take their size from it. The
    // first failed allocation skips the rest.
    return b.frame.allocate(b.view.w, b.view.h) && b.maps.allocate() && b.images.allocate();
}

// The spin of one pass: cust rotation (and the pipe editor) follow the mouse drag; otherwise
// the "rotary" axis advances by one step while "run / stop" is on run and no edit is active.
void advanceSpin(Workbench& b) {
    const ButtonTable& t = b.buttons;
    if (t.current(ButtonId::LongPipe) == kPipeEdit || t.current(ButtonId::Rotary) == kRotaryCust) {
        // The offsets are quarter pixels of drag cut to 16 bits, and only their low byte is kept.
        // A drag of 4 pixels to the left gives 65532 >> 2 = 16383, low byte 255, which is one step
        // back from 0.
        b.angles.y = static_cast<std::uint8_t>(b.gestures.rotation.offsetY);
        b.angles.x = static_cast<std::uint8_t>(b.gestures.rotation.offsetX);
        return;
    }
    // A step of 0 leaves the angle as it is. An angle is one byte, so 255 + 1 wraps to 0.
    const std::uint8_t step = objectSpins(t) ? 1 : 0;
    switch (t.current(ButtonId::Rotary)) {
        case kRotaryY:
            b.angles.y = static_cast<std::uint8_t>(b.angles.y + step);
            break;
        case kRotaryX:
            b.angles.x = static_cast<std::uint8_t>(b.angles.x + step);
            break;
        case kRotaryZ:
            b.angles.z = static_cast<std::uint8_t>(b.angles.z + step);
            break;
        default:
            break;
    }
}

// What one frame reads and writes, from the workbench.
FrameContext frameContext(Workbench& b) {
    // Built anew for each rendered frame, so angles, zoom and area changed since the last one take
    // effect here.
    FrameContext c(b.frame, b.mesh, b.buttons, b.maps, b.workers, b.frameValues, b.viewMatrices);
    c.angles = b.angles;
    c.zoomScale = b.zoomScale;
    c.centreX = b.view.centreX;
    c.centreY = b.view.centreY;
    c.area = b.area;
    c.pixelLights = &b.lights.pixel;
    c.lights = &b.lights;
    c.placement = b.placement;
    c.editPreview = meshEditPreview(b);
    return c;
}

}  // namespace

struct Shell::Services {
    // Members are built in the order they are declared, and ctx binds a reference to feedback, so
    // feedback has to stand first.
    ShellFeedback feedback;
    ShellContext ctx;
    Services(Platform& platform, OpenFileDialog& dialog, Workbench& bench)
        : feedback(platform, bench), ctx{bench, platform, dialog, feedback} {}
};

Shell::Shell(Platform& platform, OpenFileDialog& dialog, ScreenSize screen, StartupObject start,
             const ThreadStarter& startThread, FramePacing pacing)
    : platform_(platform),
      dialog_(dialog),
      screen_(screen),
      start_(std::move(start)),
      pacer_(pacing) {
    // A failure here is reported by startup(), which finds no workbench.
    try {
        bench_ = std::make_unique<Workbench>(startThread);
        // Made second because it keeps references to *bench_. If either step throws, services_
        // stays empty.
        services_ = std::make_unique<Services>(platform, dialog, *bench_);
    } catch (const std::system_error&) {
        bench_.reset();
    } catch (const std::bad_alloc&) {
        bench_.reset();
    }
}

// Defined here, where Services is a complete type, because unique_ptr needs that to delete it.
Shell::~Shell() = default;

std::optional<int> Shell::startup() {
    // services_ is the last thing the constructor sets, so this one test covers the workbench too.
    if (!services_) {
        platform_.messageBox(kStartupFailed);
        return 1;
    }
    Workbench& b = *bench_;
    ShellContext& ctx = services_->ctx;
    b.view = computeViewGeometry(screen_);
    // The area starts 7 pixels inside the view on each side: a 624 x 668 view gives (7, 7) to
    // (617, 661).
    b.area = {7.0f, 7.0f, static_cast<float>(b.view.w - 7), static_cast<float>(b.view.h - 7)};
    // The window is opened last, so a failed allocation ends the start before any window appears.
    if (!allocateRunBuffers(b) || !b.frame.allocateView() ||
        !platform_.openWindow(b.view.clientWidth(), b.view.clientHeight(), kWindowTitle)) {
        platform_.messageBox(kStartupFailed);
        shutdown();
        return 1;
    }
    b.teaset = loadTeaset();
    makePatchIndicesZeroBased(b.teaset);
    pipeSegmentsAction(b);
    b.zoomScale = static_cast<float>(b.view.h / 2);
    normaliseShadowPlane(b.lights);
    // On failure loadFirstObject() has already called shutdown() and shown what message there is,
    // so the status is only passed on.
    if (auto status = loadFirstObject()) return status;
    prepareCurrentObject(ctx, true);
    setUpLightsAtStart(b.lights, b.maps.light.data(), b.maps.env.data());
    buildStartMaps(b.maps, static_cast<BumpsOption>(b.buttons.current(ButtonId::Bumps)), b.random);
    // A frame presents the panel image without drawing it, so it has to be drawn once before the
    // first pass.
    redrawPanel(ctx);
    return std::nullopt;
}

// A built-in object takes precedence over a path, and the dialog opens only when neither is given.
// Each failing branch calls shutdown() before it returns 1.
std::optional<int> Shell::loadFirstObject() {
    Workbench& b = *bench_;
    if (start_.builtin) {
        // Keeps the button in step with the object loaded; startup() draws the panel afterwards.
        b.buttons.button(ButtonId::CurObject).current = *start_.builtin;
        const bool loaded = *start_.builtin == kObjectTetra
                                ? loadTetrahedron(b.mesh, services_->feedback)
                                : loadHeart(b.mesh, services_->feedback);
        if (!loaded) {
            shutdown();
            return 1;
        }
        return std::nullopt;
    }
    std::optional<std::string> path = start_.path;
    if (!path) path = dialog_.open(DialogPurpose::OpenObject);
    if (!path) {  // a cancelled dialog ends the program without a message
        shutdown();
        return 1;
    }
    const LoadResult result = loadObjectFile(*path, b.objectFile, b.mesh, services_->feedback);
    if (result == LoadResult::Loaded) return std::nullopt;
    if (result == LoadResult::Unreadable) platform_.messageBox(kObjectReadError);
    shutdown();
    return 1;
}

void Shell::drawFrame() {
    Workbench& b = *bench_;
    ShellContext& ctx = services_->ctx;
    if (pipeEditing(b)) {
        // The pipe editor owns the view; the statistics keep their last image.
        drawPipeEditorPass(b);
    } else {
        // A frame short of memory draws no object; the user is told once, when the shortage
        // begins, not at every frame.
        const bool drawn = renderFrame(frameContext(b));
        if (!drawn && !b.frameMemoryShort) services_->feedback.showMessage(kMemoryFail);
        // Cleared by the first frame that succeeds, so a later shortage is reported again.
        b.frameMemoryShort = !drawn;
        drawStatistics(ctx);
        drawEditOverlays(b);
        drawBezierOverlay(b);
    }
    // Comes after the rendering, so the new angles show from the next frame on. It also runs while
    // the pipe editor owns the view.
    advanceSpin(b);
    presentView(ctx);
    presentPanel(ctx);
    writeModeName(ctx);
    presentStatusNote(ctx);
}

// Returns whether `event` was filled; on false the caller must not read it.
bool Shell::takeEvent(PassPlan::Input input, Event& event) {
    switch (input) {
        case PassPlan::Input::SleepThenPoll:
            platform_.sleepMilliseconds(kIdleSleepMs);
            return platform_.pollEvent(event);
        case PassPlan::Input::Poll:
            return platform_.pollEvent(event);
        case PassPlan::Input::Wait:
            return platform_.waitEvent(event, FramePacer::kWaitMs);
    }
    return false;
}

bool Shell::runPass() {
    Workbench& b = *bench_;
    const PassPlan plan = pacer_.plan(b.buttons, b.gestures);
    if (plan.draw) {
        drawFrame();
        pacer_.frameDrawn();
    }
    Event event;
    // A pass without an event is no reason to stop, so the loop goes on.
    if (!takeEvent(plan.input, event)) return true;
    // Quit ends the loop here and never reaches windowProc, which only posts it, for Escape or a
    // destroyed window.
    if (event.type == EventType::Quit) {
        exitCode_ = event.exitCode;
        return false;
    }
    // Must come before windowProc, so that the pacer gets the buttons and gestures as they were
    // before the event changed them.
    pacer_.eventTaken(event, b.buttons, b.gestures);
    windowProc(services_->ctx, event);
    return true;
}

bool Shell::saveObject(const std::string& path) {
    return saveObjectAsFile(services_->ctx, path);
}

void Shell::shutdown() {
    // There is no workbench when the constructor failed.
    if (bench_) freeMesh(bench_->mesh, false);
}

}  // namespace quorlane
