/*
 * Drives the shell from a script and maps the outcome to an exit status. run() reads and parses
 * one line at a time and passes each command through execute() to the perform() overload for its
 * type. The overload answers with a Step, and run() turns an End or Error step into a shutdown and
 * a status. Because parsing and running alternate, commands before a bad line have already taken
 * effect. started_ tells the error paths whether there is a shell to shut down.
 */
#include "shell/script_runner.h"

#include <chrono>
#include <fstream>
#include <optional>

#include "platform/png_writer.h"
#include "shell/script_events.h"
#include "shell/script_output.h"

namespace quorlane {

ScriptRunner::ScriptRunner(Shell& shell, HeadlessPlatform& platform, ScriptAnswers& answers,
                           std::ostream& out, std::ostream& err)
    : shell_(shell), platform_(platform), answers_(answers), out_(out), err_(err) {}

std::string cannotReadScript(const std::string& name) {
    return "quorlane: cannot read the script '" + name + "'";
}

int ScriptRunner::run(std::istream& script, const std::string& name) {
    std::string line;
    while (std::getline(script, line)) {
        // Blank lines count too, so that messages give the line's place in the script.
        ++lineNumber_;
        const script::ParsedLine parsed = script::parseScriptLine(line);
        if (!parsed.command) return scriptError(parsed.error);
        const script::Command& command = *parsed.command;
        if (std::holds_alternative<script::Nothing>(command)) continue;
        if (!std::holds_alternative<script::Answer>(command)) {
            if (std::optional<int> status = startOnce()) return *status;
        }
        const Step step = execute(command);
        if (step.kind == Step::Kind::Error) return scriptError(step.reason);
        if (step.kind == Step::Kind::End) return finish(step.status);
    }
    // getline ends at the end of the file and at a read error alike; only the error is bad().
    if (script.bad()) return readError(name);
    // The end of the script quits, as the `quit` command does.
    if (std::optional<int> status = startOnce()) return *status;
    // A script with no commands, or only answers, still goes through start-up above and then
    // quits. The step's kind needs no test because performing Quit always gives End.
    return finish(perform(script::Quit{}).status);
}

std::optional<int> ScriptRunner::startOnce() {
    if (started_) return std::nullopt;
    if (std::optional<int> status = shell_.startup()) return status;
    // Set only once start-up has let the program go on, so the error paths never shut down a shell
    // that did not start.
    started_ = true;
    return std::nullopt;
}

int ScriptRunner::finish(int status) {
    shell_.shutdown();
    return status;
}

int ScriptRunner::scriptError(const std::string& reason) {
    err_ << "script error: line " << lineNumber_ << ": " << reason << '\n' << std::flush;
    if (started_) shell_.shutdown();
    return kScriptErrorStatus;
}

int ScriptRunner::readError(const std::string& name) {
    err_ << cannotReadScript(name);
    if (lineNumber_ > 0) err_ << " after line " << lineNumber_;
    err_ << '\n' << std::flush;
    if (started_) shell_.shutdown();
    return kScriptErrorStatus;
}

ScriptRunner::Step ScriptRunner::execute(const script::Command& command) {
    // std::visit picks the overload by the held type, so a new alternative in Command does not
    // compile until a perform() accepts it.
    return std::visit([this](const auto& c) { return perform(c); }, command);
}

ScriptRunner::Step ScriptRunner::queueAndRun(const std::vector<Event>& events) {
    // The whole list is queued before the first pass; if a pass ends the program, no further
    // passes run for the events still waiting.
    for (const Event& event : events) platform_.enqueue(event);
    return runUntilQueueEmpty();
}

// A pass draws its frame before it takes an event, so one more pass after the last event
// brings the image up to date with what the events did.
ScriptRunner::Step ScriptRunner::runUntilQueueEmpty() {
    while (!platform_.queueEmpty()) {
        if (!shell_.runPass()) return ended();
    }
    return shell_.runPass() ? next() : ended();
}

ScriptRunner::Step ScriptRunner::runPasses(int count) {
    for (int i = 0; i < count; ++i) {
        if (!shell_.runPass()) return ended();
    }
    return next();
}

ScriptRunner::Step ScriptRunner::print(const std::string& line) {
    // Flushed so that a reader at the other end of a pipe sees the line before the next command
    // runs.
    out_ << line << '\n' << std::flush;
    return next();
}

ScriptRunner::Step ScriptRunner::perform(const script::Answer& c) {
    answers_.add(c.path);
    return next();
}

ScriptRunner::Step ScriptRunner::perform(const script::ClickButton& c) {
    const Workbench& bench = shell_.workbench();
    return queueAndRun(script::eventsOf(c, bench.view, bench.buttons));
}

// Runs no pass of its own, so it saves the image as the earlier commands left it. A failed write
// stops the script.
ScriptRunner::Step ScriptRunner::perform(const script::Snapshot& c) {
    bool written = false;
    if (c.viewOnly) {
        const FrameBuffers& frame = shell_.workbench().frame;
        written = writePng(c.path, frame.view.data(), frame.w, frame.h);
    } else {
        written = writePng(c.path, platform_.clientImage().data(), platform_.clientWidth(),
                           platform_.clientHeight());
    }
    return written ? next() : error("cannot write '" + c.path + "'");
}

ScriptRunner::Step ScriptRunner::perform(const script::PrintStats&) {
    return print(script::statsLine(shell_.workbench().mesh));
}

ScriptRunner::Step ScriptRunner::perform(const script::PrintMode&) {
    return print(script::modeLine(shell_.workbench().shadingMode()));
}

ScriptRunner::Step ScriptRunner::perform(const script::PrintSetting& c) {
    return print(script::settingLine(shell_.workbench().buttons, c.id));
}

ScriptRunner::Step ScriptRunner::perform(const script::PrintView&) {
    return print(script::viewLine(shell_.workbench()));
}

ScriptRunner::Step ScriptRunner::perform(const script::PrintPick&) {
    const Workbench& bench = shell_.workbench();
    return print(script::pickLine(bench.pickContents, bench.gestures.meshEdit));
}

ScriptRunner::Step ScriptRunner::perform(const script::PrintPlacement&) {
    const Workbench& bench = shell_.workbench();
    return print(script::placementLine(bench.placement, bench.gestures.placementHandle));
}

ScriptRunner::Step ScriptRunner::perform(const script::PrintPixel& c) {
    const int width = platform_.clientWidth(), height = platform_.clientHeight();
    // The parser admits coordinates from -32768 to 32767, so the bounds are checked here, before
    // the index is formed.
    if (c.x < 0 || c.y < 0 || c.x >= width || c.y >= height) {
        return error("pixel " + std::to_string(c.x) + " " + std::to_string(c.y) +
                     " is outside the client area of " + std::to_string(width) + "x" +
                     std::to_string(height));
    }
    // Rows follow one another without gaps: at width 800 the point 5, 2 is at 2 * 800 + 5 = 1605.
    const std::size_t index = static_cast<std::size_t>(c.y) * width + c.x;
    return print(script::pixelLine(c.x, c.y, platform_.clientImage()[index]));
}

ScriptRunner::Step ScriptRunner::perform(const script::DumpMesh& c) {
    // Binary mode keeps '\n' a single byte on Windows too.
    std::ofstream file(c.path, std::ios::binary);
    if (file) script::writeMeshDump(file, shell_.workbench().mesh);
    // Closing flushes what is still buffered, so the test below also catches a write that fails
    // only then; a failed open stays failed.
    file.close();
    return file ? next() : error("cannot write '" + c.path + "'");
}

ScriptRunner::Step ScriptRunner::perform(const script::Measure& c) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(c.count));
    for (int i = 0; i < c.count; ++i) {
        const Clock::time_point start = Clock::now();
        const bool running = shell_.runPass();
        // The time is taken before push_back stores it, so only the pass is measured. If the pass
        // ends the program, the times are dropped and no summary is printed.
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (!running) return ended();
    }
    return print(script::measureLine(std::move(times)));
}

ScriptRunner::Step ScriptRunner::perform(const script::Quit&) {
    platform_.postQuit(0);
    const Step step = runUntilQueueEmpty();
    // The kind is End in either case: with the status from the pass that stopped the loop, or with
    // the shell's exit code if the queue ran empty first.
    return {Step::Kind::End, step.kind == Step::Kind::End ? step.status : shell_.exitCode(), {}};
}

}  // namespace quorlane
