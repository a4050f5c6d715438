#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QString>

namespace dotshift::platform {

// Writes the bytes to the file through a temporary file in the same folder that replaces it only
// once everything is written: a failure leaves the old file whole. Returns the message to show
// on failure ("<path> に書き込めません"), nothing on success.
std::optional<std::string> WriteFileAtomically(const QString& path, std::string_view bytes);

// The file's bytes, or nothing when it cannot be read (a missing file among them).
std::optional<std::string> ReadWholeFile(const QString& path);

}  // namespace dotshift::platform
