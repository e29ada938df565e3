// Another process with windows, for the tests of windows across processes.
// It makes a top-level window and a popup owned by it, prints both handles
// on one line, and answers:
//   kAdd        wParam + lParam
//   WM_COPYDATA cbData * 1000 + 10 when the bytes are "payload" + 1 when the
//               sender it is told of is the process id in dwData
//   kAskBack    sends kAnswer (lParam) to the window wParam, answers that + 1
//   kDie        ends the process in the middle of the call
//   kPing       (posted) posts kPong back to the window wParam
//   WM_CLOSE    ends the loop
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "com/message_queue.h"
#include "win/send.h"
#include "win/window.h"
#include "peer_protocol.h"

namespace {

using namespace folio::win::peer;

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case kAdd: return static_cast<LRESULT>(wParam + static_cast<WPARAM>(lParam));
    case WM_COPYDATA: {
      const auto* record = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      if (!record) return -1;
      LRESULT answer = static_cast<LRESULT>(record->cbData) * 1000;
      if (record->lpData && record->cbData == 8 && std::memcmp(record->lpData, "payload", 8) == 0) answer += 10;
      if (folio::win::CurrentMessageSender().processId == static_cast<DWORD>(record->dwData)) answer += 1;
      return answer;
    }
    case kAskBack: return SendMessageW(reinterpret_cast<HWND>(wParam), kAnswer, static_cast<WPARAM>(lParam), 0) + 1;
    case kDie: ::_exit(3);
    case kPing: PostMessageW(reinterpret_cast<HWND>(wParam), kPong, 7, 0); return 0;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

int main() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = Proc;
  wc.lpszClassName = u"FolioPeerFrame";
  RegisterClassExW(&wc);
  HWND frame = CreateWindowExW(0, u"FolioPeerFrame", u"peer", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                               nullptr, nullptr);
  HWND popup = CreateWindowExW(0, u"FolioPeerFrame", u"popup", WS_POPUP, 0, 0, 50, 50, frame, nullptr, nullptr, nullptr);
  std::printf("%lu %lu\n", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(frame)),
              static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(popup)));
  std::fflush(stdout);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
  return 0;
}
