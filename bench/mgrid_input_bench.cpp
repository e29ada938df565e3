// The multi-row grid's scrolling as a user makes it, each step with its
// repaint, over the real data set at 100 and 1,000,000 rows: a line down, a
// page down, the thumb to the middle, Ctrl+End and a wheel notch. A step
// touches one page of rows, so the times should match; each reports the
// data-set calls a step and its repaint make.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "gdi/dc.h"
#include "gdi/objects.h"
#include "mgrid_bench_grid.h"
#include "win/input.h"
#include "win/messages.h"
#include "win/scrollbar.h"
#include "win/send.h"

namespace {

using namespace folio;
using mgrid::bench::Grid;

enum Step { kLineDown, kPageDown, kThumbMiddle, kCtrlEnd, kWheelNotch };

// The step and the one that undoes it, alternately, so every iteration
// starts from the same place.
void Run(benchmark::State& state, Step step) {
  Grid grid(static_cast<int>(state.range(0)), false);
  if (!grid.ready) return state.SkipWithError("no grid");
  mgrid::CMGrid& g = *grid.grid;
  HWND window = nullptr;
  g.GetWindow(&window);
  const long rows = state.range(0);
  g.SetScrolling(1, 1);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 800, 600);
  HGDIOBJ old = SelectObject(dc, bitmap);
  bool forth = true;
  const long calls = grid.counter->calls;
  long steps = 0;
  for (auto _ : state) {
    switch (step) {
      case kLineDown: SendMessageW(window, WM_VSCROLL, forth ? SB_LINEDOWN : SB_LINEUP, 0); break;
      case kPageDown: SendMessageW(window, WM_VSCROLL, forth ? SB_PAGEDOWN : SB_PAGEUP, 0); break;
      case kThumbMiddle: g.SetScrolling(forth ? rows / 2 : 1, 1); break;
      case kCtrlEnd: forth ? g.MoveEnd(true) : g.MoveHome(true); break;
      case kWheelNotch:
        SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(forth ? -120 : 120)), 0);
        break;
    }
    forth = !forth;
    benchmark::DoNotOptimize(g.PaintGrid(dc, RECT{0, 0, 800, 600}));
    ++steps;
  }
  state.counters["ds_calls"] = static_cast<double>(grid.counter->calls - calls) / static_cast<double>(std::max(steps, 1L));
  state.counters["rows shown"] = static_cast<double>(g.Rows().visibleRows.size());
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

void BM_LineDown(benchmark::State& state) { Run(state, kLineDown); }
void BM_PageDown(benchmark::State& state) { Run(state, kPageDown); }
void BM_ThumbToMiddle(benchmark::State& state) { Run(state, kThumbMiddle); }
void BM_CtrlEnd(benchmark::State& state) { Run(state, kCtrlEnd); }
void BM_WheelNotch(benchmark::State& state) { Run(state, kWheelNotch); }

BENCHMARK(BM_LineDown)->Arg(100)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageDown)->Arg(100)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThumbToMiddle)->Arg(100)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CtrlEnd)->Arg(100)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WheelNotch)->Arg(100)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
