// F10 in a headless run: the screenshots land in the working directory, each a new file, and
// show the client area as the `snapshot` command writes it.
#include <algorithm>

#include "e2e/script_fixture.h"

namespace e2e {
namespace {

std::vector<fs::path> screenshotsIn(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().rfind("quorlane-", 0) == 0) found.push_back(entry);
    }
    // "quorlane-D-T.png" sorts after "quorlane-D-T-2.png"; the shorter name came first.
    std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
        const std::string x = a.filename().string(), y = b.filename().string();
        return x.size() != y.size() ? x.size() < y.size() : x < y;
    });
    return found;
}

TEST_F(HeadlessScript, F10WritesWhatTheWindowShowsAndNeverOverwrites) {
    // The object stands still, so each frame is the one the snapshot holds.
    const RunResult r =
        run("--screen 1280x800 --builtin heart",
            "key F11\nkey SPACE\nframes 2\nsnapshot before.png\nkey F10\nkey F10\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<fs::path> shots = screenshotsIn(dir_);
    ASSERT_EQ(shots.size(), 2u);
    const std::string first = shots[0].filename().string(), second = shots[1].filename().string();
    // quorlane-YYYYMMDD-HHMMSS.png; the second one a new file beside it.
    EXPECT_EQ(first.size(), std::string("quorlane-20261224-101500.png").size()) << first;
    EXPECT_NE(first, second);
    EXPECT_EQ(readFile(shots[0]), readFile(dir_ / "before.png"));
    // The second shows the first one's note in the status strip, so it differs from the first.
    EXPECT_NE(readFile(shots[1]), readFile(shots[0]));
}

}  // namespace
}  // namespace e2e
