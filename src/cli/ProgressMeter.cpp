/*
 * Draws a progress line on a terminal and redraws it in place. Each Update first checks the clock
 * against the quiet period and the last draw, and usually returns without printing. The flag
 * shown_ ties the methods together: a draw sets it, and Clear erases the line only when it is set.
 */
#include "cli/ProgressMeter.h"

#include <unistd.h>

namespace dotshift::cli {

namespace {

constexpr auto kRedrawPeriod = std::chrono::milliseconds(100);
constexpr int kBarWidth = 30;

}  // namespace

bool IsTerminal(std::FILE* stream)
{
    return stream != nullptr && ::isatty(::fileno(stream)) == 1;
}

ProgressMeter::ProgressMeter(std::FILE* terminal, std::uint64_t total,
                             std::chrono::milliseconds quietPeriod)
    : terminal_(terminal), total_(total), quietPeriod_(quietPeriod), start_(Clock::now())
{
}

ProgressMeter::~ProgressMeter()
{
    Clear();
}

void ProgressMeter::Update(std::uint64_t done, std::string_view fileName)
{
    if (terminal_ == nullptr) {
        return;
    }
    const auto now = Clock::now();
    // Until something is drawn lastDraw_ holds no real time, so shown_ is tested first. After
    // Clear the next Update draws at once.
    if (now - start_ < quietPeriod_ || (shown_ && now - lastDraw_ < kRedrawPeriod)) {
        return;
    }
    lastDraw_ = now;
    shown_ = true;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double rate = seconds > 0 ? static_cast<double>(done) / 1e6 / seconds : 0.0;
    if (total_ > 0) {
        // Clamped because a file may grow while it is read: past the total, the count of dots
        // would turn negative, and printf ignores a negative precision and would print them all.
        // At 50 MB of 200 MB, filled is 7 and percent 25.
        const std::uint64_t shownDone = done < total_ ? done : total_;
        const int filled = static_cast<int>(shownDone * kBarWidth / total_);
        const int percent = static_cast<int>(shownDone * 100 / total_);
        // The escape erases the old line, so a shorter file name leaves no remains. Both literals
        // must be at least kBarWidth characters long.
        std::fprintf(terminal_, "\r\033[K[%.*s%.*s] %3d%%  %.1f MB/s  %.*s", filled,
                     "##############################", kBarWidth - filled,
                     "..............................", percent, rate,
                     static_cast<int>(fileName.size()), fileName.data());
    } else {
        std::fprintf(terminal_, "\r\033[K%.1f MB  %.1f MB/s  %.*s", static_cast<double>(done) / 1e6,
                     rate, static_cast<int>(fileName.size()), fileName.data());
    }
    // The line has no newline, so a line-buffered stream would hold it back.
    std::fflush(terminal_);
}

void ProgressMeter::Clear()
{
    if (shown_ && terminal_ != nullptr) {
        std::fprintf(terminal_, "\r\033[K");
        std::fflush(terminal_);
        shown_ = false;
    }
}

}  // namespace dotshift::cli
