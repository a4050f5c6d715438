/*
 * Compares a converted program with its source and reports each finding as text and, if asked, as
 * a JSON line. RunVerify opens both files, makes sure the report is neither of them, settles the
 * encodings and then hands two readers and a callback to ProgramVerifier. The callback counts the
 * findings and gathers their lines in buffers, which are written out in blocks. The report is
 * committed only after the whole comparison, and failures caught on the way end in one message and
 * kVerifyFailed.
 */
#include "cli/VerifyRun.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <memory>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "cli/EncodingScan.h"
#include "cli/JsonText.h"
#include "cli/Messages.h"
#include "cli/OutputFile.h"
#include "cli/ReadError.h"
#include "cli/SourceFile.h"
#include "engine/ProgramVerifier.h"

namespace dotshift::cli {

namespace {

// A program's text as a message shows it: on one line, not too long.
std::string Shown(std::string_view text)
{
    return PrintableName(Shortened(text));
}

std::string FindingLine(const VerifyDifference& d, const std::string& resultName,
                        const std::string& sourceName)
{
    std::string line = resultName + ":" + std::to_string(d.resultLine) + ":" +
                       std::to_string(d.resultColumn) + ": ";
    const std::string fromSource = sourceName + " line " + std::to_string(d.sourceLine);
    switch (d.finding) {
        case VerifyFinding::Rounded:
            line += "rounded: " + Shown(d.resultText) + " here, " + Shown(d.sourceText) + " from " +
                    fromSource;
            break;
        case VerifyFinding::Differs:
            line += "differs: " + Shown(d.resultText) + " here, " + Shown(d.sourceText) + " from " +
                    fromSource;
            break;
        case VerifyFinding::MissingWord:
            line += "differs: nothing here, " + Shown(d.sourceText) + " from " + fromSource;
            break;
        case VerifyFinding::ExtraWord:
            line += "differs: " + Shown(d.resultText) + " here, nothing from " + fromSource;
            break;
        case VerifyFinding::MissingLine:
            line +=
                "differs: nothing after this line, " + Shown(d.sourceText) + " from " + fromSource;
            break;
        // An extra line has no counterpart, so only the source's name is given, without a line
        // number.
        case VerifyFinding::ExtraLine:
            line += "differs: " + Shown(d.resultText) + " here, no line in " + sourceName;
            break;
    }
    return line + " [" + std::string(VerifyFindingName(d.finding)) + "]\n";
}

// Builds one JSON object on one line. The two member strings come ready made from the caller,
// since they are the same for every finding.
std::string ReportLine(const VerifyDifference& d, const std::string& resultMembers,
                       const std::string& sourceMembers)
{
    std::string json = "{" + resultMembers + "," + sourceMembers + ",\"kind\":\"" +
                       std::string(VerifyFindingName(d.finding)) + "\"";
    json += ",\"line\":" + std::to_string(d.resultLine) +
            ",\"column\":" + std::to_string(d.resultColumn);
    // Left out when the result has nothing at this place, which keeps it apart from a finding with
    // text.
    if (d.resultLength > 0 || !d.resultText.empty()) {
        json += ",\"text\":" + JsonString(d.resultText);
    }
    // A source line of 0 stands for no counterpart in the source: the three source members are
    // then absent.
    if (d.sourceLine > 0) {
        json += ",\"source_line\":" + std::to_string(d.sourceLine) +
                ",\"source_column\":" + std::to_string(d.sourceColumn) +
                ",\"source_text\":" + JsonString(d.sourceText);
    }
    return json + ",\"columns\":\"bytes\"}\n";
}

// Thrown by a reader to carry the file's name and the errno value. The value is saved because
// errno belongs to one thread and later calls may change it.
struct UnreadableFile {
    std::string name;
    int error;
};

void Print(std::FILE* to, const std::string& text)
{
    // Written by length, so a percent sign or a zero byte in the text has no special effect.
    std::fwrite(text.data(), 1, text.size(), to);
}

}  // namespace

int RunVerify(const CliOptions& options, std::FILE* out, std::FILE* errors)
{
    const std::string& sourcePath = options.verifySource;
    const std::string& resultPath = options.verifyResult;
    const std::string sourceName = PrintableName(sourcePath);
    const std::string resultName = PrintableName(resultPath);
    // Flushes `out` first, so that findings already printed come before the error when both
    // streams go to the same place.
    const auto fail = [&](const std::string& name, const std::string& message) {
        std::fflush(out);
        Print(errors, name + ": " + message + "\n");
        return kVerifyFailed;
    };
    std::string problem;
    const int sourceFd = OpenSource(sourcePath, problem);
    if (sourceFd < 0) {
        return fail(sourceName, "cannot open: " + problem);
    }
    // Takes over the descriptor at once, so every return below closes it.
    FileDescriptor source(sourceFd);
    const int resultFd = OpenSource(resultPath, problem);
    if (resultFd < 0) {
        return fail(resultName, "cannot open: " + problem);
    }
    FileDescriptor result(resultFd);
    // The report replaces its file: never one of the programs it is about.
    struct stat reportInfo {};
    // Device and inode are compared instead of paths, so a link or another spelling of the same
    // file is caught too. A report that does not exist yet fails stat and needs no check. This has
    // to come before ReportTarget is made.
    if (!options.reportFile.empty() && ::stat(options.reportFile.c_str(), &reportInfo) == 0) {
        for (const int fd : {sourceFd, resultFd}) {
            struct stat info {};
            if (::fstat(fd, &info) == 0 && info.st_dev == reportInfo.st_dev &&
                info.st_ino == reportInfo.st_ino) {
                return fail(PrintableName(options.reportFile),
                            "is one of the programs verified: the report would replace it");
            }
        }
    }
    // Has to run before the ReportTarget below, which may create a temporary file, and before the
    // verifier's reading threads.
    RemoveTemporaryFileOnTermination();

    // A ReadError does not say which file it came from, so this pointer follows the scans and the
    // handler below takes the name from it.
    const std::string* reading = &sourceName;
    try {
        const TextEncoding sourceEncoding = options.encoding.value_or(ScanEncoding(sourceFd));
        reading = &resultName;
        const TextEncoding resultEncoding = options.encoding.value_or(ScanEncoding(resultFd));
        std::unique_ptr<ReportTarget> report;
        if (!options.reportFile.empty()) {
            try {
                report = std::make_unique<ReportTarget>(options.reportFile);
            } catch (const files::FileWriteError& error) {
                return fail(PrintableName(options.reportFile),
                            "cannot write: " + WriteProblem(error));
            } catch (const std::system_error& error) {
                return fail(PrintableName(options.reportFile),
                            "cannot write: " + error.code().message());
            }
        }
        const std::string resultMembers = JsonFileMembers(resultPath);
        const std::string sourceMembers = JsonFileMembers("source", sourcePath);
        std::string reportLines;
        std::string printed;
        // One counter for each VerifyFinding, indexed by its value: a new kind of finding needs a
        // larger array.
        std::array<std::size_t, 6> byFinding{};
        // Each file is read on a thread of its own: a failure names its file.
        const auto readerOf = [](int fd, const std::string& name) {
            // The name is captured by reference, which holds because sourceName and resultName
            // outlive the call to Verify. Reading starts at the descriptor's current offset, so it
            // relies on the scans leaving that at the start. A return of 0 means the end of the
            // file.
            return [fd, &name](char* into, std::size_t room) -> std::size_t {
                for (;;) {
                    const ssize_t got = ::read(fd, into, room);
                    if (got >= 0) {
                        return static_cast<std::size_t>(got);
                    }
                    if (errno != EINTR) {
                        throw UnreadableFile{name, errno};
                    }
                }
            };
        };
        ProgramVerifier verifier(options.conversion);
        const VerifyOutcome outcome = verifier.Verify(
            readerOf(sourceFd, sourceName), sourceEncoding, readerOf(resultFd, resultName),
            resultEncoding, [&](const VerifyDifference& difference) {
                ++byFinding[static_cast<std::size_t>(difference.finding)];
                printed += FindingLine(difference, resultName, sourceName);
                // Written in blocks of about 64 KiB: many findings cost neither a write each nor
                // unbounded memory.
                if (printed.size() >= (64 << 10)) {
                    Print(out, printed);
                    printed.clear();
                }
                if (report) {
                    reportLines += ReportLine(difference, resultMembers, sourceMembers);
                    if (reportLines.size() >= (64 << 10)) {
                        report->Write(reportLines);
                        reportLines.clear();
                    }
                }
            });
        // Whatever stayed below the block size has to go out before the closing line.
        Print(out, printed);
        std::string last = resultName + ": ";
        // Both branches leave a parenthesis open for the rounded count and the closing ")" below.
        // With 120 lines and 2 roundings, a matching result reads "b.nc: commands the values of
        // a.nc (120 lines, rounded 2)".
        if (outcome.Same()) {
            last += "commands the values of " + sourceName + " (" +
                    std::to_string(outcome.resultLines) + " lines";
        } else {
            last += std::to_string(outcome.differences) +
                    (outcome.differences == 1 ? " difference" : " differences") + " from " +
                    sourceName + " (";
            const char* separator = "";
            for (std::size_t k = 0; k < byFinding.size(); ++k) {
                const auto finding = static_cast<VerifyFinding>(k);
                // Roundings are skipped here because they are added after the loop, for both
                // outcomes.
                if (finding != VerifyFinding::Rounded && byFinding[k] > 0) {
                    last += separator + std::string(VerifyFindingName(finding)) + " " +
                            std::to_string(byFinding[k]);
                    separator = ", ";
                }
            }
        }
        if (outcome.rounded > 0) {
            last += ", rounded " + std::to_string(outcome.rounded);
        }
        Print(out, last + ")\n");
        if (report) {
            report->Write(reportLines);
            // The only commit: a run that fails earlier leaves an existing report file as it was.
            // If writing fails here, the status is kVerifyFailed although the closing line is
            // already printed.
            report->Commit();
        }
        return outcome.Same() ? kVerifiedSame : kVerifiedDifferent;
    } catch (const UnreadableFile& error) {
        return fail(error.name, std::string("cannot read: ") + std::strerror(error.error));
    } catch (const ReadError& error) {
        // ReadError derives from std::system_error, so its handler must stay ahead of that one.
        return fail(*reading, std::string("cannot read: ") + std::strerror(error.code().value()));
    } catch (const files::FileWriteError& error) {
        return fail(PrintableName(options.reportFile), "cannot write: " + WriteProblem(error));
    } catch (const std::system_error& error) {
        return fail(options.reportFile.empty() ? *reading : PrintableName(options.reportFile),
                    error.what());
    }
}

}  // namespace dotshift::cli
