#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "files/AtomicFileWriter.h"

namespace dotshift::cli {

// Makes SIGINT, SIGTERM and SIGHUP remove every output's temporary file before they end the
// program as they would have. A signal that was ignored when the program started (nohup) stays
// ignored. Call once, before any OutputFile and before any other thread exists: the signals are
// taken by a thread of their own, which every later thread leaves them to.
void RemoveTemporaryFileOnTermination();

// An output file written atomically (files::AtomicFileWriter) whose temporary file is also
// removed when one of those signals ends the run. Several may be written at once, from several
// threads.
class OutputFile {
public:
    // Throws files::FileWriteError.
    explicit OutputFile(const std::string& path);
    ~OutputFile();

    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void Write(std::string_view bytes) { writer_->Write(bytes); }
    void Commit();

private:
    std::optional<files::AtomicFileWriter> writer_;
    std::string temporaryPath_;
};

// Where the report goes: a file, written atomically as an output is; or a device or a pipe
// (/dev/null, /dev/stderr on a pipe, a FIFO), written straight through, as a shell's `>` would.
class ReportTarget {
public:
    // Throws files::FileWriteError, or std::system_error when a device or pipe cannot be opened.
    explicit ReportTarget(const std::string& path);
    ~ReportTarget();

    ReportTarget(const ReportTarget&) = delete;
    ReportTarget& operator=(const ReportTarget&) = delete;

    void Write(std::string_view bytes);
    void Commit();

private:
    std::optional<OutputFile> file_;
    int fd_ = -1;
};

// Why an output file could not be written, naming a missing folder.
std::string WriteProblem(const files::FileWriteError& error);

// Writes all of `bytes` to a descriptor (standard output), going on after partial writes.
// Throws std::system_error.
void WriteAll(int fd, std::string_view bytes);

}  // namespace dotshift::cli
