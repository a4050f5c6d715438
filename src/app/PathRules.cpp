/*
 * Takes paths apart and builds output folder prefixes by scanning bytes, without touching the file
 * system. The separators come in as a parameter, so either platform's rules can run anywhere;
 * NativePaths picks the set of the build's platform. The folder and name functions share
 * AfterLastSeparator, so they cut a path at the same place.
 */
#include "app/PathRules.h"

namespace dotshift {

namespace {

std::size_t AfterLastSeparator(std::string_view path, const PathSeparators& seps)
{
    const auto last = path.find_last_of(seps.separators);
    return last == std::string_view::npos ? 0 : last + 1;
}

bool IsSeparator(char c, const PathSeparators& seps)
{
    return seps.separators.find(c) != std::string_view::npos;
}

bool IsFolderSeparator(char c, const PathSeparators& seps)
{
    return c != ':' && IsSeparator(c, seps);
}

std::size_t CharacterCount(std::string_view utf8)
{
    std::size_t count = 0;
    for (char c : utf8) {
        // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), one for each
        // character.
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

}  // namespace

const PathSeparators& NativePaths()
{
#ifdef _WIN32
    return kWindowsPaths;
#else
    return kPosixPaths;
#endif
}

std::string FolderWithSeparator(std::string_view path, const PathSeparators& seps)
{
    return std::string(path.substr(0, AfterLastSeparator(path, seps)));
}

std::string FolderWithoutSeparator(std::string_view path, const PathSeparators& seps)
{
    std::string folder = FolderWithSeparator(path, seps);
    const std::size_t n = folder.size();
    // "D:\" keeps its separator because a colon stands before it, "/" because it is a single
    // character, and "D:" because a colon is no folder separator.
    if (n > 1 && IsFolderSeparator(folder[n - 1], seps) && !IsSeparator(folder[n - 2], seps)) {
        folder.pop_back();
    }
    return folder;
}

std::string NameWithoutExtension(std::string_view path, const PathSeparators& seps)
{
    std::string_view name = path.substr(AfterLastSeparator(path, seps));
    // Searched in the name alone, so a dot in a folder such as "nc.old" cuts nothing.
    const auto dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string OutputFolderPrefix(std::string_view folderField, const PathSeparators& seps)
{
    std::string prefix(folderField);
    const bool drive = seps.driveRoots && CharacterCount(folderField) == 2;
    if (drive || prefix.empty() || prefix.back() != seps.folder) {
        prefix += seps.folder;
    }
    return prefix;
}

bool HasLineBreak(std::string_view path)
{
    return path.find_first_of("\r\n") != std::string_view::npos;
}

std::string EscapedForMessage(std::string_view path)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : path) {
        // Where char is signed, a UTF-8 byte from 0x80 up would be negative and pass the test
        // below 0x20, so Japanese names would come out as hex.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            text += "\\n";
        } else if (c == '\r') {
            text += "\\r";
        } else if (c == '\t') {
            text += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            text += "\\x";
            text += kHex[byte >> 4];
            text += kHex[byte & 15];
        } else {
            text += c;
        }
    }
    return text;
}

std::string LineBreakInPathMessage(std::string_view path)
{
    return "改行を含むパスは使えません。\n" + EscapedForMessage(path);
}

}  // namespace dotshift
