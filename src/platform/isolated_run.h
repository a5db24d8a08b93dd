// Running a piece of work in a child process of its own, so that whatever it does to its memory
// (a library that writes past its buffers, a crash) cannot touch this process. The child is a
// copy of this process made at the call (fork): it runs the work, which sends its reply through
// a pipe, and ends at once (_exit: no exit handlers, no flush of this process's stdio
// buffers). This process collects the reply, up to a limit and within a time limit, and then
// the child's end. Only the calling thread lives on in the child, so the work must not wait
// for other threads (memory allocation is fine).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace quorlane {

// Sends bytes of the reply; false when they cannot be sent (the collector stopped listening).
using ReplySink = std::function<bool(const void* bytes, std::size_t size)>;

// The work of the child: true when it did what it was asked (its exit status then says so).
using IsolatedWork = std::function<bool(const ReplySink& send)>;

enum class IsolatedOutcome {
    Replied,       // the child ended with success; `reply` is all it sent
    Failed,        // the child ended with a non-zero exit status (`detail`)
    Crashed,       // a signal (`detail`) ended the child
    ReplyTooLong,  // the child sent more than the limit and was ended
    TimedOut,      // the child ran past the time limit and was ended
    NotStarted,    // no pipe, no child, or no memory for the reply
};

struct IsolatedResult {
    IsolatedOutcome outcome = IsolatedOutcome::NotStarted;
    int detail = 0;  // the exit status or the signal
    // What the child sent; whole only for Replied (and even then it is outside data, to be
    // checked like a file).
    std::vector<std::uint8_t> reply;
};

// Runs `work` in a child process and collects its reply: at most `replyLimit` bytes within
// `timeLimit` (a child that sends more or takes longer is killed). Returns once the child has
// ended and been waited for; nothing the child does can end this process.
IsolatedResult runIsolated(const IsolatedWork& work, std::size_t replyLimit,
                           std::chrono::milliseconds timeLimit);

}  // namespace quorlane
