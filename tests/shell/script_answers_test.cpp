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

}  // namespace
}  // namespace quorlane
