#include "core/processor_binding.h"

#include <algorithm>

#include "platform/system.h"

namespace quorlane {

ScopedProcessorBinding::ScopedProcessorBinding(int processor)
    : previous_(currentThreadProcessors()) {
    // Only a processor this thread may already use.
    if (std::find(previous_.begin(), previous_.end(), processor) == previous_.end()) return;
    bound_ = setCurrentThreadProcessors({processor});
}

ScopedProcessorBinding::~ScopedProcessorBinding() {
    if (bound_) (void)setCurrentThreadProcessors(previous_);
}

}  // namespace quorlane
