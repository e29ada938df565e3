// The window manager's message paths: a window timer ticking on the virtual
// clock (each tick moves the clock and serves the queue), SendMessage to a
// window of the same thread, PostMessage then dispatch, and SendMessage to a
// window of another thread that serves it from its message loop.
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <thread>

#include "com/apartment.h"
#include "com/message_queue.h"
#include "core/clock.h"
#include "win/win.h"

namespace {

long g_ticks = 0;

LRESULT CALLBACK CountingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_TIMER || msg == WM_USER) {
    ++g_ticks;
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

const char16_t* CountingClass() {
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = CountingProc;
    wc.hInstance = folio::win::ThisModule();
    wc.lpszClassName = u"FolioBenchCounter";
    return RegisterClassExW(&wc) != 0;
  }();
  (void)registered;
  return u"FolioBenchCounter";
}

HWND MakeWindow() {
  return CreateWindowExW(0, CountingClass(), u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, folio::win::ThisModule(), nullptr);
}

void TimerTicks(benchmark::State& state) {
  auto clock = std::make_shared<folio::core::VirtualClock>();
  folio::core::ScopedClock scope(clock);
  HWND w = MakeWindow();
  SetTimer(w, 1, 10, nullptr);
  g_ticks = 0;
  for (auto _ : state) {
    clock->Advance(std::chrono::milliseconds(10));
    folio::com::PumpMessages();
  }
  KillTimer(w, 1);
  DestroyWindow(w);
  state.counters["ticks"] = benchmark::Counter(static_cast<double>(g_ticks), benchmark::Counter::kIsRate);
}
BENCHMARK(TimerTicks);

void SendSameThread(benchmark::State& state) {
  HWND w = MakeWindow();
  for (auto _ : state) benchmark::DoNotOptimize(SendMessageW(w, WM_USER, 0, 0));
  DestroyWindow(w);
}
BENCHMARK(SendSameThread);

void PostAndDispatch(benchmark::State& state) {
  HWND w = MakeWindow();
  for (auto _ : state) {
    PostMessageW(w, WM_USER, 0, 0);
    folio::com::PumpMessages();
  }
  DestroyWindow(w);
}
BENCHMARK(PostAndDispatch);

void SendOtherThread(benchmark::State& state) {
  std::atomic<HWND> target{nullptr};
  std::atomic<DWORD> threadId{0};
  std::thread server([&] {
    threadId = GetCurrentThreadId();
    target = MakeWindow();
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    DestroyWindow(target);
  });
  while (!target) std::this_thread::yield();
  for (auto _ : state) benchmark::DoNotOptimize(SendMessageW(target, WM_USER, 0, 0));
  PostThreadMessageW(threadId, WM_QUIT, 0, 0);
  server.join();
}
BENCHMARK(SendOtherThread);

}  // namespace
