/*
 * Checks the queue of prepared answers that takes the place of a file dialog. Paths and cancels
 * are added at the end, and open takes the front one and holds it against the purpose: opening
 * needs a regular file, saving a folder that exists. An answer that does not fit is used up and
 * comes back as a cancel, so the next call gets the next answer.
 */
#include "shell/script_answers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shell/file_dialog.h"
#include "support/test_support.h"

namespace quorlane {
namespace {

TEST(ScriptAnswers, AnswersInOrderAndCancelsWhenNothingIsQueued) {
    const std::filesystem::path file = std::filesystem::path(testing::uniqueTempPath("answer.asc"));
    std::ofstream(file) << "x";
    ScriptAnswers answers;
    answers.add(file.string());
    answers.add(std::nullopt);
    answers.add(file.string());
    EXPECT_EQ(answers.open(DialogPurpose::OpenObject), file.string());
    EXPECT_EQ(answers.open(DialogPurpose::OpenObject), std::nullopt);
    // A queued cancel is used up like a path: three were added and two taken.
    EXPECT_EQ(answers.pending(), 1u);
    EXPECT_EQ(answers.open(DialogPurpose::OpenTexture), file.string());
    EXPECT_EQ(answers.open(DialogPurpose::OpenObject), std::nullopt);
    std::filesystem::remove(file);
}

TEST(ScriptAnswers, APathThatIsNoRegularFileCountsAsCancelled) {
    ScriptAnswers answers;
    answers.add(testing::uniqueTempPath("missing.3ds"));
    answers.add(::testing::TempDir());  // a directory
    const std::filesystem::path file = std::filesystem::path(testing::uniqueTempPath("real.3ds"));
    std::ofstream(file) << "x";
    answers.add(file.string());
    EXPECT_EQ(answers.open(DialogPurpose::OpenObject), std::nullopt);
    EXPECT_EQ(answers.open(DialogPurpose::OpenObject), std::nullopt);
    EXPECT_EQ(answers.open(DialogPurpose::OpenObject), file.string());  // each answer is used once
    std::filesystem::remove(file);
}

// A save names a file that need not exist yet, in a folder that does.
TEST(ScriptAnswers, ASaveTakesANewFileInAnExistingFolder) {
    ScriptAnswers answers;
    const std::string fresh = testing::uniqueTempPath("fresh.stl");
    // The file must not exist, or the first save would not show that a new name is accepted.
    std::filesystem::remove(fresh);
    for (const std::string& path : {fresh, std::string("relative.ply"), ::testing::TempDir(),
                                    testing::uniqueTempPath("no_folder") + "/x.obj"}) {
        answers.add(path);
    }
    EXPECT_EQ(answers.open(DialogPurpose::SaveObject), fresh);
    // A bare name has no folder part to look for, so it is accepted as it stands and returned
    // unchanged.
    EXPECT_EQ(answers.open(DialogPurpose::SaveObject), "relative.ply");
    EXPECT_EQ(answers.open(DialogPurpose::SaveObject), std::nullopt);  // a folder
    EXPECT_EQ(answers.open(DialogPurpose::SaveObject), std::nullopt);  // in no folder
    answers.add(fresh);
    EXPECT_EQ(answers.open(DialogPurpose::OpenObject), std::nullopt);  // opening needs the file
}

}  // namespace
}  // namespace quorlane
