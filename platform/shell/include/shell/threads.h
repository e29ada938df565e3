// Threads as the kernel's thread calls give them: a thread started on a
// routine, its handle in the kernel handle table (WaitForSingleObject waits
// for its end, CloseHandle lets the handle go without ending the thread),
// its exit code; and the interlocked operations threads share counters with.
#pragma once

#include "core/types.h"
#include "shell/handles.h"

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID lpThreadParameter);
inline constexpr DWORD CREATE_SUSPENDED = 0x00000004;

// Starts `lpStartAddress` with `lpParameter` on a new thread; its id (the
// one GetCurrentThreadId answers on it) goes to *lpThreadId. The stack size
// and the security record are accepted and not used; CREATE_SUSPENDED is
// refused (ERROR_INVALID_PARAMETER).
HANDLE CreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, SIZE_T dwStackSize,
                    LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter, DWORD dwCreationFlags,
                    LPDWORD lpThreadId);
// STILL_ACTIVE while the routine runs, then what it returned.
BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode);
DWORD GetThreadId(HANDLE Thread);

// Sequentially consistent; each answers the new value (Exchange: the old).
LONG InterlockedIncrement(LONG volatile* Addend);
LONG InterlockedDecrement(LONG volatile* Addend);
LONG InterlockedExchange(LONG volatile* Target, LONG Value);
