#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace dotshift::cli {

// A one-line progress bar on a terminal. It appears only once the work has taken about a second,
// so quick runs print nothing, and it redraws at most ten times a second.
class ProgressMeter {
public:
    // total: the bytes to be read in all, 0 when unknown (a pipe); terminal: where to draw,
    // nothing when null.
    ProgressMeter(std::FILE* terminal, std::uint64_t total,
                  std::chrono::milliseconds quietPeriod = std::chrono::seconds(1));
    ~ProgressMeter();

    void Update(std::uint64_t done, std::string_view fileName);
    // Removes the bar so that messages after it start on a clean line.
    void Clear();

private:
    using Clock = std::chrono::steady_clock;

    std::FILE* terminal_;
    std::uint64_t total_;
    std::chrono::milliseconds quietPeriod_;
    Clock::time_point start_;
    Clock::time_point lastDraw_;
    bool shown_ = false;
};

// Whether the stream is a terminal, where a progress bar belongs.
bool IsTerminal(std::FILE* stream);

}  // namespace dotshift::cli
