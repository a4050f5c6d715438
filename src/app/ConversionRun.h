#pragma once

#include <string>

#include "app/PathRules.h"

namespace dotshift {

class MainView;

// The run started by "開始": field check, output path, overwrite question, loading, the line by
// line conversion with progress, status and abort, and the hand-over to the result window.
void StartConversion(MainView& window, const PathSeparators& seps = NativePaths());

// "中止": asks the run to stop at its next test.
void RequestAbort(MainView& window);

// Whether the run has been aborted; on yes, tells the user and returns the window to idle.
bool StopIfAborted(MainView& window);

// The log's last line after a run: how many words changed and how many warnings there are.
std::string ReviewLogLine(std::size_t changedWords, std::size_t warnings);

// The status text shown after a line: the number of the next line, at least four digits.
std::string ProgressStatusText(std::size_t nextLine);

}  // namespace dotshift
