#include "cli/BatchRun.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <system_error>

#include "cli/EncodingSniffer.h"
#include "cli/Messages.h"
#include "cli/OutputFile.h"
#include "cli/ProgressMeter.h"
#include "cli/StreamConverter.h"
#include "files/AtomicFileWriter.h"
#include "files/FileKind.h"

namespace dotshift::cli {

namespace {

constexpr const char* kStdinName = "<stdin>";

std::string BaseName(const std::string& path)
{
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') {
        trimmed.pop_back();
    }
    const auto slash = trimmed.rfind('/');
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

// Where the result of `input` goes; empty for standard output.
std::string OutputFor(const CliOptions& options, const std::string& input)
{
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

void WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t done = ::write(fd, bytes.data(), bytes.size());
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::system_error(errno, std::generic_category(), "write");
        }
        bytes.remove_prefix(static_cast<std::size_t>(done));
    }
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ > 2) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Opens a source for reading, or says why it cannot be read. Only a regular file is a source:
// opening a FIFO would wait for a writer, and a device may never end. The file is looked at
// before it is opened, and once more after, in case it was swapped in between.
int OpenSource(const std::string& path, std::string& problem)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        problem = std::strerror(errno);
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        problem = files::NotARegularFileReason(info.st_mode);
        return -1;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        problem = std::strerror(errno);
        return -1;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        problem = files::NotARegularFileReason(info.st_mode);
        ::close(fd);
        return -1;
    }
    return fd;
}

// Why an output file could not be written, naming a missing folder.
std::string WriteProblem(const files::FileWriteError& error)
{
    if (error.Step() == files::WriteStep::CreateTemporary && error.Error() == ENOENT) {
        std::string folder = files::FolderOf(error.Target());
        while (folder.size() > 1 && folder.back() == '/') {
            folder.pop_back();
        }
        return "there is no folder " + PrintableName(folder);
    }
    return error.Reason();
}

// A JSON string: quotes, backslashes and control characters escaped; other bytes as they are.
std::string JsonString(std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string json = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20) {
            json += "\\u00";
            json += kHex[byte >> 4];
            json += kHex[byte & 15];
        } else {
            json += c;
        }
    }
    return json + "\"";
}

class Reporter {
public:
    Reporter(std::FILE* errors, ProgressMeter& meter) : errors_(errors), meter_(meter) {}

    // "NAME: message"; the name is printed escaped.
    void operator()(const std::string& name, const std::string& message)
    {
        meter_.Clear();
        std::fprintf(errors_, "%s: %s\n", PrintableName(name).c_str(), message.c_str());
        failed_ = true;
    }
    bool Failed() const { return failed_; }

private:
    std::FILE* errors_;
    ProgressMeter& meter_;
    bool failed_ = false;
};

}  // namespace

