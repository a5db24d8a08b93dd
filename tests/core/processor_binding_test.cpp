// The transform workers' scoped processor binding.

#include "core/processor_binding.h"

#include <gtest/gtest.h>
#include <pthread.h>

namespace quorlane {
namespace {

// A failed query is recorded without stopping the test; CPU_ZERO has given the set a defined,
// empty content beforehand.
cpu_set_t currentSet() {
    cpu_set_t set;
    CPU_ZERO(&set);
    EXPECT_EQ(pthread_getaffinity_np(pthread_self(), sizeof set, &set), 0);
    return set;
}

TEST(ScopedProcessorBinding, BindsForTheScopeAndGivesTheProcessorsBack) {
    const cpu_set_t before = currentSet();
    int allowed = -1;
    // Takes the first processor this thread may use, since processor 0 may be excluded.
    for (int p = 0; p < CPU_SETSIZE && allowed < 0; ++p)
        if (CPU_ISSET(p, &before)) allowed = p;
    ASSERT_GE(allowed, 0);
    {
        const ScopedProcessorBinding binding(allowed);
        // The system may refuse the binding; then only the unchanged set after the scope is
        // checked.
        if (binding.bound()) {
            const cpu_set_t during = currentSet();
            EXPECT_EQ(CPU_COUNT(&during), 1);
            EXPECT_TRUE(CPU_ISSET(allowed, &during));
        }
    }
    const cpu_set_t after = currentSet();
    EXPECT_TRUE(CPU_EQUAL(&before, &after));
}

TEST(ScopedProcessorBinding, AProcessorTheThreadMayNotUseLeavesItFree) {
    const cpu_set_t before = currentSet();
    // Both values lie just outside the indices a cpu_set_t can hold, 0 to CPU_SETSIZE - 1.
    for (int p : {-1, CPU_SETSIZE}) {
        const ScopedProcessorBinding binding(p);
        EXPECT_FALSE(binding.bound());
    }
    const cpu_set_t after = currentSet();
    EXPECT_TRUE(CPU_EQUAL(&before, &after));
}

}  // namespace
}  // namespace quorlane
