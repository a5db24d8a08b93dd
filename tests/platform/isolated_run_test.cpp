// Work run in a child process: its reply arrives whole, and every way a child can go wrong (a
// crash, a failure, a reply beyond the limit, a child that does not end) gives no reply and
// leaves this process as it was.
#include "platform/isolated_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

#include "core/worker_pool.h"

namespace quorlane {
namespace {

using namespace std::chrono_literals;

bool sendText(const ReplySink& send, const std::string& text) {
    return send(text.data(), text.size());
}

[[noreturn]] void crashWith(int signal) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    _exit(100);
}

struct Case {
    const char* name;
    IsolatedWork work;
    IsolatedOutcome outcome;
    int detail;
    // Short only for the children that never end: a busy machine must not make the others
    // time out.
    std::chrono::milliseconds timeLimit = 10s;
};

constexpr std::size_t kLimit = 1000;

std::vector<Case> failingChildren() {
    return {
        {"ends by SIGSEGV", [](const ReplySink&) -> bool { crashWith(SIGSEGV); },
         IsolatedOutcome::Crashed, SIGSEGV},
        {"aborts after a part of its reply",
         [](const ReplySink& send) -> bool {
             sendText(send, "half");
             std::abort();
         },
         IsolatedOutcome::Crashed, SIGABRT},
        {"says it failed", [](const ReplySink& send) { return !sendText(send, "x"); },
         IsolatedOutcome::Failed, 1},
        {"exits with 3", [](const ReplySink&) -> bool { _exit(3); }, IsolatedOutcome::Failed, 3},
        {"throws", [](const ReplySink&) -> bool { throw std::runtime_error("no"); },
         IsolatedOutcome::Failed, 2},
        {"sends one byte beyond the limit",
         [](const ReplySink& send) { return sendText(send, std::string(kLimit + 1, 'a')); },
         IsolatedOutcome::ReplyTooLong, 0},
        {"sends without end",
         [](const ReplySink& send) {
             const std::string block(4096, 'b');
             while (sendText(send, block)) {
             }
             return true;
         },
         IsolatedOutcome::ReplyTooLong, 0},
        {"never ends",
         [](const ReplySink&) {
             std::this_thread::sleep_for(1h);
             return true;
         },
         IsolatedOutcome::TimedOut, 0, 300ms},
        {"sends its reply and never ends",
         [](const ReplySink& send) {
             sendText(send, "done");
             std::this_thread::sleep_for(1h);
             return true;
         },
         IsolatedOutcome::TimedOut, 0, 300ms},
    };
}

TEST(IsolatedRun, EachFaultOfTheChildGivesNoReplyAndTheParentGoesOn) {
    for (const Case& c : failingChildren()) {
        SCOPED_TRACE(c.name);
        const IsolatedResult result = runIsolated(c.work, kLimit, c.timeLimit);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.detail, c.detail);
        EXPECT_TRUE(result.reply.empty());
    }
    // The parent is whole: the next child replies as ever.
    const IsolatedResult after = runIsolated(
        [](const ReplySink& send) { return sendText(send, "still here"); }, kLimit, 10s);
    EXPECT_EQ(after.outcome, IsolatedOutcome::Replied);
    EXPECT_EQ(std::string(after.reply.begin(), after.reply.end()), "still here");
}

// A reply of many megabytes, sent in pieces of every size, arrives byte for byte; one of
// exactly the limit is still whole.
TEST(IsolatedRun, ABigReplyArrivesWholeUpToTheLimit) {
    constexpr std::size_t kSize = 40u << 20;
    const auto pattern = [](std::size_t i) { return static_cast<std::uint8_t>(i * 131 + i / 7); };
    const IsolatedResult result = runIsolated(
        [&](const ReplySink& send) {
            std::vector<std::uint8_t> bytes(kSize);
            for (std::size_t i = 0; i < kSize; ++i) bytes[i] = pattern(i);
            std::size_t at = 0;
            for (std::size_t piece = 1; at < kSize; piece = piece * 3 + 1) {
                const std::size_t n = std::min(piece, kSize - at);
                if (!send(bytes.data() + at, n)) return false;
                at += n;
            }
            return true;
        },
        kSize, 20s);
    ASSERT_EQ(result.outcome, IsolatedOutcome::Replied);
    ASSERT_EQ(result.reply.size(), kSize);
    for (std::size_t i = 0; i < kSize; ++i) ASSERT_EQ(result.reply[i], pattern(i)) << i;
}

// What the child does to its memory stays in the child, also while worker threads of the
// parent are running.
TEST(IsolatedRun, TheChildsMemoryIsItsOwn) {
    WorkerPool pool(4);
    std::vector<int> parentData(1000, 7);
    const IsolatedResult result = runIsolated(
        [&parentData](const ReplySink& send) {
            std::fill(parentData.begin(), parentData.end(), -1);
            std::vector<float> more(1 << 20, 1.5f);
            return send(&more[12345], sizeof(float));
        },
        kLimit, 10s);
    ASSERT_EQ(result.outcome, IsolatedOutcome::Replied);
    ASSERT_EQ(result.reply.size(), sizeof(float));
    float got;
    std::memcpy(&got, result.reply.data(), sizeof got);
    EXPECT_EQ(got, 1.5f);
    EXPECT_EQ(std::count(parentData.begin(), parentData.end(), 7), 1000);
}

}  // namespace
}  // namespace quorlane
