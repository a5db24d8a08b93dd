// The fixture of the whole-program tests: runs the binary with a headless script in a
// folder of its own and collects its exit status and printed lines.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace e2e {


namespace fs = std::filesystem;

struct RunResult {
    int status = -1;
    std::vector<std::string> out;  // stdout lines
    std::string err;
};

inline std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class HeadlessScript : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = quorlane::testing::uniqueTempPath(
            std::string("e2e_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    static std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

    // Runs `quorlane ARGS --headless SCRIPT` (the script from a file, or from standard input
    // with `fromStdin`) in the test's folder.
    RunResult run(const std::string& args, const std::string& script, bool fromStdin = false) {
        const fs::path scriptPath = dir_ / "script.txt";
        std::ofstream(scriptPath) << script;
        return runArgs(args + (fromStdin ? " --headless - < " + quoted(scriptPath)
                                         : " --headless " + quoted(scriptPath)));
    }

    // Runs the binary with a raw command line (standard input is empty unless redirected).
    RunResult runArgs(const std::string& args) {
        const fs::path out = dir_ / "out.txt", err = dir_ / "err.txt";
        const std::string command = "cd " + quoted(dir_) + " && " + QUORLANE_BINARY + " " + args +
                                    " > " + quoted(out) + " 2> " + quoted(err);
        RunResult result;
        const int raw = std::system(("(" + command + ") < /dev/null").c_str());
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.out = linesOf(readFile(out));
        result.err = readFile(err);
        return result;
    }

    // The lines that start with `prefix`.
    static std::vector<std::string> withPrefix(const RunResult& run, const std::string& prefix) {
        std::vector<std::string> lines;
        for (const std::string& line : run.out) {
            if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        }
        return lines;
    }

    static float zoomOf(const std::string& viewLine) {
        const std::size_t at = viewLine.find(" zoom=");
        EXPECT_NE(at, std::string::npos) << viewLine;
        return at == std::string::npos ? 0.0f : std::strtof(viewLine.c_str() + at + 6, nullptr);
    }

    // The y, x and z angles of a view line.
    static std::vector<int> anglesOf(const std::string& viewLine) {
        std::vector<int> angles(3, -1);
        const std::size_t at = viewLine.find(" angles=");
        if (at == std::string::npos || std::sscanf(viewLine.c_str() + at, " angles=%d,%d,%d",
                                                   &angles[0], &angles[1], &angles[2]) != 3) {
            ADD_FAILURE() << viewLine;
        }
        return angles;
    }

    fs::path dir_;
};

}  // namespace e2e
