// dotshift-cli as a script calls it: the real binary in a fresh folder, real files, exit statuses
// and messages.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace dotshift::testing {

struct CliResult {
    int status = -1;
    std::string out;
    std::string err;
};

class Cli : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path() /
               ("dotshift-cli-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path Path(const std::string& name) const { return dir_ / name; }

    void Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }

    std::string Read(const std::string& name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // Runs the program in the test folder; `args` is shell text. Standard input comes from
    // `stdinFile`, or, when that is empty, from what `before` pipes in ("cat a.nc |").
    CliResult Run(const std::string& args, const std::string& stdinFile = "/dev/null",
                  const std::string& before = "") const
    {
        std::string command = "cd '" + dir_.string() + "' && " + before + " '" DOTSHIFT_CLI "' " +
                              args + " > .out 2> .err";
        if (!stdinFile.empty()) {
            command += " < " + stdinFile;
        }
        CliResult result;
        const int raw = std::system(command.c_str());
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.out = Read(".out");
        result.err = Read(".err");
        return result;
    }

    // Names in the test folder that look like the program's temporary files.
    std::string TemporaryFiles(const std::string& folder = "") const
    {
        std::string found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_ / folder)) {
            const std::string name = entry.path().filename().string();
            if (name.find(".dotshift-") != std::string::npos) {
                found += name + " ";
            }
        }
        return found;
    }

    std::filesystem::path dir_;
};

inline constexpr const char* kPoint = "--to point --increment 0.001";
inline constexpr const char* kNoPoint = "--to nopoint --increment 0.001";

}  // namespace dotshift::testing
