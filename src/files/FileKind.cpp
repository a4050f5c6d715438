/*
 * Picks a phrase from the file type bits of a mode, for the message that FileWriteError carries;
 * permission bits play no part, and a type that no test recognises still gets a phrase.
 */
#include "files/FileKind.h"

#include <sys/stat.h>

namespace dotshift::files {

std::string FileKindName(mode_t mode)
{
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISCHR(mode)) {
        return "a character device";
    }
    if (S_ISBLK(mode)) {
        return "a block device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    if (S_ISLNK(mode)) {
        return "a symbolic link";
    }
    return S_ISREG(mode) ? "a regular file" : "a special file";
}

std::string NotARegularFileReason(mode_t mode)
{
    return "not a regular file (" + FileKindName(mode) + ")";
}

}  // namespace dotshift::files
