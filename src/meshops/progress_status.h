// Progress of a long mesh tool in the status strip: the tool's own text when it starts, and,
// when it has run for a while, how far it has got after that text ("Remove inside faces ..
// 37/125"), at most once per interval, so that the window never looks frozen and the strip is
// not redrawn more than a few times a second.
//
// Called from the thread that runs the tool (not from its workers).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "model/feedback.h"

namespace quorlane {

class ProgressStatus {
  public:
    static constexpr std::chrono::milliseconds kDefaultInterval{250};

    // Shows text at once.
    ProgressStatus(Feedback& feedback, const char* text, std::uint64_t total,
                   std::chrono::steady_clock::duration interval = kDefaultInterval);

    // Shows "text done/total" when at least the interval has passed since the last message.
    void update(std::uint64_t done);

  private:
    Feedback& feedback_;
    std::string text_;
    std::uint64_t total_;
    std::chrono::steady_clock::duration interval_;
    std::chrono::steady_clock::time_point lastShown_;
};

}  // namespace quorlane
