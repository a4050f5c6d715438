/*
 * Takes one input of a batch from opening to finished output. RunFileJob wraps ConvertInput, which
 * opens the source, settles the encoding, streams the text through a StreamConverter and turns
 * failures into an error line and a failed outcome. The converter calls back into local lambdas
 * for output bytes, progress, warnings and changed words; these share the outcome, the counts by
 * kind and the report buffer. A named output gets its final name only at the commit, made either
 * here or later by CommitPendingOutput on what the outcome left pending.
 */
#include "cli/FileJob.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "cli/EncodingScan.h"
#include "cli/JsonText.h"
#include "cli/Messages.h"
#include "cli/OutputFile.h"
#include "cli/SourceFile.h"
#include "cli/StreamConverter.h"
#include "engine/WarningList.h"
#include "files/AtomicFileWriter.h"
#include "files/FileKind.h"

namespace dotshift::cli {

namespace {

// Whether a regular source changed while it was read: fewer or more bytes read to its end than it
// had when it was opened (it was cut or grew), or written to meanwhile. `readToEnd` is false when
// the reading stopped early, at a failure.
std::optional<std::string> ChangeWhileRead(int fd, const struct stat& atOpen, bool readToEnd,
                                           std::uint64_t read)
{
    struct stat now {};
    // Without a second look at the file there is nothing to compare, so no change is reported.
    if (::fstat(fd, &now) != 0) {
        return std::nullopt;
    }
    const auto size = static_cast<std::uint64_t>(atOpen.st_size);
    // A program can set the modification time back, but that itself moves the change time, so both
    // are compared. A chmod during the read therefore counts as a change too.
    const bool written = now.st_mtim.tv_sec != atOpen.st_mtim.tv_sec ||
                         now.st_mtim.tv_nsec != atOpen.st_mtim.tv_nsec ||
                         now.st_ctim.tv_sec != atOpen.st_ctim.tv_sec ||
                         now.st_ctim.tv_nsec != atOpen.st_ctim.tv_nsec;
    // After an early stop the count of bytes read proves nothing, so only the times and the size
    // decide. A file of 1000 bytes cut to 600 and read to its end gives "1000 bytes when opened,
    // 600 read, 600 now".
    if ((!readToEnd || read == size) && !written && now.st_size == atOpen.st_size) {
        return std::nullopt;
    }
    return "changed while it was read (" + std::to_string(size) + " bytes when opened, " +
           (readToEnd ? std::to_string(read) + " read, " : std::string()) +
           std::to_string(now.st_size) + " now)";
}

// A report's columns count the line's bytes (a pane counts characters): every object says so.
constexpr const char* kColumnsInBytes = ",\"columns\":\"bytes\"";

// Report lines go to the batch in pieces of this size, not one by one: a file may change
// millions of words.
constexpr std::size_t kReportPiece = 64 * 1024;

// `reportLines` belongs to the caller: whatever is still in it at a return, early or not, is the
// caller's to send.
FileJobOutcome ConvertInput(const CliOptions& options, const FileJob& job, std::size_t index,
                            InOrderOutput& out, std::string& reportLines, bool deferCommit)
{
    auto report = [&](const std::string& line) {
        reportLines += line;
        if (reportLines.size() >= kReportPiece) {
            out.Report(index, reportLines);
            reportLines.clear();
        }
    };
    FileJobOutcome outcome;
    // "NAME: message"; the name is printed escaped.
    auto fail = [&](const std::string& name, const std::string& message) {
        out.Error(index, PrintableName(name) + ": " + message + "\n");
        outcome.failed = true;
        // Returned as a copy that keeps the warnings counted so far, so a failure can end the job
        // in one statement.
        return outcome;
    };
    const std::string& name = job.name;
    // Tested before anything is opened, so a refused job touches neither its input nor its output.
    if (!job.refusal.empty()) {
        return fail(name, job.refusal);
    }

    const bool fromStdin = job.input == "-";
    std::string problem;
    const int fd = fromStdin ? STDIN_FILENO : OpenSource(job.input, problem);
    if (fd < 0) {
        return fail(name, "cannot open: " + problem);
    }
    FileDescriptor inputFd(fd);
    struct stat info {};
    // `info` must be taken before the first read, as ChangeWhileRead compares against it. Standard
    // input redirected from a file counts as regular too.
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);

