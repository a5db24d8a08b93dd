/*
 * Pins the constructing thread to one processor and restores its earlier affinity mask on
 * destruction, which must happen on that same thread because both calls act on pthread_self().
 */
#include "render/processor_binding.h"

#include <pthread.h>

namespace quorlane {

ScopedProcessorBinding::ScopedProcessorBinding(int processor) {
    CPU_ZERO(&previous_);
    if (processor < 0 || processor >= CPU_SETSIZE) return;
    if (pthread_getaffinity_np(pthread_self(), sizeof previous_, &previous_) != 0) return;
    if (!CPU_ISSET(processor, &previous_)) return;  // not a processor this thread may use
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(processor, &one);
    bound_ = pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0;
}

ScopedProcessorBinding::~ScopedProcessorBinding() {
    // bound_ becomes true only after previous_ was read successfully, so an unread mask is never
    // restored.
    if (bound_) (void)pthread_setaffinity_np(pthread_self(), sizeof previous_, &previous_);
}

}  // namespace quorlane
