// The running program: start-up, one pass of the frame loop at a time, shutdown.
// main.cpp and the headless runner drive it; neither knows what happens inside a pass.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "shell/file_dialog.h"
#include "shell/frame_pacing.h"
#include "shell/workbench.h"

namespace quorlane {

// What start-up loads first: a file named on the command line, a built-in object, or (neither
// given) a file asked for with the open-file dialog.
struct StartupObject {
    std::optional<std::string> path;
    std::optional<std::uint8_t> builtin;  // kObjectHeart or kObjectTetra
};

class Shell {
public:
  // The workbench and its worker threads (from `startThread`) are made here; when a thread or
  // the memory cannot be had, startup() reports it. `pacing` says whether passes may wait for
  // input while no frame could differ (shell/frame_pacing.h).
  Shell(Platform& platform, OpenFileDialog& dialog, ScreenSize screen, StartupObject start,
        const ThreadStarter& startThread = startSystemThread,
        FramePacing pacing = FramePacing::EveryPass);
  ~Shell();

  // Runs the start-up steps. Returns nothing when the frame loop may begin, or the exit status
  // the program ends with (1 for a cancelled or failed first load, or "Startup failed." for a
  // failed allocation or a worker thread that could not be started).
  std::optional<int> startup();
  // One pass of the frame loop: draws a frame (unless the pacing lets a quiet pass skip it),
  // then takes at most one event and handles it. False once the quit message has been taken;
  // exitCode() then holds its code.
  bool runPass();
  int exitCode() const { return exitCode_; }
  // Releases the object at the end of the run.
  void shutdown();

  // After a successful startup().
  Workbench& workbench() { return *bench_; }

private:
    struct Services;  // the feedback and context the passes work with
    std::optional<int> loadFirstObject();
    void drawFrame();
    bool takeEvent(PassPlan::Input input, Event& event);

    Platform& platform_;
    OpenFileDialog& dialog_;
    ScreenSize screen_;
    StartupObject start_;
    std::unique_ptr<Workbench> bench_;
    std::unique_ptr<Services> services_;
    FramePacer pacer_;
    int exitCode_ = 0;
};

}  // namespace quorlane
