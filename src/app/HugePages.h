#pragma once

#include <cstddef>

namespace dotshift {

// Asks the system to back memory that has not been touched yet with huge pages where it can: a
// buffer of many megabytes then costs a few dozen page faults instead of thousands (on a virtual
// machine each fault is dear). Advice only: nothing changes where the system cannot follow it.
void AdviseHugePages(void* begin, std::size_t bytes);

}  // namespace dotshift
