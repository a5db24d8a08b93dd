// The script runner on a script whose reading fails half-way.
#include "shell/script_runner.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>

namespace quorlane {
namespace {

// Serves `text`, then fails the next read as a disk error would.
class FailingAfter : public std::streambuf {
  public:
    explicit FailingAfter(std::string text) : text_(std::move(text)) {
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

  protected:
    int_type underflow() override { throw std::ios_base::failure("read error"); }

  private:
    std::string text_;
};

TEST(ScriptRunner, AReadErrorHalfWayIsAScriptErrorAfterTheLinesRead) {
    std::ostringstream out, err;
    HeadlessPlatform platform(out);
    ScriptAnswers answers;
    Shell shell(platform, answers, {800, 600}, StartupObject{std::nullopt, kObjectHeart});
    ScriptRunner runner(shell, platform, answers, out, err);
    FailingAfter buffer("print stats\nprint mode\n");
    std::istream script(&buffer);
    EXPECT_EQ(runner.run(script, "half.txt"), 2);
    EXPECT_EQ(err.str(), "quorlane: cannot read the script 'half.txt' after line 2\n");
    // The two lines before the failure ran, and nothing after them.
    const std::string printed = out.str();
    const std::string last = "stats edges=185 faces=112 vertices=76\nmode 18 \"";
    ASSERT_NE(printed.find(last), std::string::npos) << printed;
    EXPECT_EQ(printed.find('\n', printed.find(last) + last.size()) + 1, printed.size()) << printed;
}

}  // namespace
}  // namespace quorlane
