/*
 * Checks that a progress line appears at once with its bare text and is then replaced by the count
 * reached, but not before the interval has passed.
 */
#include "meshops/progress_status.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace quorlane {
namespace {

using Strings = std::vector<std::string>;

TEST(ProgressStatus, ShowsTheTextThenHowFarOncePerInterval) {
    testing::RecordingFeedback everyStep;
    ProgressStatus progress(everyStep, "Remove inside faces ..", 125,
                            std::chrono::steady_clock::duration::zero());
    progress.update(5);
    progress.update(125);
    EXPECT_EQ(everyStep.statuses, (Strings{"Remove inside faces ..", "Remove inside faces .. 5/125",
                                           "Remove inside faces .. 125/125"}));

    testing::RecordingFeedback slow;
    ProgressStatus hourly(slow, "Remove cracks ..", 9, std::chrono::hours(1));
    // This update falls within the hour that began with the first text, so it shows nothing.
    hourly.update(3);
    EXPECT_EQ(slow.statuses, Strings{"Remove cracks .."});
}

}  // namespace
}  // namespace quorlane
