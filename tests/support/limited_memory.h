// Runs a piece of a test with the address space limited to what the process uses now plus a
// margin, so that an allocation somewhere in it fails; in a death-test child, so that the
// limit and whatever it breaks stay there. The sanitizer build skips these tests: its shadow
// memory does not fit a limited address space.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <vector>

namespace quorlane::testing {

// What one limited run ended with (the child's exit status).
enum LimitedOutcome : int {
    kKeptWithOneBox = 0,  // the object is as before and one "Memory fail." was shown
    kDone = 1,            // the action finished
    kBroken = 2,          // anything else
};

// Calls run() with the address space limited to the pages in use plus margin bytes.
inline void withAddressSpaceMargin(std::size_t margin, const std::function<void()>& run) {
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    const rlimit saved = limit;
    limit.rlim_cur = static_cast<rlim_t>(pages) * 4096 + margin;
    setrlimit(RLIMIT_AS, &limit);
    run();
    setrlimit(RLIMIT_AS, &saved);
}

// Runs outcome(margin) in a child for each margin: every run must keep the object with one box
// or finish, the first (the tightest) must run out and the last (the roomiest) must finish.
inline void expectKeptOrDone(const std::vector<std::size_t>& margins,
                             const std::function<int(std::size_t)>& outcome) {
    std::vector<int> outcomes;
    for (std::size_t margin : margins) {
        int code = -1;
        EXPECT_EXIT(
            std::exit(outcome(margin)),
            [&](int status) {
                code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                return code == kKeptWithOneBox || code == kDone;
            },
            "")
            << margin << " bytes";
        outcomes.push_back(code);
    }
    EXPECT_EQ(outcomes.front(), kKeptWithOneBox);
    EXPECT_EQ(outcomes.back(), kDone);
}

}  // namespace quorlane::testing
