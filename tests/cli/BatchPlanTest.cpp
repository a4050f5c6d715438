/*
 * Checks how PlanBatch arranges the jobs of one run by the files they touch: which earlier jobs
 * each one waits for, which is refused, and how many bytes there are to read. Real files and links
 * are used, because different paths can lead to the same file.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/BatchPlan.h"

namespace fs = std::filesystem;
using namespace dotshift::cli;

namespace {

using Waits = std::vector<std::vector<std::size_t>>;

class BatchPlanTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time apart; leftovers under the
        // same name are cleared first.
        dir_ = fs::temp_directory_path() / ("dotshift-plan-test-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "out");
        for (const char* name : {"a.nc", "b.nc", "out/a.nc"}) {
            std::ofstream(dir_ / name) << "X1\r\n";
        }
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string P(const std::string& name) const { return (dir_ / name).string(); }

    // What each job waits for.
    Waits WaitsOf(const CliOptions& options) const
    {
        Waits waits;
        for (const auto& job : PlanBatch(options).jobs) {
            waits.push_back(job.waitsFor);
        }
        return waits;
    }

    fs::path dir_;
};

TEST_F(BatchPlanTest, InputsThatShareAFileWaitForTheEarlierOnes)
{
    fs::create_hard_link(P("a.nc"), P("hard.nc"));
    fs::create_symlink(P("a.nc"), P("soft.nc"));
    CliOptions inPlace;
    inPlace.inPlace = true;
    inPlace.inputs = {P("a.nc"), P("b.nc"), P("hard.nc"), dir_.string() + "/./soft.nc"};
    // hard.nc is the same file as a.nc, so job 2 waits for job 0. soft.nc is that file again, but
    // job 3 names only job 2, which itself waits for job 0.
    EXPECT_EQ(WaitsOf(inPlace), (Waits{{}, {}, {0}, {2}}));

    // A check writes nothing: the same file may be read side by side.
    inPlace.check = true;
    EXPECT_EQ(WaitsOf(inPlace), (Waits{{}, {}, {}, {}}));

    // The second writes the file that the first reads through a link.
    fs::create_symlink(P("out/a.nc"), P("result.nc"));
    CliOptions outDir;
    outDir.outputDir = P("out");
    outDir.inputs = {P("result.nc"), P("a.nc"), P("b.nc"), P("out/b.nc")};
    const BatchPlan plan = PlanBatch(outDir);
    // The result of a.nc is out/a.nc, which job 0 reads through result.nc. Job 3 would write
    // out/b.nc, already the result of job 2, and is refused instead of waiting.
    EXPECT_EQ(WaitsOf(outDir), (Waits{{}, {0}, {}, {}}));
    EXPECT_EQ(plan.jobs[3].refusal,
              "not converted: its result " + P("out/b.nc") + " would replace that of " + P("b.nc"));
    // Three inputs exist, each with the four bytes X, 1, CR and LF; out/b.nc does not exist and
    // adds nothing.
    EXPECT_EQ(plan.totalBytes, 4u * 3);
}

}  // namespace
