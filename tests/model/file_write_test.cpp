// Saving: a file is replaced only by a complete write, and a save that cannot get its memory
// fails (and says so to its caller) instead of ending the program.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "model/file_3ds.h"
#include "model/file_asc.h"
#include "support/test_support.h"

namespace quorlane {
namespace {

namespace fs = std::filesystem;

class FileWrite : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = testing::uniqueTempPath("file_write");
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const char* name) const { return (dir_ / name).string(); }
    static std::string contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The names in the folder, so that a test sees that no partial file stays behind.
    std::vector<std::string> names() const {
        std::vector<std::string> all;
        for (const auto& entry : fs::directory_iterator(dir_))
            all.push_back(entry.path().filename().string());
        std::sort(all.begin(), all.end());
        return all;
    }

    fs::path dir_;
};

TEST_F(FileWrite, ReplacesAFileOnlyWithACompleteWrite) {
    const std::string target = path("object.asc");
    std::ofstream(target) << "the user's work";
    ASSERT_TRUE(writeWholeFile(target, "new", 3));
    EXPECT_EQ(contents(target), "new");
    EXPECT_EQ(names(), std::vector<std::string>{"object.asc"});
    // A target that cannot be replaced (a folder of that name), and a folder that is missing.
    fs::create_directories(path("taken"));
    EXPECT_FALSE(writeWholeFile(path("taken"), "new", 3));
    EXPECT_TRUE(fs::is_directory(path("taken")));
    EXPECT_FALSE(writeWholeFile(path("missing/object.3ds"), "new", 3));
    EXPECT_EQ(names(), (std::vector<std::string>{"object.asc", "taken"}));
}

// A write that fails half-way (here: the file may grow to 100 bytes only, in a child process)
// leaves the old file as it was and no partial file beside it.
TEST_F(FileWrite, AWriteThatFailsHalfWayLeavesTheOldFile) {
    const std::string target = path("object.3ds");
    std::ofstream(target) << "the user's work";
    const std::string big(100000, 'x');
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing
        const rlimit limit{100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(writeWholeFile(target, big.data(), big.size()) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write did not report its failure";
    EXPECT_EQ(contents(target), "the user's work");
    EXPECT_EQ(names(), std::vector<std::string>{"object.3ds"});
}

// An object that claims more vertices and faces than any buffer may hold: the writers cannot
// get the memory for its text or for the plan of its blocks, and fail before they read a
// vertex. The files of an earlier save stay as they were.
TEST_F(FileWrite, ASaveWithoutTheMemoryItNeedsFailsAndKeepsTheOldFiles) {
    testing::RecordingFeedback feedback;
    Mesh mesh;
    ASSERT_TRUE(allocateMesh(mesh, 1, 1, false, feedback));
    mesh.vertexCount = mesh.faceCount = std::numeric_limits<std::uint32_t>::max();
    std::ofstream(path("object.asc")) << "saved before";
    std::ofstream(path("object.3ds")) << "saved before";
    EXPECT_FALSE(writeAsc(mesh, path("object.asc")));
    EXPECT_FALSE(write3ds(mesh, path("object.3ds")));
    EXPECT_EQ(build3ds(mesh).size(), 0u);
    EXPECT_THROW(buildAsc(mesh), std::bad_alloc);
    EXPECT_EQ(contents(path("object.asc")), "saved before");
    EXPECT_EQ(contents(path("object.3ds")), "saved before");
    EXPECT_EQ(names(), (std::vector<std::string>{"object.3ds", "object.asc"}));
    mesh.vertexCount = mesh.faceCount = 1;
}

}  // namespace
}  // namespace quorlane
