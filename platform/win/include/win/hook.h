// Thread hooks: procedures that see messages before their windows do.
//  WH_KEYBOARD: keyboard input about to be taken from the queue (code
//    HC_ACTION, or HC_NOREMOVE when only peeked; wParam the virtual key,
//    lParam the key flags); a non-zero answer throws the key away.
//  WH_GETMESSAGE: every message GetMessage/PeekMessage returns (wParam
//    PM_REMOVE or PM_NOREMOVE, lParam the MSG, which the hook may change).
//  WH_CALLWNDPROC / WH_CALLWNDPROCRET: every message sent with SendMessage,
//    before and after the window procedure (CWPSTRUCT / CWPRETSTRUCT).
//  WH_MSGFILTER: each message a modal loop of the system takes (a popup
//    menu's loop: code MSGF_MENU) before the loop handles it (lParam the
//    MSG); a non-zero answer says the hook handled it and the loop skips it.
// A hook procedure passes the event on with CallNextHookEx.
#pragma once

#include "win/messages.h"

inline constexpr int WH_MSGFILTER = -1;
inline constexpr int WH_KEYBOARD = 2;
inline constexpr int WH_GETMESSAGE = 3;
inline constexpr int WH_CALLWNDPROC = 4;
inline constexpr int WH_CBT = 5;
inline constexpr int WH_MOUSE = 7;
inline constexpr int WH_CALLWNDPROCRET = 12;
inline constexpr int HC_ACTION = 0;
inline constexpr int HC_NOREMOVE = 3;

using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);

struct CWPSTRUCT {
  LPARAM lParam;
  WPARAM wParam;
  UINT message;
  HWND hwnd;
};
using PCWPSTRUCT = CWPSTRUCT*;
struct CWPRETSTRUCT {
  LRESULT lResult;
  LPARAM lParam;
  WPARAM wParam;
  UINT message;
  HWND hwnd;
};
using PCWPRETSTRUCT = CWPRETSTRUCT*;

// dwThreadId 0 hooks every thread of the process; otherwise the named thread.
// The kinds above are supported (others: ERROR_INVALID_HOOK_FILTER).
HHOOK SetWindowsHookExW(int idHook, HOOKPROC lpfn, HINSTANCE hmod, DWORD dwThreadId);
inline HHOOK SetWindowsHookEx(int id, HOOKPROC fn, HINSTANCE mod, DWORD thread) {
  return SetWindowsHookExW(id, fn, mod, thread);
}
BOOL UnhookWindowsHookEx(HHOOK hhk);
LRESULT CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam);
// Runs the calling thread's WH_MSGFILTER chain on a message a modal loop
// took; TRUE when a hook handled it.
BOOL CallMsgFilterW(LPMSG lpMsg, int nCode);

inline constexpr DWORD ERROR_INVALID_HOOK_FILTER = 1426;
inline constexpr DWORD ERROR_INVALID_HOOK_HANDLE = 1404;
