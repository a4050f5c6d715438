#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "files/AtomicFileWriter.h"

namespace dotshift::cli {

// Makes SIGINT, SIGTERM and SIGHUP remove the output's temporary file before they end the
// program as they would have. A signal that was ignored when the program started (nohup) stays
// ignored. Call once, before any OutputFile exists.
void RemoveTemporaryFileOnTermination();

// An output file written atomically (files::AtomicFileWriter) whose temporary file is also
// removed when one of those signals ends the run.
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
};

}  // namespace dotshift::cli
