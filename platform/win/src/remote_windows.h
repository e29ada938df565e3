// Windows of other processes. Each process that makes windows takes a slot:
// a number that is the high part of all its window handles (so handles are
// unique across processes) and the name of its local socket under
// $FOLIO_HOME/run, on which it answers other processes' questions about its
// windows and takes the messages they send and post to them. A handle whose
// slot is not this process's is looked up through that socket; a window whose
// process has ended answers nothing and so is no window.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "win/send.h"
#include "win/window.h"

namespace folio::win::detail {

// A new window handle (needs the user lock): in this process's slot, never
// the handle of a live window.
HWND NewSlotHandle();
// The handle belongs to a slot other than this process's (and not to the
// handles every process shares, the desktop's and the message root's).
bool IsForeignHandle(HWND hwnd);

struct RemoteWindow {
  DWORD threadId = 0;
  DWORD processId = 0;
  HWND parent = nullptr;  // as GetParent answers it there
  std::u16string className;
};
// The window of another process, or nothing when it or its process is gone.
std::optional<RemoteWindow> QueryRemoteWindow(HWND hwnd);
// The top-level windows of every other process that has a slot.
std::vector<HWND> RemoteTopLevelWindows();
// Sends to a window of another process, serving what is sent to the calling
// thread while it waits. False when the window or its process is gone (also
// when the process ends during the call).
bool RemoteSend(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
bool RemotePost(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Delivers a message sent by another process to a window of this one, with
// that process as the sender the receiver sees.
LRESULT SendAs(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, MessageSender sender, bool* delivered);
// Posts a message another process posted, remembering that process as the
// sender its receiver sees when the message is dispatched.
BOOL PostAs(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, DWORD processId);
// Runs a posted message's window procedure, as sent by the process that
// posted it when that was another process.
LRESULT DispatchPosted(const MSG& msg, WNDPROC proc);

}  // namespace folio::win::detail
