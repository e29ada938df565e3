// Running thread hook chains.
#pragma once

#include "user.h"

namespace folio::win::detail {

// Whether the calling thread has hooks of the kind (a cheap test before
// building what the hooks are given).
bool HasHooks(int kind);
// Calls the chain of the kind for the calling thread, newest hook first;
// answers what the first hook answered (0 without hooks).
LRESULT RunHooks(int kind, int code, WPARAM wParam, LPARAM lParam);
// A thread is ending: its hooks go.
void DropThreadHooksLocked(DWORD threadId);

}  // namespace folio::win::detail
