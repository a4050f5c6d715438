#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/ProgressMeter.h"

namespace dotshift::cli {

// The messages (standard error) and report lines of a batch's files, written in input order
// however the files are converted side by side: while every file before it has finished, a
// file's text goes out at once, as in a run of one file after the other; otherwise it is held
// until they have. Safe to call from several threads.
class InOrderOutput {
public:
    // Writes report bytes; throws when they cannot be written.
    using ReportWriter = std::function<void(std::string_view bytes)>;

    // files: how many; heldLimit: the bytes a file may hold before its thread waits for its turn,
    // so that memory stays bounded however much a file has to say.
    InOrderOutput(std::size_t files, std::FILE* errors, ProgressMeter& meter, ReportWriter report,
                  std::size_t heldLimit = 1 << 20);

    void Error(std::size_t file, std::string_view text);
    void Report(std::size_t file, std::string_view lines);
    // Bytes of the file read so far, for the progress bar.
    void Progress(std::size_t file, std::uint64_t bytesRead, std::string_view name);
    // The file has nothing more to say: what it holds, and what the files after it that
    // finished hold, goes out.
    void Finish(std::size_t file);

    // Once every file finished: writes the rest of the report. The first report failure's text,
    // if any: the report stops at a failure, the files go on.
    std::optional<std::string> FinishReport();

    // Whether some message could not be written to the error stream.
    bool MessagesLost()
    {
        const std::lock_guard lock(mutex_);
        return messagesLost_;
    }

private:
    struct FileText {
        std::string errors;
        std::string report;
        std::uint64_t read = 0;
        bool finished = false;
    };

    bool IsTurnOf(std::size_t file) const { return file == turn_; }
    void WaitWhileHoldingTooMuch(std::unique_lock<std::mutex>& lock, std::size_t file);
    void WriteErrors(std::string_view text);
    void AddReport(std::string_view lines, bool flushAll);
    void ReleaseHeld(FileText& text);

    std::mutex mutex_;
    std::condition_variable turnChanged_;
    std::vector<FileText> files_;
    std::size_t turn_ = 0;  // the first file not finished; its text goes out at once
    std::FILE* errors_;
    ProgressMeter& meter_;
    std::uint64_t totalRead_ = 0;
    ReportWriter writeReport_;
    std::string reportPending_;  // in order, written in large pieces
    std::optional<std::string> reportFailure_;
    std::size_t heldLimit_;
    bool messagesLost_ = false;
};

}  // namespace dotshift::cli
