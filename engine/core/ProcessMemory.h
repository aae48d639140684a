// Handing memory the process holds but no longer uses back to the system.
#pragma once

#include <cstddef>

namespace Engine::ProcessMemory {

// Unmaps this process's resident pages of program code (its own and its libraries') that it holds no
// private copy of. They stay in the system's file cache, and code that still runs is mapped again on its
// next call. A driver's start-up touches much more code than it runs later: a code generator's static
// initialisers are spread over its whole library. Code with private changes (a debugger's breakpoints) and
// locked code are left alone. Returns the bytes of resident code given back; 0 where the system has no
// such call.
size_t ReleaseCodePages();

// Returns the allocator's free pages, wherever they lie in its heap, to the system.
void ReturnFreeHeap();

struct Resident {
    size_t now = 0;  // bytes resident now
    size_t peak = 0; // the most that was ever resident
};
// The process's resident memory; zeros where the system does not tell.
Resident ReadResident();

} // namespace Engine::ProcessMemory
