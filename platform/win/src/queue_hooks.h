// What the window manager's queue extension asks of timers and input.
#pragma once

#include <optional>

#include "core/clock.h"
#include "win/messages.h"

namespace folio::win::detail {

bool TakeTimerMessage(DWORD threadId, HWND filter, UINT min, UINT max, bool remove, MSG* msg);
std::optional<core::Clock::time_point> NextTimerDue(DWORD threadId);
bool IsLiveTimerProc(DWORD threadId, HWND hwnd, UINT_PTR id, TIMERPROC proc);

// Input waiting in the thread's queue, routed to its window as it is taken;
// also the WM_MOUSELEAVE / WM_MOUSEHOVER of mouse tracking.
bool TakeInputMessage(DWORD threadId, HWND filter, UINT min, UINT max, bool remove, MSG* msg);
std::optional<core::Clock::time_point> NextHoverDue(DWORD threadId);

// Whether a message passes a retrieval filter (window and range).
bool PassesFilter(HWND hwnd, UINT message, HWND filter, UINT min, UINT max);

void InstallQueueExtension();

}  // namespace folio::win::detail