int RunBatch(const CliOptions& options, std::FILE* errors)
{
    std::vector<std::string> inputs = options.inputs;
    if (inputs.empty()) {
        inputs.emplace_back("-");
    }

    std::uint64_t total = 0;
    for (const auto& input : inputs) {
        struct stat info {};
        if (input != "-" && ::stat(input.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            total += static_cast<std::uint64_t>(info.st_size);
        }
    }
    ProgressMeter meter(IsTerminal(errors) ? errors : nullptr, total);
    Reporter report(errors, meter);
    RemoveTemporaryFileOnTermination();

    // Two inputs of the same name would overwrite each other's result in --out-dir.
    std::map<std::string, std::string> claimed;
    std::uint64_t doneBefore = 0;
    StreamConverter converter(options.conversion, options.eol);

    // The review's report, JSON Lines.
    std::unique_ptr<OutputFile> reportFile;
    std::string reportLines;
    auto flushReport = [&](bool all) {
        if (reportLines.size() >= (all ? 1 : (1u << 20))) {
            if (reportFile) {
                reportFile->Write(reportLines);
            } else {
                WriteAll(STDOUT_FILENO, reportLines);
            }
            reportLines.clear();
        }
    };
    if (!options.reportFile.empty() && options.reportFile != "-") {
        try {
            reportFile = std::make_unique<OutputFile>(options.reportFile);
        } catch (const files::FileWriteError& error) {
            std::fprintf(errors, "%s: cannot write: %s\n",
                         PrintableName(options.reportFile).c_str(), WriteProblem(error).c_str());
            return 1;
        }
    }
    std::size_t warnings = 0;

    for (const auto& input : inputs) {
        const bool fromStdin = input == "-";
        const std::string name = fromStdin ? kStdinName : input;
        const std::string output =
            fromStdin && options.outputFile.empty() ? std::string() : OutputFor(options, input);
        if (!output.empty() && !options.inPlace) {
            auto [it, fresh] = claimed.emplace(output, name);
            if (!fresh) {
                report(name, "not converted: its result " + PrintableName(output) +
                                 " would replace that of " + PrintableName(it->second));
                continue;
            }
        }

        std::string problem;
        const int fd = fromStdin ? STDIN_FILENO : OpenSource(input, problem);
        if (fd < 0) {
            report(name, "cannot open: " + problem);
            continue;
        }
        FileDescriptor inputFd(fd);
        struct stat info {};
        const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);

        const std::string shownOutput = output.empty() ? "standard output" : PrintableName(output);
        try {
            std::unique_ptr<OutputFile> file;
            if (!output.empty()) {
                file = std::make_unique<OutputFile>(output);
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
            auto progress = [&](std::size_t done) {
                meter.Update(doneBefore + done, PrintableName(name));
            };
            // A file is read twice, to decide its encoding and to convert it; a pipe cannot be.
            std::optional<TextEncoding> encoding = options.encoding;
            if (!encoding && regular) {
                encoding = ScanEncoding(fd);
            }
            ReviewHooks hooks;
            hooks.warning = [&](const ReviewWarning& warning) {
                ++warnings;
                if (!options.noWarnings || options.check) {
                    meter.Clear();
                    std::fprintf(errors, "%s:%zu: warning: %s [%s]\n", PrintableName(name).c_str(),
                                 warning.line, warning.messageEn.c_str(),
                                 std::string(WarningKindName(warning.kind)).c_str());
                }
                if (!options.reportFile.empty()) {
                    reportLines += "{\"file\":" + JsonString(name) +
                              ",\"line\":" + std::to_string(warning.line) +
                              ",\"column\":" + std::to_string(warning.column) +
                              ",\"word\":" + JsonString(warning.word) + ",\"kind\":\"" +
                              std::string(WarningKindName(warning.kind)) +
                              "\",\"message\":" + JsonString(warning.messageEn) + "}\n";
                    flushReport(false);
                }
            };
            if (!options.reportFile.empty()) {
                hooks.change = [&](const ChangedWord& change) {
                    reportLines += "{\"file\":" + JsonString(name) +
                              ",\"line\":" + std::to_string(change.line) +
                              ",\"column\":" + std::to_string(change.column) +
                              ",\"before\":" + JsonString(change.before) +
                              ",\"after\":" + JsonString(change.after) + "}\n";
                    flushReport(false);
                };
            }
            const auto failure = converter.Run(fd, encoding, write, progress, hooks);
            doneBefore += regular ? static_cast<std::uint64_t>(info.st_size) : 0;
            if (failure) {
                report(failure->line > 0 ? name + ":" + std::to_string(failure->line) : name,
                       failure->message);
                continue;  // the file's destructor removes the unfinished output
            }
            if (file && !options.check) {
                file->Commit();
            }
        } catch (const files::FileWriteError& error) {
            report(name, "cannot write " + shownOutput + ": " + WriteProblem(error));
        } catch (const ReadError& error) {
            report(name, "cannot read: " + error.code().message());
        } catch (const std::system_error& error) {
            report(name, "cannot write " + shownOutput + ": " + error.code().message());
        } catch (const std::bad_alloc&) {
            report(name, "out of memory");
        }
    }
    meter.Clear();
    try {
        flushReport(true);
        if (reportFile) {
            reportFile->Commit();
        }
    } catch (const std::exception& error) {
        report(options.reportFile, std::string("cannot write the report: ") + error.what());
    }
    if (report.Failed()) {
        return 1;
    }
    return options.check && warnings > 0 ? 3 : 0;
}

}  // namespace dotshift::cli
