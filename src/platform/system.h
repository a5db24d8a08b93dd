// The few operating-system services that the layers below the shell need: scheduling
// priority and processor binding of threads, the time-stamp counter, the local time and the
// machine's memory. Every call is a request that the system may refuse; a refusal is reported,
// never fatal.
#pragma once

#include <cstdint>
#include <vector>

namespace quorlane {

// Asks for a raised scheduling priority (a lower nice value) for the calling thread. Without
// the privilege the system refuses, which is fine: false then.
bool raiseCurrentThreadPriority();

// The processors the calling thread may run on, in increasing order; empty when the system
// does not say.
std::vector<int> currentThreadProcessors();
// Lets the calling thread run on exactly these processors. True when it took effect.
bool setCurrentThreadProcessors(const std::vector<int>& processors);

// The processor's time-stamp counter.
std::uint64_t timeStampCounter();

// The machine's physical memory in bytes; 0 when the system does not say.
std::uint64_t physicalMemoryBytes();

// A moment of the local calendar, to the second.
struct LocalDateTime {
    int year = 1970, month = 1, day = 1;  // month 1..12, day 1..31
    int hour = 0, minute = 0, second = 0;
};

// The local date and time now (in universal time where the local zone cannot be had).
LocalDateTime localDateTimeNow();

}  // namespace quorlane
