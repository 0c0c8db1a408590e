#pragma once

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#endif

// Ends the process with code, once the program has shut down in order: its windows gone,
// its database closed, its log written. Returns code where the system's own exit is safe.
//
// On Windows the DLLs' clean-up at exit is skipped. MinGW's C++ runtime deletes its
// thread-exit key there (pthread_key_delete), which waits for a lock that a thread ended
// by the exit may have held: the process then never ends, keeps its files open, and an
// update or the next start finds them taken.
inline int EndProcess(int code) {
    std::fflush(nullptr);
#ifdef _WIN32
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
#endif
    return code;
}
