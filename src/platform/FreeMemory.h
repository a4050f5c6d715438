#pragma once

namespace dotshift::platform {

// Hands the memory that the heap keeps free back to the system, after large objects went (a
// result window's text and warnings): glibc keeps most of what was freed for later allocations,
// so the process would go on holding tens of megabytes it no longer uses. Nothing elsewhere.
void GiveBackFreeMemory();

}  // namespace dotshift::platform
