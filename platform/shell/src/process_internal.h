// Shared among the process and account calls of the shell stand-in.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/types.h"
#include "shell/handles.h"

namespace folio::shell {

struct ProcessObject : KernelObject {
  pid_t pid = 0;
  int pidfd = -1;
  DWORD access = 0;
  bool child = false;       // started by this process: its exit status is ours to read
  bool ended = false;
  bool terminated = false;  // ended by TerminateProcess, whose code counts
  DWORD exitCode = 0;
  ~ProcessObject() override;
};

struct ThreadObject : KernelObject {
  pid_t pid = 0;
};

// A thread of this process started by CreateThread.
struct RunningThread : KernelObject {
  DWORD threadId = 0;
  std::mutex mutex;
  std::condition_variable endedSignal;
  bool ended = false;
  DWORD exitCode = 0;
  // True once it has ended; a negative time waits without end.
  bool WaitEnded(int timeoutMs);
};

// The process a handle names (the pseudo handle: this process).
std::shared_ptr<ProcessObject> ProcessOf(HANDLE handle);

}  // namespace folio::shell
