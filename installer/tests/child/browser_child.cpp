// A browser process for the installer's tests: a top-level "IEFrame" window,
// with the library named first on the command line loaded ("-" for none)
// and, when the second word is "manager", a wait window of the update
// manager as the frame's child. It prints "<frame> <wait window or 0>" and
// then a line for each thing that reaches it:
//   "abort"   the installer's abort notice, at the wait window
//   "closed"  WM_CLOSE at the frame (the process then ends)
//   "here"    kStillHere, posted to the frame
// It also ends when its standard input closes.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>

#include "win/send.h"
#include "win/window.h"

namespace {

constexpr UINT kAbortNotice = 0x0400 + 119;
constexpr UINT kStillHere = 0x0400 + 500;

void Say(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CLOSE:
      Say("closed");
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case kStillHere: Say("here"); return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

LRESULT CALLBACK WaitProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kAbortNotice) {
    Say("abort");
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  if (std::strcmp(argv[1], "-") != 0 && !::dlopen(argv[1], RTLD_NOW | RTLD_LOCAL)) {
    std::fprintf(stderr, "%s\n", ::dlerror());
    return 2;
  }
  WNDCLASSW frameClass{};
  frameClass.lpfnWndProc = FrameProc;
  frameClass.lpszClassName = u"IEFrame";
  RegisterClassW(&frameClass);
  WNDCLASSW waitClass{};
  waitClass.lpfnWndProc = WaitProc;
  waitClass.lpszClassName = u"DL4TestBrowserWait";
  RegisterClassW(&waitClass);
  HWND frame = CreateWindowExW(0, u"IEFrame", u"browser", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, nullptr, nullptr,
                               nullptr, nullptr);
  HWND wait = nullptr;
  if (argc > 2 && std::strcmp(argv[2], "manager") == 0)
    wait = CreateWindowExW(0, u"DL4TestBrowserWait", u"wait", WS_CHILD, 0, 0, 10, 10, frame, nullptr, nullptr,
                           nullptr);
  std::printf("%llu %llu\n", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(frame)),
              static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(wait)));
  std::fflush(stdout);
  std::thread([] {
    char c;
    while (::read(0, &c, 1) > 0) {
    }
    ::_exit(0);
  }).detach();
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
  return 0;
}