    const std::string shownOutput =
        job.output.empty() ? "standard output" : PrintableName(job.output);
    const std::string shownName = PrintableName(name);
    const std::string jsonName = JsonFileMembers(name);
    try {
        // Declared inside the try, so an exception destroys it, and with it the uncommitted
        // temporary file, before a handler runs.
        std::unique_ptr<OutputFile> file;
        if (!job.output.empty() &&
            !options.check) {  // a check writes nothing, not even for a moment
            file = std::make_unique<OutputFile>(job.output);
        }
        auto write = [&](std::string_view bytes) {
            if (options.check) {
                return;  // a check writes nothing
            }
            if (file) {
                file->Write(bytes);
            } else {
                WriteAll(STDOUT_FILENO, bytes);
            }
        };
        std::uint64_t bytesRead = 0;
        auto progress = [&](std::size_t done) {
            // The last value given here is what ChangeWhileRead compares with the size at opening.
            bytesRead = done;
            out.Progress(index, done, shownName);
        };
        // A file is read twice, to decide its encoding and to convert it; a pipe cannot be.
        std::optional<TextEncoding> encoding = options.encoding;
        // An encoding from the options makes the scan unnecessary. The converter reads from the
        // same descriptor afterwards, so it relies on the scan leaving the offset alone. For a
        // pipe without a given encoding, the optional goes to the converter empty.
        if (!encoding && regular) {
            encoding = ScanEncoding(fd);
        }
        // Kinds that may fire on most words of a file are printed once, with their count.
        struct Summary {
            WarningKind kind;
            std::size_t count = 0;
            std::string first;
        };
        // Summaries are printed in this order; a warning of a kind not listed here gets a line of
        // its own.
        std::array<Summary, 3> summaries = {Summary{WarningKind::Mixed, 0, {}},
                                            Summary{WarningKind::Feed, 0, {}},
                                            Summary{WarningKind::Lowercase, 0, {}}};
        const std::string machine(MachineKindName(options.conversion.machine));
        // A check prints warnings even when `noWarnings` is set.
        const bool printWarnings = !options.noWarnings || options.check;
        ReviewHooks hooks;
        std::array<std::size_t, kWarningKindCount> countByKind{};
        hooks.warning = [&](const ReviewWarning& warning) {
            // Counted before any filter: the closing line lists hidden kinds as well, while
            // `outcome.warnings` takes only the shown ones.
            ++countByKind[static_cast<std::size_t>(warning.kind)];
            const bool shown = options.shownKinds.test(static_cast<std::size_t>(warning.kind));
            outcome.warnings += shown ? 1 : 0;
            const std::string kind(WarningKindName(warning.kind));
            const auto place = [&] { return shownName + ":" + std::to_string(warning.line); };
            Summary* summary = nullptr;
            for (auto& s : summaries) {
                summary = s.kind == warning.kind ? &s : summary;
            }
            if (summary != nullptr) {
                if (summary->count++ == 0 && printWarnings && shown) {
                    summary->first = place() + ": warning: ";
                    summary->first += warning.MessageEn();
                }
            } else if (printWarnings && shown) {
                out.Error(index,
                          place() + ": warning: " + warning.MessageEn() + " [" + kind + "]\n");
            }
            // The report takes each warning, even one whose kind is not shown or when printing is
            // off.
            if (!options.reportFile.empty()) {
                report("{" + jsonName + ",\"line\":" + std::to_string(warning.line) +
                       ",\"column\":" + std::to_string(warning.column) + ",\"word\":" +
                       JsonString(warning.word) + ",\"kind\":\"" + kind + "\",\"machine\":\"" +
                       machine + "\",\"message\":" + JsonString(warning.MessageEn()) +
                       kColumnsInBytes + "}\n");
            }
        };
        const auto printSummaries = [&] {
            for (const auto& s : summaries) {
                // The same conditions under which `first` was filled; without them a summary with
                // no text could be printed.
                if (s.count == 0 || !printWarnings ||
                    !options.shownKinds.test(static_cast<std::size_t>(s.kind))) {
                    continue;
                }
                const std::string kind(WarningKindName(s.kind));
                const std::string more =
                    s.count == 1 ? std::string()
                                 : " (the first of " + std::to_string(s.count) + " [" + kind +
                                       "] warnings in this file; --report lists them all)";
                out.Error(index, s.first + more + " [" + kind + "]\n");
            }
            // Every kind found, printed or not, the most frequent first.
            const auto found = KindsByCount(countByKind);
            if (found.empty() || !printWarnings) {
                return;
            }
            std::string line = shownName + ": warnings by kind:";
            for (const auto& [kind, count] : found) {
                // The line ends in a colon only before the first kind, since each entry ends in
                // its number. Counts of 5 and 2 thus read "KIND 5, KIND 2".
                line += (line.back() == ':' ? " " : ", ") + std::string(WarningKindName(kind)) +
                        " " + std::to_string(count);
            }
            out.Error(index, line + "\n");
        };
        // Without a report the hook stays empty, and no JSON is built for changed words.
        if (!options.reportFile.empty()) {
            hooks.change = [&](const ChangedWord& change) {
                report("{" + jsonName + ",\"line\":" + std::to_string(change.line) +
                       ",\"column\":" + std::to_string(change.column) +
                       ",\"before\":" + JsonString(change.before) +
                       ",\"after\":" + JsonString(change.after) + kColumnsInBytes + "}\n");
            };
        }
        StreamConverter converter(options.conversion, options.eol);
        const auto failure = converter.Run(fd, encoding, write, progress, hooks);
        // Comes before the failure tests, so a conversion that stopped halfway still shows what it
        // had found.
        printSummaries();
        if (regular) {
            // Brings the file up to its full size even when reading stopped early, so the batch
            // total still adds up. InOrderOutput adds only what exceeds the last value.
            out.Progress(index, static_cast<std::uint64_t>(info.st_size), shownName);
        }
        // A program cut or rewritten under us would be converted in part, or as two programs
        // in one: what was read cannot be trusted, even when it converted.
        if (const auto change =
                regular ? ChangeWhileRead(fd, info, !failure, bytesRead) : std::nullopt) {
            // Tested ahead of the converter's own failure, which the change may have caused.
            // Returning before the commit destroys `file`, so an existing output stays as it was.
            return fail(name, *change + (file || options.check
                                             ? "; nothing written"
                                             : "; the output on standard output is incomplete "
                                               "and must not be used"));
        }
        if (failure) {
            // The file's destructor removes the unfinished output.
            return fail(failure->line > 0 ? name + ":" + std::to_string(failure->line) : name,
                        failure->message);
        }
        if (file && !options.check) {
            if (deferCommit) {
                // Moving the file out keeps its temporary alive after this function returns. The
                // shared pointer keeps the outcome copyable, which `fail` needs to return it,
                // although the file itself has a single owner.
                outcome.pending = std::make_shared<PendingOutput>(
                    PendingOutput{std::move(file), name, shownOutput});
            } else {
                file->Commit();
            }
        }
    } catch (const files::FileWriteError& error) {
        return fail(name, "cannot write " + shownOutput + ": " + WriteProblem(error));
    } catch (const ReadError& error) {
        return fail(name, "cannot read: " + error.code().message());
    } catch (const std::system_error& error) {
        // A failed write to standard output arrives here, thrown by WriteAll.
        return fail(name, "cannot write " + shownOutput + ": " + error.code().message());
    } catch (const std::bad_alloc&) {
        return fail(name, "out of memory");
    }
    return outcome;
}

}  // namespace

