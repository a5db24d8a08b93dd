/*
 * Wraps Linux scheduling, memory and clock calls in functions that keep no state and turn a
 * refusal into false, an empty list, 0 or universal time.
 */
#include "platform/system.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <x86intrin.h>

#include <ctime>

namespace quorlane {

namespace {

bool setAffinity(pthread_t thread, const std::vector<int>& processors) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int p : processors) {
        // CPU_SET has room for processors below CPU_SETSIZE; one bad number rejects the whole list
        // before the thread's binding is touched.
        if (p < 0 || p >= CPU_SETSIZE) return false;
        CPU_SET(p, &set);
    }
    return !processors.empty() && pthread_setaffinity_np(thread, sizeof set, &set) == 0;
}

}  // namespace

bool raiseCurrentThreadPriority() {
    // On Linux a nice value belongs to a thread, so passing the thread's id leaves the other
    // threads alone.
    const auto tid = static_cast<id_t>(syscall(SYS_gettid));
    return setpriority(PRIO_PROCESS, tid, -10) == 0;
}

std::vector<int> currentThreadProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> processors;
    if (pthread_getaffinity_np(pthread_self(), sizeof set, &set) != 0) return processors;
    for (int p = 0; p < CPU_SETSIZE; ++p) {
        if (CPU_ISSET(p, &set)) processors.push_back(p);
    }
    return processors;
}

bool setCurrentThreadProcessors(const std::vector<int>& processors) {
    return setAffinity(pthread_self(), processors);
}

std::uint64_t timeStampCounter() {
    return __rdtsc();
}

std::uint64_t physicalMemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf answers -1 for an unknown value, which would become a huge size once unsigned.
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

LocalDateTime localDateTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    if (localtime_r(&now, &parts) == nullptr) gmtime_r(&now, &parts);
    // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
            parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

}  // namespace quorlane
