#include "cli/InOrderOutput.h"

namespace dotshift::cli {

namespace {

constexpr std::size_t kReportPiece = 1 << 20;

}  // namespace

InOrderOutput::InOrderOutput(std::size_t files, std::FILE* errors, ProgressMeter& meter,
                             ReportWriter report, std::size_t heldLimit)
    : files_(files),
      errors_(errors),
      meter_(meter),
      writeReport_(std::move(report)),
      heldLimit_(heldLimit)
{
}

void InOrderOutput::Error(std::size_t file, std::string_view text)
{
    std::unique_lock lock(mutex_);
    if (IsTurnOf(file)) {
        WriteErrors(text);
        return;
    }
    files_[file].errors += text;
    WaitWhileHoldingTooMuch(lock, file);
}

void InOrderOutput::Report(std::size_t file, std::string_view lines)
{
    std::unique_lock lock(mutex_);
    if (IsTurnOf(file)) {
        AddReport(lines, false);
        return;
    }
    files_[file].report += lines;
    WaitWhileHoldingTooMuch(lock, file);
}

void InOrderOutput::Progress(std::size_t file, std::uint64_t bytesRead, std::string_view name)
{
    const std::lock_guard lock(mutex_);
    auto& text = files_[file];
    if (bytesRead > text.read) {
        totalRead_ += bytesRead - text.read;
        text.read = bytesRead;
    }
    meter_.Update(totalRead_, name);
}

void InOrderOutput::Finish(std::size_t file)
{
    const std::lock_guard lock(mutex_);
    files_[file].finished = true;
    if (!IsTurnOf(file)) {
        return;
    }
    while (turn_ < files_.size() && files_[turn_].finished) {
        ReleaseHeld(files_[turn_]);
        ++turn_;
    }
    if (turn_ < files_.size()) {
        ReleaseHeld(files_[turn_]);  // from now on its text goes out at once
    }
    turnChanged_.notify_all();
}

std::optional<std::string> InOrderOutput::FinishReport()
{
    const std::lock_guard lock(mutex_);
    AddReport({}, true);
    return reportFailure_;
}

void InOrderOutput::WaitWhileHoldingTooMuch(std::unique_lock<std::mutex>& lock, std::size_t file)
{
    // The file whose turn it is never waits, and its turn passes to the next once it finished,
    // so every wait ends.
    turnChanged_.wait(lock, [&] {
        const auto& text = files_[file];
        return IsTurnOf(file) || text.errors.size() + text.report.size() < heldLimit_;
    });
}

void InOrderOutput::WriteErrors(std::string_view text)
{
    if (text.empty()) {
        return;
    }
    meter_.Clear();
    // A reader that went away (`2>&1 | head`) or a full disk: the run goes on, but it must not
    // end as if everything had been said.
    if (std::fwrite(text.data(), 1, text.size(), errors_) != text.size() ||
        std::fflush(errors_) != 0) {
        messagesLost_ = true;
    }
}

void InOrderOutput::AddReport(std::string_view lines, bool flushAll)
{
    if (reportFailure_) {
        return;  // nothing more of a report that could not be written
    }
    reportPending_ += lines;
    if (reportPending_.empty() || (!flushAll && reportPending_.size() < kReportPiece)) {
        return;
    }
    try {
        writeReport_(reportPending_);
    } catch (const std::exception& error) {
        reportFailure_ = error.what();
    }
    std::string().swap(reportPending_);
    if (!flushAll) {
        reportPending_.reserve(kReportPiece);
    }
}

void InOrderOutput::ReleaseHeld(FileText& text)
{
    WriteErrors(text.errors);
    AddReport(text.report, false);
    std::string().swap(text.errors);
    std::string().swap(text.report);
}

}  // namespace dotshift::cli
