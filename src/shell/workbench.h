// The workbench: every record of the run in one object. The shell owns one; a test makes its
// own with any screen size. Functions below the shell take the pieces they use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/worker_pool.h"
#include "edit/markers.h"
#include "edit/pipe_path.h"
#include "edit/placement.h"
#include "meshops/displace.h"
#include "meshops/object_history.h"
#include "model/buffer.h"
#include "model/builtin_objects.h"
#include "model/lights.h"
#include "model/maps.h"
#include "model/mesh.h"
#include "model/object_file.h"
#include "model/random.h"
#include "model/settings.h"
#include "platform/system.h"
#include "render/frame_buffers.h"
#include "render/frame_context.h"
#include "render/frame_values.h"
#include "render/transform.h"
#include "shell/gesture_state.h"
#include "shell/panel.h"
#include "shell/status.h"
#include "shell/text.h"
#include "shell/view_geometry.h"

namespace quorlane {

// The images of the window other than the view (0x00RRGGBB, row 0 at the top).
struct WindowImages {
    // The SideArea is kSideAreaSize wide; its top kSideAreaSize rows are drawn and shown.
    static constexpr int kSideH = 430;
    static constexpr int kModeNameW = 36 * kGlyphW, kModeNameH = kGlyphH;

    Buffer<std::uint32_t> panel, statistics, status, sideArea;
    Buffer<std::uint32_t> modeName;  // the 36-character mode name as the window shows it
    Buffer<std::uint32_t> note;      // the status strip's note, as wide as the view leaves room

    bool allocate() {
        return panel.allocate(kPanelW * kPanelH) && statistics.allocate(kStatsW * kStatsH) &&
               status.allocate(kStatusW * kStatusH) && sideArea.allocate(kSideAreaSize * kSideH) &&
               modeName.allocate(kModeNameW * kModeNameH) && note.allocate(kNoteW * kNoteH);
    }
};

struct Workbench {
    static constexpr int kWorkerThreads = 4;

    // The worker threads come from `startThread`; std::system_error when one cannot be made.
    explicit Workbench(const ThreadStarter& startThread = startSystemThread)
        : workers(kWorkerThreads, startThread) {}

    ViewGeometry view;
    FrameBuffers frame;
    WindowImages images;
    Maps maps;
    Mesh mesh;
    ObjectFileImage objectFile;  // the last object file opened successfully
    ButtonTable buttons;
    ButtonId pressedButtonId = ButtonId::None;

    float zoomScale = 0.0f;
    SpinAngles angles;
    GestureState gestures;
    PickContents pickContents = PickContents::Nothing;  // what the last frame's markers number
    TriangulationArea area;
    DisplacementSettings displacement;  // "set t. col" and "dsp factor", taken when they fire
    TeasetData teaset;              // the Bezier data sets, patch numbers 0-based after start-up
    Lights lights;                  // light table, PixelLights and the shadow light
    RandomGenerator random;         // the one pseudo-random generator, seed 0 at start
    WorkerPool workers;             // the run's worker threads (normals, frame workers)
    MergePlacement placement;       // where the merged part is drawn (the placement handles)
    ViewMatrices viewMatrices;      // R and S of the last frame (S for the editors)
    FrameValues frameValues;        // the renderer's per-frame vertex and face values
    bool frameMemoryShort = false;  // the last frame was short of memory ("Memory fail." shown)
    std::string statusNote;         // the status strip's note; empty for none (shell/status.h)
    // The steps of undo and redo, within a quarter of the machine's memory (at most 1 GiB).
    ObjectHistory history{historyByteBound(physicalMemoryBytes())};
    // The step of a drag that changes the object before its release (a Bezier control point:
    // every move rebuilds the surface), taken at the press and kept when the release commits.
    std::optional<HistoryStep> dragStep;

    // What undo and redo give back.
    HistoryTarget historyTarget() { return {mesh, objectFile}; }

    PipePath pipe;                      // the pipe's path: control points, n, Q, the last curve
    std::vector<Vector3> bezierScreen;  // the Bezier set's screen control points, last frame

    int shadingMode() const { return buttons.current(ButtonId::DrModel); }
};

}  // namespace quorlane
