#include "shell/threads.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "process_internal.h"
#include "shell/process.h"

namespace folio::shell {

bool RunningThread::WaitEnded(int timeoutMs) {
  std::unique_lock lock(mutex);
  if (timeoutMs < 0) {
    endedSignal.wait(lock, [&] { return ended; });
    return true;
  }
  return endedSignal.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return ended; });
}

}  // namespace folio::shell

using folio::shell::RunningThread;

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                    DWORD dwCreationFlags, LPDWORD lpThreadId) {
  if (!lpStartAddress || (dwCreationFlags & CREATE_SUSPENDED)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto state = std::make_shared<RunningThread>();
  std::promise<DWORD> started;
  std::future<DWORD> id = started.get_future();
  try {
    // The thread holds its record, so the handle may be closed at any time.
    std::thread([state, lpStartAddress, lpParameter, started = std::move(started)]() mutable {
      started.set_value(static_cast<DWORD>(::syscall(SYS_gettid)));
      const DWORD code = lpStartAddress(lpParameter);
      {
        std::lock_guard lock(state->mutex);
        state->exitCode = code;
        state->ended = true;
      }
      state->endedSignal.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  state->threadId = id.get();
  if (lpThreadId) *lpThreadId = state->threadId;
  return folio::shell::NewKernelHandle(state);
}

BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode) {
  auto thread = folio::shell::KernelObjectAs<RunningThread>(hThread);
  if (!thread || !lpExitCode) return FALSE;
  std::lock_guard lock(thread->mutex);
  *lpExitCode = thread->ended ? thread->exitCode : STILL_ACTIVE;
  return TRUE;
}

DWORD GetThreadId(HANDLE Thread) {
  auto thread = folio::shell::KernelObjectAs<RunningThread>(Thread);
  return thread ? thread->threadId : 0;
}

LONG InterlockedIncrement(LONG volatile* Addend) {
  return std::atomic_ref<LONG>(*const_cast<LONG*>(Addend)).fetch_add(1) + 1;
}
LONG InterlockedDecrement(LONG volatile* Addend) {
  return std::atomic_ref<LONG>(*const_cast<LONG*>(Addend)).fetch_sub(1) - 1;
}
LONG InterlockedExchange(LONG volatile* Target, LONG Value) {
  return std::atomic_ref<LONG>(*const_cast<LONG*>(Target)).exchange(Value);
}
