#pragma once

#include <optional>

#include <QString>

namespace dotshift::platform {

// What the print spooler said when it refused the last job this thread handed to it, in its
// own words ("Destination ... is not accepting jobs."); nothing when it took the job or when
// the program cannot ask. Qt hands a finished job to CUPS and drops CUPS's answer, so a
// refused job would otherwise pass for printed.
std::optional<QString> LastJobRefusal();

}  // namespace dotshift::platform
