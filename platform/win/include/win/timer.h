// Timers: WM_TIMER messages made by the queue when a timer is due, on the
// current clock (a test advances a virtual clock; the host runs real time).
// A timer that falls behind fires once, then keeps its rhythm.
#pragma once

#include "win/messages.h"

inline constexpr UINT USER_TIMER_MINIMUM = 0x0000000A;
inline constexpr UINT USER_TIMER_MAXIMUM = 0x7FFFFFFF;

// A window timer needs a window of the calling thread; setting an existing
// (window, id) again restarts it. With no window, the id is chosen (and
// returned) and the WM_TIMER has no window. A timer procedure, when given,
// is called by DispatchMessage in place of the window procedure.
UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent);
