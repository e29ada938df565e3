#include "dochost/frames/client_area.h"

#include <unistd.h>

#include "core/wtext.h"
#include "dochost/frames/env_manager.h"
#include "dochost/frames/quillon.h"
#include "dochost/store/page_tree.h"
#include "win/paint.h"
#include "win/position.h"
#include "win/window.h"

namespace folio::dochost {

namespace {

constexpr char16_t kBrowserFrameClass[] = u"IEFrame";
constexpr char16_t kBrowserServerClass[] = u"Internet Explorer_Server";

bool HasClass(HWND window, const char16_t* name) {
  WCHAR text[128] = {};
  if (GetClassNameW(window, text, 128) <= 0) return false;
  return core::WcsIEqualAscii(text, name);
}

BOOL FindFrame(HWND window, LPARAM lParam) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != static_cast<DWORD>(::getpid()) || !HasClass(window, kBrowserFrameClass)) return TRUE;
  *reinterpret_cast<HWND*>(lParam) = window;
  return FALSE;
}

BOOL FindServer(HWND window, LPARAM lParam) {
  if (GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId() || !HasClass(window, kBrowserServerClass))
    return TRUE;
  *reinterpret_cast<HWND*>(lParam) = window;
  return FALSE;
}

}  // namespace

HWND CClientArea::FindBrowserWindow() {
  // Only the first browser frame of the process is searched; a server
  // window of another thread is never taken.
  HWND frame = nullptr;
  EnumWindows(&FindFrame, reinterpret_cast<LPARAM>(&frame));
  if (!frame) return nullptr;
  HWND server = nullptr;
  EnumChildWindows(frame, &FindServer, reinterpret_cast<LPARAM>(&server));
  return server;
}

CClientArea::~CClientArea() {
  if (m_browserWindow) CEnvManager::RemoveClientArea(m_browserWindow);
}

HWND CClientArea::Create(CQuillon* owner, HWND parent, const char16_t* title) {
  m_owner = owner;
  if (!parent) parent = FindBrowserWindow();
  if (!parent || !owner) return nullptr;
  m_browserWindow = parent;
  m_title = title ? title : u"";
  GetClientRect(parent, &m_rect);
  HWND window = owner->CreateWindowIn(parent, m_rect);
  if (!window) {
    m_browserWindow = nullptr;
    return nullptr;
  }
  UpdateWindow(window);
  ShowWindow(window, SW_SHOW);
  // A browser window registered before (by an earlier client area) is
  // registered afresh for this control.
  if (CEnvManager::SetClientArea(parent, window) == PT_EXISTS) {
    CEnvManager::RemoveClientArea(parent);
    CEnvManager::SetClientArea(parent, window);
  }
  return window;
}

int CClientArea::GetRect(RECT* out) {
  if (!m_browserWindow || !out || !IsWindow(m_browserWindow)) return 0;
  GetClientRect(m_browserWindow, &m_rect);
  *out = m_rect;
  return 1;
}

}  // namespace folio::dochost
