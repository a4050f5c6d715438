/*
 * Plans one job per input, in input order, before anything is converted. PlanBatch chooses each
 * output, refuses a job whose result would replace another's or its own source, and records which
 * earlier jobs it must wait for. Those waits keep the effect of input order for files that several
 * jobs share, and as they point only backwards they cannot form a circle. ReportCollision then
 * checks a finished plan against the report file. Files are mostly compared by FileIdentity, so
 * that two spellings or links to one file count as the same.
 */
#include "cli/BatchPlan.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <optional>
#include <unordered_map>

#include "cli/Messages.h"
#include "files/AtomicFileWriter.h"

namespace dotshift::cli {

namespace {

constexpr const char* kStdinName = "<stdin>";
constexpr int kMaxLinks = 40;

std::string BaseName(const std::string& path)
{
    std::string trimmed = path;
    // Trailing slashes go first, so a/b/ gives b and not an empty name.
    while (trimmed.size() > 1 && trimmed.back() == '/') {
        trimmed.pop_back();
    }
    const auto slash = trimmed.rfind('/');
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

// Where the result of `input` goes; empty for standard output.
std::string OutputFor(const CliOptions& options, const std::string& input)
{
    if (input == "-" && options.outputFile.empty()) {
        return {};
    }
    // A named output file comes before in-place, and in-place before the output folder; with none
    // of them the result goes to standard output.
    if (!options.outputFile.empty()) {
        return options.outputFile;
    }
    if (options.inPlace) {
        return input;
    }
    if (!options.outputDir.empty()) {
        std::string dir = options.outputDir;
        if (dir.back() != '/') {
            dir += '/';
        }
        return dir + BaseName(input);
    }
    return {};
}

// The same string for every path that names the same file: its device and inode when it
// exists; otherwise, where it will be created, its folder's real path and its name, with
// symbolic links followed as writing the file would follow them.
std::string FileIdentity(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        return "inode " + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
    }
    std::string target = path;
    // Reached when stat fails, as for a link whose target does not exist yet. The limit ends a
    // circle of links.
    for (int links = 0; links < kMaxLinks; ++links) {
        char buffer[PATH_MAX];
        const ssize_t size = ::readlink(target.c_str(), buffer, sizeof buffer);
        // A failure means the target is no link, so the walk is done. A full buffer may hold a
        // cut-off text and is not followed.
        if (size < 0 || static_cast<std::size_t>(size) >= sizeof buffer) {
            break;
        }
        const std::string next(buffer, static_cast<std::size_t>(size));
        // A relative link counts from the folder of the link itself: d/a pointing to b leads to
        // d/b.
        target = !next.empty() && next.front() == '/' ? next : files::FolderOf(target) + next;
    }
    std::string folder = files::FolderOf(target);
    const std::string name = target.substr(folder.size());
    if (folder.empty()) {
        folder = ".";
    }
    char* real = ::realpath(folder.c_str(), nullptr);
    // The folder cannot be resolved, so the path as spelled has to serve.
    if (real == nullptr) {
        return "path " + target;
    }
    std::string identity = "path " + std::string(real) + "/" + name;
    std::free(real);
    return identity;
}

}  // namespace

std::optional<std::string> ReportCollision(const CliOptions& options, const BatchPlan& plan)
{
    if (options.reportFile.empty() || options.reportFile == "-") {
        return std::nullopt;
    }
    const std::string report = FileIdentity(options.reportFile);
    for (const auto& job : plan.jobs) {
        if (job.input != "-" && FileIdentity(job.input) == report) {
            return "--report " + PrintableName(options.reportFile) + " is the input " +
                   PrintableName(job.input) + ": the report would replace it";
        }
        // With check set no output is written, so only the inputs can collide with the report.
        if (!job.output.empty() && !options.check && FileIdentity(job.output) == report) {
            return "--report " + PrintableName(options.reportFile) + " is the output " +
                   PrintableName(job.output) + ": the report would replace it";
        }
    }
    return std::nullopt;
}

namespace {

// Who last wrote a file, and who read it since, in input order.
struct FileUsers {
    std::optional<std::size_t> writer;
    std::vector<std::size_t> readersSinceWriter;
};

}  // namespace

BatchPlan PlanBatch(const CliOptions& options)
{
    std::vector<std::string> inputs = options.inputs;
    if (inputs.empty()) {
        inputs.emplace_back("-");
    }

    BatchPlan plan;
    // Two inputs of the same name would overwrite each other's result in --out-dir.
    std::map<std::string, std::string> claimed;
    std::unordered_map<std::string, FileUsers> users;
    for (const auto& input : inputs) {
        const std::size_t index = plan.jobs.size();
        FileJob& job = plan.jobs.emplace_back();
        job.input = input;
        job.name = input == "-" ? kStdinName : input;
        job.output = OutputFor(options, input);

        struct stat info {};
        // Missing inputs and those that are not regular files add nothing to the total; a job
        // refused below has already been counted.
        if (input != "-" && ::stat(input.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            plan.totalBytes += static_cast<std::uint64_t>(info.st_size);
        }
        // In place, the same input may be named twice: the second job waits for the first instead
        // of being refused.
        if (!job.output.empty() && !options.inPlace) {
            auto [it, fresh] = claimed.emplace(job.output, job.name);
            if (!fresh) {
                job.refusal = "not converted: its result " + PrintableName(job.output) +
                              " would replace that of " + PrintableName(it->second);
                // A refused job leaves before its files are recorded, so no later job waits for
                // it.
                continue;
            }
        }
        if (input == "-") {
            continue;  // the only input
        }

        auto waitFor = [&](std::size_t earlier) {
            if (std::find(job.waitsFor.begin(), job.waitsFor.end(), earlier) ==
                job.waitsFor.end()) {
                job.waitsFor.push_back(earlier);
            }
        };
        const bool writes = !options.check && !job.output.empty();
        const std::string read = FileIdentity(input);
        // Stays empty when nothing is written. An identity is never empty, so the input is then
        // recorded as read below.
        const std::string written = writes ? FileIdentity(job.output) : std::string();
        // As `cp a a`: a result lands on its own source only when that is what was asked for.
        const bool exists = read.rfind("inode ", 0) == 0;
        if (writes && exists && read == written && !options.inPlace) {
            job.refusal = "not converted: its result " + PrintableName(job.output) +
                          " is the file itself (--in-place converts a file in place)";
            continue;
        }
        // A job that converts its file in place is recorded only as a writer, and the writer's
        // branch already waits for earlier readers and writers.
        if (read != written) {
            FileUsers& readers = users[read];
            if (readers.writer) {
                waitFor(*readers.writer);
            }
            readers.readersSinceWriter.push_back(index);
        }
        // A writer waits for the last writer and for all who read since. If job 0 reads a file,
        // job 1 writes it and job 2 reads it, then 1 waits for 0 and 2 waits for 1.
        if (writes) {
            FileUsers& file = users[written];
            if (file.writer) {
                waitFor(*file.writer);
            }
            for (const std::size_t reader : file.readersSinceWriter) {
                if (reader != index) {
                    waitFor(reader);
                }
            }
            file.writer = index;
            // Later jobs wait for this writer, which itself waits for these readers, so they need
            // not be kept.
            file.readersSinceWriter.clear();
        }
    }
    return plan;
}

}  // namespace dotshift::cli
