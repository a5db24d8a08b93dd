// The program's entry: reads the command line, picks the backend (a window through SDL2, or
// the headless backend driven by a script) and runs the shell on it. Only this file knows
// which backend runs.
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/headless_platform.h"
#include "platform/sdl_platform.h"
#include "shell/command_line.h"
#include "shell/file_chooser.h"
#include "shell/message_box.h"
#include "shell/script_answers.h"
#include "shell/script_runner.h"
#include "shell/shell.h"
#include "shell/view_geometry.h"

namespace quorlane {
namespace {

constexpr int kWrongCommandLine = 2;
constexpr int kNoDisplay = 1;

// Start-up, then passes until the quit message, then shutdown.
int runInteractive(Shell& shell) {
    // A status from startup ends the run at once, without a pass or a call to shutdown.
    if (std::optional<int> status = shell.startup()) return *status;
    while (shell.runPass()) {
    }
    shell.shutdown();
    return shell.exitCode();
}

int runWindowed(const CommandLine& line) {
    SdlPlatform sdl;
    if (!sdl.initialise()) return kNoDisplay;  // it has printed SDL's reason
    // A size from the command line wins over SDL's; either way it must pass the minimum check
    // below before the view geometry is computed from it.
    const ScreenSize screen = line.screen ? *line.screen : sdl.fittingScreenSize();
    if (screen.width < kMinimumScreen.width || screen.height < kMinimumScreen.height) {
        std::cerr << "quorlane: the display is too small for the window (" << screen.width << "x"
                  << screen.height << ")\n";
        return kNoDisplay;
    }
    const ViewGeometry view = computeViewGeometry(screen);
    // Each object is built from those above it, and C++ destroys locals in reverse order, so the
    // shell goes first and sdl last. Keep this order when adding to it.
    DrawnMessageBoxes platform(sdl, view);
    FileChooser chooser(platform, view);
    Shell shell(platform, chooser, screen, line.start, startSystemThread,
                FramePacing::QuietWhenIdle);
    return runInteractive(shell);
}

// Takes any input stream, so standard input and a script file run the same way; the name is passed
// along to the runner.
int runScript(const CommandLine& line, std::istream& script, const std::string& name) {
    HeadlessPlatform platform(std::cout);
    ScriptAnswers answers;
    Shell shell(platform, answers, line.screen.value_or(kHeadlessScreen), line.start);
    ScriptRunner runner(shell, platform, answers, std::cout, std::cerr);
    return runner.run(script, name);
}

int runHeadless(const CommandLine& line) {
    // The dereference needs headlessScript to be set, which main checks before calling.
    const std::string& path = *line.headlessScript;
    // A lone dash means standard input; a file of that name needs a path such as ./- instead.
    if (path == "-") return runScript(line, std::cin, path);
    std::ifstream script(path);
    if (!script) {
        std::cerr << cannotReadScript(path) << '\n';
        return kWrongCommandLine;
    }
    return runScript(line, script, path);
}

}  // namespace
}  // namespace quorlane

int main(int argc, char** argv) {
    using namespace quorlane;
    const CommandLineResult parsed =
        parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::cerr << "quorlane: " << parsed.error << " (--help shows the usage)\n";
        return kWrongCommandLine;
    }
    const CommandLine& line = *parsed.options;
    // Answered before a backend is chosen, so the usage text needs no display.
    if (line.help) {
        std::cout << usageText();
        return 0;
    }
    return line.headlessScript ? runHeadless(line) : runWindowed(line);
}
