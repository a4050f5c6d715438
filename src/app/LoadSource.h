#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace dotshift {

class BackgroundWork;
class ProgramText;
class MainView;

// Sources up to this size are held whole; a larger one is refused before anything changes.
inline constexpr std::uint64_t kMaxSourceBytes = 256ull * 1024 * 1024;

// Why the source at that path cannot be loaded (missing, unreadable, a folder, too large), as the
// message to show; nothing when it can be.
std::optional<std::string> SourceProblem(const std::string& path);

// The whole of a regular file, progress and cancelling through `work`; nothing when it cannot be
// read or the work was cancelled.
std::optional<std::string> ReadWholeFile(const std::string& path, BackgroundWork* work = nullptr);

// Reads the source into the window's document, off the window's thread: the whole file up to its
// first zero byte. When that gives nothing (empty, first byte zero, unreadable), asks whether to
// read it line by line and does so on "yes". Then `then` runs on the window's thread, in every
// case (also after an abort, which the caller reports).
void LoadSource(MainView& window, const std::string& path, std::function<void()> then);

// The line-by-line reading: pieces that end after a line feed or after 499 bytes, CR LF read as
// LF, each cut at its first zero byte; empty pieces are dropped.
ProgramText ReadLinesAsText(std::string_view bytes);

}  // namespace dotshift
