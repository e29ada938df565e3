// The pointer's position, the double-click time and mouse tracking
// (WM_MOUSELEAVE, WM_MOUSEHOVER) asked for by TrackMouseEvent.
#include "com/message_queue.h"
#include "core/clock.h"
#include "core/hresult.h"
#include "user.h"
#include "win/input.h"
#include "win/send.h"

using namespace folio::win::detail;

BOOL GetCursorPos(LPPOINT lpPoint) {
  if (!lpPoint) return FALSE;
  auto lock = LockUser();
  *lpPoint = U().cursorPos;
  return TRUE;
}

BOOL SetCursorPos(int X, int Y) {
  folio::win::MouseMoveTo(POINT{X, Y});
  return TRUE;
}

UINT GetDoubleClickTime() {
  auto lock = LockUser();
  return U().doubleClickTime;
}

BOOL SetDoubleClickTime(UINT uInterval) {
  auto lock = LockUser();
  U().doubleClickTime = uInterval ? uInterval : 500;
  return TRUE;
}

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack) {
  if (!lpEventTrack || lpEventTrack->cbSize != sizeof(TRACKMOUSEEVENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const DWORD thread = folio::win::detail::ThisThread();
  TRACKMOUSEEVENT& tme = *lpEventTrack;
  bool leaveNow = false;
  {
    auto lock = LockUser();
    MouseTracking& track = ThreadState(thread).tracking;
    if (tme.dwFlags & TME_QUERY) {
      tme.dwFlags = track.hwnd ? (track.flags & (TME_HOVER | TME_LEAVE | TME_NONCLIENT)) : 0;
      tme.hwndTrack = track.hwnd;
      tme.dwHoverTime = track.hoverTime;
      return TRUE;
    }
    Window* w = FindWindowLocked(tme.hwndTrack);
    if (!w || w->threadId != thread) {
      SetLastError(w ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    const DWORD kinds = tme.dwFlags & (TME_HOVER | TME_LEAVE);
    if (tme.dwFlags & TME_CANCEL) {
      if (track.hwnd == tme.hwndTrack) track.flags &= ~kinds;
      if (!(track.flags & (TME_HOVER | TME_LEAVE))) track = MouseTracking{};
      return TRUE;
    }
    if (track.hwnd != tme.hwndTrack) track = MouseTracking{};
    track.hwnd = tme.hwndTrack;
    track.flags = (track.flags & ~TME_NONCLIENT) | kinds | (tme.dwFlags & TME_NONCLIENT);
    POINT cursor = U().cursorPos;
    if (tme.dwFlags & TME_HOVER) {
      track.hoverTime = tme.dwHoverTime == HOVER_DEFAULT ? U().hoverTime : tme.dwHoverTime;
      int hw = static_cast<int>(U().hoverWidth / 2), hh = static_cast<int>(U().hoverHeight / 2);
      track.hoverRect = {cursor.x - hw, cursor.y - hh, cursor.x + hw + 1, cursor.y + hh + 1};
      track.hoverDue = folio::core::CurrentClock().Now() + folio::core::Clock::duration(track.hoverTime);
    }
    if (tme.dwFlags & TME_LEAVE) {
      bool inClient = false;
      HWND under = GeometricWindowAtLocked(cursor, &inClient);
      bool nonClient = tme.dwFlags & TME_NONCLIENT;
      if (under != tme.hwndTrack || inClient == nonClient) {
        // Not there now: the leave is owed at once.
        leaveNow = true;
        track.flags &= ~TME_LEAVE;
        if (!(track.flags & TME_HOVER)) track = MouseTracking{};
      }
    }
  }
  if (leaveNow)
    PostMessageW(tme.hwndTrack, (tme.dwFlags & TME_NONCLIENT) ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
  if (auto queue = folio::com::MessageQueue::CurrentIfAny()) queue->Wake();
  return TRUE;
}
