#include "cli/BatchRun.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "cli/AtomicFileWriter.h"
#include "cli/ProgressMeter.h"
#include "cli/StreamConverter.h"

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

void Report(std::FILE* errors, ProgressMeter& meter, const std::string& name,
            const std::string& message)
{
    meter.Clear();
    std::fprintf(errors, "%s: %s\n", name.c_str(), message.c_str());
}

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

    // Two inputs of the same name would overwrite each other's result in --out-dir.
    std::map<std::string, std::string> claimed;
    int status = 0;
    std::uint64_t doneBefore = 0;
    StreamConverter converter(options.conversion, options.eol);

    for (const auto& input : inputs) {
        const bool fromStdin = input == "-";
        const std::string name = fromStdin ? kStdinName : input;
        const std::string output = fromStdin && options.outputFile.empty()
                                       ? std::string()
                                       : OutputFor(options, input);
        if (!output.empty() && !options.inPlace) {
            auto [it, fresh] = claimed.emplace(output, name);
            if (!fresh) {
                Report(errors, meter, name,
                       "not converted: its result " + output + " would replace that of " +
                           it->second);
                status = 1;
                continue;
            }
        }

        const int fd = fromStdin ? STDIN_FILENO : ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            Report(errors, meter, name, std::string("cannot open: ") + std::strerror(errno));
            status = 1;
            continue;
        }
        FileDescriptor inputFd(fd);
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
            Report(errors, meter, name, "cannot open: it is a folder");
            status = 1;
            continue;
        }

        try {
            std::unique_ptr<AtomicFileWriter> file;
            if (!output.empty()) {
                try {
                    file = std::make_unique<AtomicFileWriter>(output);
                } catch (const std::system_error& error) {
                    Report(errors, meter, name,
                           "cannot write " + output + ": " + error.code().message());
                    status = 1;
                    continue;
                }
            }
            auto write = [&](std::string_view bytes) {
                if (file) {
                    file->Write(bytes);
                } else {
                    WriteAll(STDOUT_FILENO, bytes);
                }
            };
            auto progress = [&](std::size_t done) { meter.Update(doneBefore + done, name); };
            const auto failure = converter.Run(fd, write, progress);
            doneBefore += fromStdin ? 0 : static_cast<std::uint64_t>(info.st_size);
            if (failure) {
                Report(errors, meter, name + ":" + std::to_string(failure->line),
                       "'" + failure->word + "': " + failure->message);
                status = 1;
                continue;  // the writer's destructor removes the unfinished file
            }
            if (file) {
                file->Commit();
            }
        } catch (const std::system_error& error) {
            const std::string where = error.what();
            const bool reading = where.rfind("read", 0) == 0;
            Report(errors, meter, name,
                   reading ? "cannot read: " + error.code().message()
                           : "cannot write " + (output.empty() ? "standard output" : output) +
                                 ": " + error.code().message());
            status = 1;
        }
    }
    meter.Clear();
    return status;
}

}  // namespace dotshift::cli
