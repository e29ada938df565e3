// Kernel object handles: open files, searches, processes, threads and access
// tokens share one table, and CloseHandle closes any of them. A handle is a
// small number that is never handed out twice in a process, so a stale handle
// finds nothing instead of another object.
#pragma once

#include <memory>

#include "core/hresult.h"
#include "core/types.h"

#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)

BOOL CloseHandle(HANDLE hObject);

namespace folio::shell {

class KernelObject {
 public:
  virtual ~KernelObject() = default;
};

// Enters an object into the table.
HANDLE NewKernelHandle(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> KernelObjectOf(HANDLE handle);

// The object of the kind asked for, or null (last error ERROR_INVALID_HANDLE).
template <typename T>
std::shared_ptr<T> KernelObjectAs(HANDLE handle) {
  auto object = std::dynamic_pointer_cast<T>(KernelObjectOf(handle));
  if (!object) ::SetLastError(ERROR_INVALID_HANDLE);
  return object;
}

}  // namespace folio::shell
