#pragma once

#include <string>
#include <string_view>

namespace dotshift {

// The separators of a platform's paths. Paths are UTF-8, whose multi-byte characters never hold
// an ASCII byte, so a byte scan never takes part of a character for a separator.
struct PathSeparators {
    std::string_view separators;  // every byte that ends a folder part
    char folder;                  // the one written between folders
    bool driveRoots;              // "C:" is a folder that needs its separator ("C:\")
};

inline constexpr PathSeparators kPosixPaths{"/", '/', false};
inline constexpr PathSeparators kWindowsPaths{"\\:/", '\\', true};

const PathSeparators& NativePaths();

// D:\nc\a.nc -> D:\nc\ ; no separator -> empty.
std::string FolderWithSeparator(std::string_view path, const PathSeparators& seps);

// D:\nc\a.nc -> D:\nc ; D:\a.nc -> D:\ (a root keeps its separator).
std::string FolderWithoutSeparator(std::string_view path, const PathSeparators& seps);

// D:\nc\a.b.nc -> a.b ; D:\nc.old\part -> part.
std::string NameWithoutExtension(std::string_view path, const PathSeparators& seps);

// The output folder field as the start of a path: with its separator appended when it does not
// end with one, and always for a two-character drive ("C:" -> "C:\").
std::string OutputFolderPrefix(std::string_view folderField, const PathSeparators& seps);

// A line break would end the settings file's line that stores the path; such a path is refused.
bool HasLineBreak(std::string_view path);

// The path for a message: control characters written as \n, \r, \t or \xNN.
std::string EscapedForMessage(std::string_view path);

// The message that refuses a source or folder path holding a line break.
std::string LineBreakInPathMessage(std::string_view path);

}  // namespace dotshift
