// Shared among the process and account calls of the shell stand-in.
#pragma once

#include <sys/types.h>

#include <memory>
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

// The process a handle names (the pseudo handle: this process).
std::shared_ptr<ProcessObject> ProcessOf(HANDLE handle);

}  // namespace folio::shell
