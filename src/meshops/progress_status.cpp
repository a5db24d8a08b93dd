/*
 * Limits how often counts are shown by a steady clock: lastShown_ starts at construction and moves
 * only when a count is shown; calls in between are dropped.
 */
#include "meshops/progress_status.h"

namespace quorlane {

ProgressStatus::ProgressStatus(Feedback& feedback, const char* text, std::uint64_t total,
                               std::chrono::steady_clock::duration interval)
    : feedback_(feedback),
      text_(text),
      total_(total),
      interval_(interval),
      lastShown_(std::chrono::steady_clock::now()) {
    feedback_.showStatus(text);
}

void ProgressStatus::update(std::uint64_t done) {
    const auto now = std::chrono::steady_clock::now();
    // With a 250 ms interval, of calls 100, 260 and 400 ms after construction only the second
    // shows.
    if (now - lastShown_ < interval_) return;
    lastShown_ = now;
    const std::string shown = text_ + " " + std::to_string(done) + "/" + std::to_string(total_);
    feedback_.showStatus(shown.c_str());
}

}  // namespace quorlane
