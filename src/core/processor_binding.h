// Keeps the calling thread on one processor for a scope and then gives it back the processors
// it had. Where the system refuses (or has no such processor) the thread simply stays free.
#pragma once

#include <vector>

namespace quorlane {

class ScopedProcessorBinding {
  public:
    explicit ScopedProcessorBinding(int processor);
    ~ScopedProcessorBinding();
    ScopedProcessorBinding(const ScopedProcessorBinding&) = delete;
    ScopedProcessorBinding& operator=(const ScopedProcessorBinding&) = delete;

    bool bound() const { return bound_; }

  private:
    std::vector<int> previous_;
    bool bound_ = false;
};

}  // namespace quorlane
