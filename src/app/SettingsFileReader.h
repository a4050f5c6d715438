#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace dotshift {

// A settings file holds a few kilobytes; one larger than this is none and is not read.
inline constexpr std::uint64_t kMaxSettingsBytes = 1024 * 1024;

struct SettingsFileContents {
    std::string bytes;                   // empty also for a file that does not exist yet
    std::optional<std::string> refused;  // why the file is not used, naming it, as the message
};

// The settings file's bytes. A missing file is a first start, not a fault. A FIFO, a device or a
// folder is refused without waiting or reading, as is a file larger than kMaxSettingsBytes or one
// that cannot be read: the program then runs with its defaults and must not write the file back.
SettingsFileContents ReadSettingsFile(const std::string& path);

}  // namespace dotshift
