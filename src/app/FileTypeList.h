#pragma once

#include <string>
#include <vector>

#include "app/AppSettings.h"

namespace dotshift {

// The open dialog's file types as one text: "description|patterns|" per entry, six entries,
// the third and fourth defined by the user.
std::string BuildFileTypeList(const AppSettings& settings);

struct FileTypeEntry {
    std::string description;
    std::vector<std::string> patterns;  // empty: files without an extension
};

// The entries of such a text, numbered from 1 in their order.
std::vector<FileTypeEntry> ParseFileTypeList(const std::string& filter);

// The entry an index selects: 1..6, anything else the first.
int ValidFileTypeIndex(int maskNo);

// Whether a file name matches one of the wildcard patterns ("*", "?"), without regard to ASCII
// letter case; "*.*" matches every name. No pattern: the name has no extension.
bool MatchesFilter(const std::string& fileName, const std::vector<std::string>& patterns);

}  // namespace dotshift
