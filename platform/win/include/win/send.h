// Sending and posting window messages. A message sent to a window of the
// calling thread runs its window procedure at once; one sent to another
// thread's window waits for that thread to run it, and while it waits the
// sender keeps serving the messages sent to it, so the two threads can send
// to each other without deadlock.
#pragma once

#include "win/messages.h"

// InSendMessageEx
inline constexpr DWORD ISMEX_NOSEND = 0x00000000;
inline constexpr DWORD ISMEX_SEND = 0x00000001;
inline constexpr DWORD ISMEX_NOTIFY = 0x00000002;
inline constexpr DWORD ISMEX_CALLBACK = 0x00000004;

inline constexpr DWORD ERROR_MESSAGE_SYNC_ONLY = 1159;

// 0 when the window is gone (ERROR_INVALID_WINDOW_HANDLE) or its thread
// ended before it answered.
LRESULT SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
inline LRESULT SendMessage(HWND h, UINT m, WPARAM w, LPARAM l) { return SendMessageW(h, m, w, l); }
// The narrow form converts the texts of WM_SETTEXT, WM_GETTEXT and
// WM_GETTEXTLENGTH with the thread's ANSI code page; other messages pass as
// they are.
LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// Like SendMessage for the calling thread's windows; for another thread's,
// hands the message over as a sent message and returns at once.
BOOL SendNotifyMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
inline BOOL SendNotifyMessage(HWND h, UINT m, WPARAM w, LPARAM l) { return SendNotifyMessageW(h, m, w, l); }
// SendMessageTimeout
inline constexpr UINT SMTO_NORMAL = 0x0000;
inline constexpr UINT SMTO_BLOCK = 0x0001;
inline constexpr UINT SMTO_ABORTIFHUNG = 0x0002;
inline constexpr UINT SMTO_NOTIMEOUTIFNOTHUNG = 0x0008;
inline constexpr UINT SMTO_ERRORONEXIT = 0x0020;

// SendMessage that waits at most uTimeout milliseconds (on the current
// clock) for a window of another thread; a window of the calling thread
// answers at once. The answer goes to *lpdwResult. 0 with ERROR_TIMEOUT
// when the window did not answer in time: the message is then withdrawn,
// unless its window was already running it (then the call waits for it).
// HWND_BROADCAST sends to every top-level window, each with the time-out,
// and answers non-zero. Whether a thread hangs cannot be told apart from a
// slow one: SMTO_ABORTIFHUNG waits for the time-out as SMTO_NORMAL does.
LRESULT SendMessageTimeoutW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT fuFlags, UINT uTimeout,
                            PDWORD_PTR lpdwResult);
inline LRESULT SendMessageTimeout(HWND h, UINT m, WPARAM w, LPARAM l, UINT f, UINT t, PDWORD_PTR r) {
  return SendMessageTimeoutW(h, m, w, l, f, t, r);
}
inline LRESULT SendMessageTimeoutA(HWND h, UINT m, WPARAM w, LPARAM l, UINT f, UINT t, PDWORD_PTR r) {
  return SendMessageTimeoutW(h, m, w, l, f, t, r);
}

// Posting to a window (or, with a null window, to the calling thread).
// HWND_BROADCAST reaches every top-level window.
BOOL PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
inline BOOL PostMessage(HWND h, UINT m, WPARAM w, LPARAM l) { return PostMessageW(h, m, w, l); }
inline BOOL PostMessageA(HWND h, UINT m, WPARAM w, LPARAM l) { return PostMessageW(h, m, w, l); }

// Whether the calling thread runs a message another thread sent.
BOOL InSendMessage();
DWORD InSendMessageEx(LPVOID lpReserved);

// Turns key presses into WM_CHAR / WM_SYSCHAR messages, posted after them.
BOOL TranslateMessage(const MSG* lpMsg);
// Position and time of the last message retrieved by the calling thread.
DWORD GetMessagePos();
LONG GetMessageTime();

// Numbers for messages known by name, shared by every window of the process
// (0xC000-0xFFFF; the same name gives the same number, ignoring case).
UINT RegisterWindowMessageW(LPCWSTR lpString);
UINT RegisterWindowMessageA(LPCSTR lpString);
inline UINT RegisterWindowMessage(LPCWSTR s) { return RegisterWindowMessageW(s); }

namespace folio::win {

// Who sent the message the calling thread is handling now: the sending
// thread and process, or zeros when the message was not sent by another
// thread. A message posted by another process names that process (thread 0)
// while it is dispatched. A WM_COPYDATA handler uses it to know its peer; the data it gets is
// the receiver's own copy, valid until it returns.
struct MessageSender {
  DWORD threadId = 0;
  DWORD processId = 0;
};
MessageSender CurrentMessageSender();

}  // namespace folio::win