// Keeps the report buffer outside ConvertInput, so none of its early returns has to flush it.
// Finish for this index must come after this call, or the last lines would arrive behind their
// turn.
FileJobOutcome RunFileJob(const CliOptions& options, const FileJob& job, std::size_t index,
                          InOrderOutput& out, bool deferCommit)
{
    std::string reportLines;
    FileJobOutcome outcome = ConvertInput(options, job, index, out, reportLines, deferCommit);
    out.Report(index, reportLines);  // a failed file's lines too: they tell how far it got
    return outcome;
}

// Needs a pending output whose file is still set, and leaves it null whether it returns true or
// false, so it can be called only once for each.
bool CommitPendingOutput(PendingOutput& pending, std::size_t index, InOrderOutput& out)
{
    const auto fail = [&](const std::string& message) {
        out.Error(index, PrintableName(pending.name) + ": cannot write " + pending.shownOutput +
                             ": " + message + "\n");
        pending.file.reset();  // removes the temporary file
        return false;
    };
    try {
        pending.file->Commit();
        // Releases the committed file now instead of when the last owner of the pending output
        // goes.
        pending.file.reset();
        return true;
    } catch (const files::FileWriteError& error) {
        return fail(WriteProblem(error));
    } catch (const std::system_error& error) {
        return fail(error.code().message());
    } catch (const std::bad_alloc&) {
        return fail("out of memory");
    }
}

}  // namespace dotshift::cli
