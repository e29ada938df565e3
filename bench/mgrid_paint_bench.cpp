// The multi-row grid's whole paint of an 800 x 600 window: 12 columns in
// two band rows, one of them with an expression colour, over the real data
// set at 100 and 1,000,000 rows (a paint draws one page of rows, so the
// times should match), and the same with a GFSUM summary band.
#include <benchmark/benchmark.h>

#include "gdi/dc.h"
#include "gdi/objects.h"
#include "mgrid_bench_grid.h"

namespace {

using namespace folio;
using mgrid::bench::Grid;

void Paint(benchmark::State& state, bool summary) {
  Grid grid(static_cast<int>(state.range(0)), summary);
  if (!grid.ready) return state.SkipWithError("no grid");
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 800, 600);
  HGDIOBJ old = SelectObject(dc, bitmap);
  for (auto _ : state) benchmark::DoNotOptimize(grid.grid->PaintGrid(dc, RECT{0, 0, 800, 600}));
  state.counters["rows shown"] = static_cast<double>(grid.grid->Rows().visibleRows.size());
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

void BM_Paint(benchmark::State& state) { Paint(state, false); }
void BM_PaintWithSummary(benchmark::State& state) { Paint(state, true); }

BENCHMARK(BM_Paint)->Arg(100)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintWithSummary)->Arg(100)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
