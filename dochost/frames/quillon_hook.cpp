// What every host control of the library shares: the count of live
// controls, the browser's version, and the one window hook with its
// procedure.
#include <atomic>

#include "dochost/frames/quillon.h"
#include "win/hook.h"
#include "win/send.h"

namespace folio::dochost {

namespace quillon_process {

namespace {
std::atomic<int> g_instances{0};
std::atomic<int> g_browserVersion{0};
std::atomic<HHOOK> g_hook{nullptr};
}  // namespace

void CountInstance(int change) { g_instances += change; }
int InstanceCount() { return g_instances; }
void SetBrowserVersion(int version) { g_browserVersion = version; }
int BrowserVersion() { return g_browserVersion; }
std::atomic<HHOOK>& HookHandle() { return g_hook; }
HHOOK Hook() { return g_hook.load(); }

}  // namespace quillon_process

namespace {

void OnSentMessage(const CWPSTRUCT& sent) {
  if (sent.message == WM_NCACTIVATE) {
    // A host window's activation shows on its active frame.
    if (HWND target = CEnvManager::NcActivateTarget(sent.hwnd, quillon_process::BrowserVersion()))
      PostMessageW(target, WM_NCACTIVATE, sent.wParam, sent.lParam);
  } else if (sent.message == WM_SIZE) {
    // A client area's browser window: the control that covers it follows.
    ClientAreaRecord record{};
    if (CEnvManager::GetClientArea(sent.hwnd, &record) && record.controlWindow && record.controlWindow != sent.hwnd)
      PostMessageW(record.controlWindow, WM_SIZE, sent.wParam, sent.lParam);
  }
}

}  // namespace

LRESULT CALLBACK QuillonHookProc(int code, WPARAM wParam, LPARAM lParam) {
  HHOOK hook = quillon_process::Hook();
  if (code >= 0 && lParam && CEnvManager::PageTree()) {
    try {
      OnSentMessage(*reinterpret_cast<const CWPSTRUCT*>(lParam));
    } catch (...) {
      return 0;
    }
  }
  return CallNextHookEx(hook, code, wParam, lParam);
}

}  // namespace folio::dochost
