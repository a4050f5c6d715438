#include "cli/BatchRun.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/BatchPlan.h"
#include "cli/CommitQueue.h"
#include "cli/FileJob.h"
#include "cli/InOrderOutput.h"
#include "cli/Messages.h"
#include "cli/OutputFile.h"
#include "cli/ProgressMeter.h"

namespace dotshift::cli {

namespace {

// Which jobs have finished, for jobs that must wait for earlier ones.
class FinishedJobs {
public:
    explicit FinishedJobs(std::size_t jobs) : finished_(jobs, false) {}

    void WaitFor(const std::vector<std::size_t>& jobs)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] {
            return std::all_of(jobs.begin(), jobs.end(),
                               [&](std::size_t job) { return finished_[job]; });
        });
    }
    void Finish(std::size_t job)
    {
        {
            const std::lock_guard lock(mutex_);
            finished_[job] = true;
        }
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<bool> finished_;
};

// Outputs synced at once, and converted outputs waiting for their sync (each holds its
// temporary file open, and the job's messages until it is in place).
constexpr std::size_t kCommitThreads = 8;
constexpr std::size_t kCommitsWaiting = 16;

}  // namespace

int RunBatch(const CliOptions& options, std::FILE* errors)
{
    const BatchPlan plan = PlanBatch(options);
    if (const auto collision = ReportCollision(options, plan)) {
        std::fprintf(errors, "%s\nRun with --help for more information.\n", collision->c_str());
        return 2;
    }
    ProgressMeter meter(IsTerminal(errors) ? errors : nullptr, plan.totalBytes);
    RemoveTemporaryFileOnTermination();

    // The review's report, JSON Lines.
    std::optional<ReportTarget> reportFile;
    if (!options.reportFile.empty() && options.reportFile != "-") {
        try {
            reportFile.emplace(options.reportFile);
        } catch (const files::FileWriteError& error) {
            std::fprintf(errors, "%s: cannot write: %s\n",
                         PrintableName(options.reportFile).c_str(), WriteProblem(error).c_str());
            return 1;
        } catch (const std::system_error& error) {
            std::fprintf(errors, "%s: cannot write: %s\n",
                         PrintableName(options.reportFile).c_str(), error.code().message().c_str());
            return 1;
        }
    }
    InOrderOutput out(plan.jobs.size(), errors, meter, [&](std::string_view bytes) {
        if (reportFile) {
            reportFile->Write(bytes);
        } else {
            WriteAll(STDOUT_FILENO, bytes);
        }
    });

    // Jobs are taken in input order; one waits only for earlier ones, so the earliest unfinished
    // job can always go on and every wait ends.
    FinishedJobs finished(plan.jobs.size());
    std::atomic<std::size_t> nextJob = 0;
    std::atomic<bool> failed = false;
    std::atomic<std::size_t> warnings = 0;
    // Each output is synced and renamed on the commit queue while the next files convert; the
    // job is finished (its messages let out, the jobs that wait for it let go) once it is in
    // place. Files of a batch mostly wait for the disk there: several syncs go at once.
    CommitQueue commits(plan.jobs.size() > 1 ? kCommitThreads : 0, kCommitsWaiting);
    auto work = [&] {
        for (std::size_t index; (index = nextJob++) < plan.jobs.size();) {
            const FileJob& job = plan.jobs[index];
            finished.WaitFor(job.waitsFor);
            FileJobOutcome outcome = RunFileJob(options, job, index, out, true);
            if (outcome.failed) {
                failed = true;
            }
            warnings += outcome.warnings;
            commits.Add([&, index, pending = std::move(outcome.pending)] {
                if (pending && !CommitPendingOutput(*pending, index, out)) {
                    failed = true;
                }
                out.Finish(index);
                finished.Finish(index);
            });
        }
    };
    const std::size_t workers = std::min<std::size_t>(options.jobs, plan.jobs.size());
    std::vector<std::thread> helpers;
    for (std::size_t i = 1; i < workers; ++i) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // fewer threads than asked for: the others take their files
        }
    }
    work();  // one file after the other when no thread was started
    for (auto& helper : helpers) {
        helper.join();
    }
    commits.Finish();

    meter.Clear();
    if (const auto problem = out.FinishReport()) {
        std::fprintf(errors, "%s: cannot write the report: %s\n",
                     PrintableName(options.reportFile).c_str(), problem->c_str());
        return 1;
    }
    try {
        if (reportFile) {
            reportFile->Commit();
        }
    } catch (const std::exception& error) {
        std::fprintf(errors, "%s: cannot write the report: %s\n",
                     PrintableName(options.reportFile).c_str(), error.what());
        return 1;
    }
    if (failed || out.MessagesLost()) {
        return 1;
    }
    return options.check && warnings > 0 ? 3 : 0;
}

}  // namespace dotshift::cli
