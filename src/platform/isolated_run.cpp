/*
 * Forks a child that runs the work and writes its reply to a pipe, while the parent reads until
 * the pipe closes and then waits for the child's exit status. One deadline covers both the reading
 * and the waiting. If either fails, the child is killed and reaped, and the partial reply is
 * dropped.
 */
#include "platform/isolated_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <optional>
#include <thread>

namespace quorlane {

namespace {

using Clock = std::chrono::steady_clock;

// The child's side: runs the work with a sink on the pipe and ends without returning.
[[noreturn]] void runChild(const IsolatedWork& work, int out) {
    const ReplySink send = [out](const void* bytes, std::size_t size) {
        const auto* at = static_cast<const char*>(bytes);
        while (size > 0) {
            // A pipe may accept only part of the bytes, so the loop advances by what was written
            // and retries after an interrupting signal.
            const ssize_t written = write(out, at, size);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return false;
            at += written;
            size -= static_cast<std::size_t>(written);
        }
        return true;
    };
    // The status reaches the parent as the result's detail: 1 when the work returns false, 2 when
    // it throws. Catching everything keeps an exception from unwinding into the copied frames of
    // the caller.
    int status = 1;
    try {
        status = work(send) ? 0 : 1;
    } catch (...) {
        status = 2;
    }
    _exit(status);
}

int millisecondsUntil(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // A passed deadline must become 0, since a negative timeout makes poll wait without limit; the
    // upper bound keeps the value within int.
    return static_cast<int>(std::clamp<decltype(left)>(left, 0, 1 << 30));
}

// Reads the pipe to its end into `reply`; the outcome when the child must be stopped instead.
std::optional<IsolatedOutcome> collect(int in, std::size_t limit, Clock::time_point deadline,
                                       std::vector<std::uint8_t>& reply) {
    constexpr std::size_t kFirstRoom = std::size_t{1} << 20;
    std::size_t used = 0;
    for (;;) {
        pollfd ready{in, POLLIN, 0};
        const int polled = poll(&ready, 1, millisecondsUntil(deadline));
        if (polled < 0 && errno == EINTR) continue;
        if (polled < 0) return IsolatedOutcome::NotStarted;
        if (polled == 0) return IsolatedOutcome::TimedOut;
        // The room grows by doubling, so a big reply is read in big blocks.
        if (used == reply.size()) {
            try {
                reply.resize(std::max(kFirstRoom, 2 * reply.size()));
            } catch (const std::bad_alloc&) {
                return IsolatedOutcome::NotStarted;
            }
        }
        // The buffer has free room here, so a result of 0 means the end of the pipe and not a read
        // of zero bytes.
        const ssize_t got = read(in, reply.data() + used, reply.size() - used);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return IsolatedOutcome::NotStarted;
        if (got == 0) break;
        used += static_cast<std::size_t>(got);
        // Checked after the read, so the buffer can briefly hold more than the limit; a reply of
        // exactly the limit is accepted.
        if (used > limit) return IsolatedOutcome::ReplyTooLong;
    }
    reply.resize(used);
    return std::nullopt;
}

// Waits for the child's end until the deadline; false when it is still running then.
bool waitUntil(pid_t child, Clock::time_point deadline, int& status) {
    for (;;) {
        // Checked before the deadline, so a child that has already ended counts as finished even
        // when time is up. WNOHANG returns at once, which is why the loop sleeps between tries.
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child) return true;
        if (ended < 0 && errno != EINTR) return false;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void killAndWait(pid_t child, int& status) {
    kill(child, SIGKILL);
    // Waiting after the kill reaps the child, so no zombie process stays behind.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

IsolatedResult runIsolated(const IsolatedWork& work, std::size_t replyLimit,
                           std::chrono::milliseconds timeLimit) {
    IsolatedResult result;
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return result;
    // Taken before the fork, so the child's start counts towards the limit too.
    const Clock::time_point deadline = Clock::now() + timeLimit;
    const pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return result;
    }
    if (child == 0) {
        close(pipeEnds[0]);
        runChild(work, pipeEnds[1]);
    }
    // The parent must close its own write end before collecting: while it stays open, read would
    // not report the end of the pipe even after the child has gone.
    close(pipeEnds[1]);
    const std::optional<IsolatedOutcome> stopped =
        collect(pipeEnds[0], replyLimit, deadline, result.reply);
    close(pipeEnds[0]);
    int status = 0;
    // A stopped collection goes straight to the kill without waiting out the deadline. If
    // collection finished but the child did not end in time, the outcome falls back to TimedOut.
    if (stopped || !waitUntil(child, deadline, status)) {
        killAndWait(child, status);
        result.outcome = stopped.value_or(IsolatedOutcome::TimedOut);
        result.reply.clear();
        return result;
    }
    // A child ended by a signal has no exit status, so the two cases are told apart before detail
    // is filled.
    if (WIFSIGNALED(status)) {
        result.outcome = IsolatedOutcome::Crashed;
        result.detail = WTERMSIG(status);
    } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        result.outcome = IsolatedOutcome::Failed;
        result.detail = WEXITSTATUS(status);
    } else {
        result.outcome = IsolatedOutcome::Replied;
    }
    if (result.outcome != IsolatedOutcome::Replied) result.reply.clear();
    return result;
}

}  // namespace quorlane
