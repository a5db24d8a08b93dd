// Runs a headless script against the shell: each line is parsed (shell/script_parser.h) and
// then carried out. Start-up waits for the first command other than `answer`, so answers given
// before it serve start-up's dialog. Commands that make events queue them on the headless
// platform and run frame loop passes until the queue is empty (a pass handles at most one
// event), so the effects of a command are there when the next one runs.
#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/headless_platform.h"
#include "shell/script_answers.h"
#include "shell/script_events.h"
#include "shell/script_parser.h"
#include "shell/shell.h"

namespace quorlane {

// The message of a script that cannot be opened or read: "quorlane: cannot read the script
// 'NAME'".
std::string cannotReadScript(const std::string& name);

class ScriptRunner {
  public:
    static constexpr int kScriptErrorStatus = 2;

    // Printed lines go to `out`, script errors to `err`.
    ScriptRunner(Shell& shell, HeadlessPlatform& platform, ScriptAnswers& answers,
                 std::ostream& out, std::ostream& err);

    // Runs the script to its end, to a quit, to a start-up that ends the program or to a
    // script error, and returns the exit status: the quit's code, start-up's status, or 2
    // after "script error: line N: REASON". A script that cannot be read to its end (a
    // directory, a read error half-way) is a script error too: the lines before the failure
    // have run, and `name` (the path, or "-") is named in the message.
    int run(std::istream& script, const std::string& name);

  private:
    // What a command leaves: go on, the run ends with a status, or a script error.
    struct Step {
        enum class Kind { Next, End, Error } kind = Kind::Next;
        int status = 0;
        std::string reason;
    };
    static Step next() { return {}; }
    static Step error(std::string reason) { return {Step::Kind::Error, 0, std::move(reason)}; }
    Step ended() const { return {Step::Kind::End, shell_.exitCode(), {}}; }

    // Start-up, when it has not run yet; start-up's exit status when it ends the program.
    std::optional<int> startOnce();
    // Shuts the shell down and gives the status the run ends with.
    int finish(int status);
    // Prints "script error: line N: REASON", shuts a started shell down, gives 2.
    int scriptError(const std::string& reason);
    // Prints cannotReadScript(name) and where the reading stopped, shuts a started shell down,
    // gives 2.
    int readError(const std::string& name);

    Step execute(const script::Command& command);
    Step queueAndRun(const std::vector<Event>& events);
    Step runUntilQueueEmpty();
    Step runPasses(int count);
    Step print(const std::string& line);

    Step perform(const script::Nothing&) { return next(); }
    Step perform(const script::Answer& c);
    Step perform(const script::Frames& c) { return runPasses(c.count); }
    // The event commands (shell/script_events.h).
    template <typename EventCommand>
    requires requires(const EventCommand& c) { script::eventsOf(c); }
    Step perform(const EventCommand& c) { return queueAndRun(script::eventsOf(c)); }
    Step perform(const script::ClickButton& c);
    Step perform(const script::Snapshot& c);
    Step perform(const script::PrintStats& c);
    Step perform(const script::PrintMode& c);
    Step perform(const script::PrintSetting& c);
    Step perform(const script::PrintView& c);
    Step perform(const script::PrintPick& c);
    Step perform(const script::PrintPlacement& c);
    Step perform(const script::PrintPixel& c);
    Step perform(const script::DumpMesh& c);
    Step perform(const script::Measure& c);
    Step perform(const script::Quit& c);

    Shell& shell_;
    HeadlessPlatform& platform_;
    ScriptAnswers& answers_;
    std::ostream& out_;
    std::ostream& err_;
    bool started_ = false;
    int lineNumber_ = 0;
};

}  // namespace quorlane
