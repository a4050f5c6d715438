#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "app/PathRules.h"
#include "engine/WarningKind.h"

namespace dotshift {

class MainView;

// The run started by "開始": field check, output path, overwrite question, loading, the line by
// line conversion with progress, status and abort, and the hand-over to the result window.
// Returns once the run is under way: loading and converting go on off the window's thread, and
// `ended` runs on the window's thread when the run is over, however it ended.
void StartConversion(MainView& window, const PathSeparators& seps = NativePaths(),
                     std::function<void()> ended = {});

// "中止": asks the run to stop at its next test.
void RequestAbort(MainView& window);

// Whether the run has been aborted; on yes, tells the user and returns the window to idle.
bool StopIfAborted(MainView& window);

// The log's last lines after a run: how many words changed and how many warnings there are, then
// how many warnings of each kind, the most frequent first.
std::vector<std::string> ReviewLogLines(
    std::size_t changedWords, std::size_t warnings,
    const std::array<std::size_t, kWarningKindCount>& byKind = {});

// The status text shown after a line: the number of the next line, at least four digits.
std::string ProgressStatusText(std::size_t nextLine);

}  // namespace dotshift
