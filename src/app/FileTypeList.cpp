/*
 * Builds the open dialog's file types as one bar-separated text, splits such a text into
 * descriptions and pattern lists, and tests file names against one list. Type numbers start at 1,
 * so type n is element n - 1 of the parsed vector.
 */
#include "app/FileTypeList.h"

namespace dotshift {

namespace {

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool WildcardMatch(const char* pattern, const char* name)
{
    // Iterative matching with one backtrack point per star.
    const char* starPattern = nullptr;
    const char* starName = nullptr;
    while (*name != '\0') {
        if (*pattern == '*') {
            starPattern = ++pattern;
            starName = name;
        } else if (*pattern != '\0' && (*pattern == '?' || Lower(*pattern) == Lower(*name))) {
            // '?' takes exactly one byte, so a multi-byte UTF-8 character needs several.
            ++pattern;
            ++name;
        } else if (starPattern != nullptr) {
            // On a mismatch the latest star takes one more character and matching resumes behind
            // it: for "*.nc" and "a.b.nc" it grows until it holds "a.b".
            pattern = starPattern;
            name = ++starName;
        } else {
            return false;
        }
    }
    // Stars left over match nothing, so "NC*" accepts "nc".
    while (*pattern == '*') {
        ++pattern;
    }
    return *pattern == '\0';
}

}  // namespace

std::string BuildFileTypeList(const AppSettings& s)
{
    std::string filter = "ＮＣ文章(*.nc;*.nc1;*.nc0)|*.NC;*.NC1;*.NC0|";
    filter += "テキスト(*.txt)|*.TXT|";
    filter += s.userType1Name + "(" + s.userType1Patterns + ")|" + s.userType1Patterns + "|";
    filter += s.userType2Name + "(" + s.userType2Patterns + ")|" + s.userType2Patterns + "|";
    filter += "すべて表示(*.*)|*.*|";
    // No patterns follow this bar, so parsing leaves the entry's list empty, which MatchesFilter
    // takes as "no extension".
    filter += "拡張子無し    |";
    return filter;
}

std::vector<FileTypeEntry> ParseFileTypeList(const std::string& filter)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t bar = filter.find('|'); bar != std::string::npos;
         bar = filter.find('|', start)) {
        parts.push_back(filter.substr(start, bar - start));
        start = bar + 1;
    }
    // A closing bar adds no empty part.
    if (start < filter.size()) {
        parts.push_back(filter.substr(start));
    }
    std::vector<FileTypeEntry> entries;
    for (std::size_t i = 0; i < parts.size(); i += 2) {
        FileTypeEntry entry{parts[i], {}};
        const std::string patterns = i + 1 < parts.size() ? parts[i + 1] : std::string();
        std::size_t from = 0;
        while (from <= patterns.size()) {
            const auto semicolon = patterns.find(';', from);
            const std::string one = patterns.substr(
                from, semicolon == std::string::npos ? std::string::npos : semicolon - from);
            // Empty pieces are dropped: "*.a;;*.b" gives two patterns.
            if (!one.empty()) {
                entry.patterns.push_back(one);
            }
            if (semicolon == std::string::npos) {
                break;
            }
            from = semicolon + 1;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

int ValidFileTypeIndex(int maskNo)
{
    // The 6 must stay equal to the number of entries BuildFileTypeList writes.
    return maskNo >= 1 && maskNo <= 6 ? maskNo : 1;
}

bool MatchesFilter(const std::string& fileName, const std::vector<std::string>& patterns)
{
    if (patterns.empty()) {
        return fileName.find('.') == std::string::npos;
    }
    for (const auto& pattern : patterns) {
        // "*.*" is tested apart because WildcardMatch would demand a dot and refuse "README".
        if (pattern == "*.*" || WildcardMatch(pattern.c_str(), fileName.c_str())) {
            return true;
        }
    }
    return false;
}

}  // namespace dotshift
