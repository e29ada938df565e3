// The multi-row grid's whole paint of an 800 x 600 window: 12 columns in
// two band rows, one of them with an expression colour, over the real data
// set at 100 and 1,000,000 rows (a paint draws one page of rows, so the
// times should match), and the same with a GFSUM summary band, with the
// data-set calls and Sum calls one paint makes. Beside it, QvGrid drawing
// the same data in one band of the same 12 columns, both drawn as a page
// draws them (IViewObject::Draw: an off-screen picture and one blit).
// BM_SummaryPaintMillionOverHundred sets the summary paints of the two
// sizes side by side, in turn: its ratio is the figure to watch.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "core/variant.h"
#include "gdi/dc.h"
#include "gdi/objects.h"
#include "grid/grid_interfaces.h"
#include "mgrid_bench_grid.h"
#include "paired.h"

namespace {

using namespace folio;
using mgrid::bench::Grid;

// An 800 x 600 bitmap to paint on.
struct Surface {
  Surface() {
    HDC screen = GetDC(nullptr);
    dc = CreateCompatibleDC(screen);
    bitmap = CreateCompatibleBitmap(screen, 800, 600);
    ReleaseDC(nullptr, screen);
    old = SelectObject(dc, bitmap);
  }
  ~Surface() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
};

// Runs `paint` once to warm and then under the timer, and reports what the
// data set was asked per paint.
template <typename F>
void Measure(benchmark::State& state, common::testing::CountingDataSet& counter, F paint) {
  paint();
  const long calls = counter.calls, sums = counter.get_SumCalls;
  long paints = 0;
  for (auto _ : state) {
    paint();
    ++paints;
  }
  paints = std::max(paints, 1L);
  state.counters["ds_calls"] = static_cast<double>(counter.calls - calls) / static_cast<double>(paints);
  state.counters["Sum_calls"] = static_cast<double>(counter.get_SumCalls - sums) / static_cast<double>(paints);
}

void Paint(benchmark::State& state, bool summary) {
  Grid grid(static_cast<int>(state.range(0)), summary);
  if (!grid.ready) return state.SkipWithError("no grid");
  Surface surface;
  Measure(state, *grid.counter, [&] { benchmark::DoNotOptimize(grid.grid->PaintGrid(surface.dc, RECT{0, 0, 800, 600})); });
  state.counters["rows_shown"] = static_cast<double>(grid.grid->Rows().visibleRows.size());
}

void BM_Paint(benchmark::State& state) { Paint(state, false); }
void BM_PaintWithSummary(benchmark::State& state) { Paint(state, true); }

BENCHMARK(BM_Paint)->Arg(100)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintWithSummary)->Arg(100)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The paint with a summary band over 1,000,000 rows and over 100, in turn:
// the band's sums are kept by the data set, so the two should match.
void BM_SummaryPaintMillionOverHundred(benchmark::State& state) {
  Grid large(1000000, true), small(100, true);
  if (!large.ready || !small.ready) return state.SkipWithError("no grid");
  Surface surface;
  auto paint = [&](Grid& grid) {
    return bench::TimeOf(bench::Clock::Thread,
                         [&] { benchmark::DoNotOptimize(grid.grid->PaintGrid(surface.dc, RECT{0, 0, 800, 600})); });
  };
  paint(large), paint(small);
  bench::Alternate(state, [&] { return paint(large); }, [&] { return paint(small); },
                   {"million_ms", "hundred_ms", "ratio"});
}
BENCHMARK(BM_SummaryPaintMillionOverHundred)->Unit(benchmark::kMillisecond)->MinTime(2);

// ---- Beside QvGrid ----------------------------------------------------------------

HRESULT Put(IDispatch* object, const char16_t* name, const core::Variant& value) {
  DISPID id = DISPID_UNKNOWN;
  const HRESULT hr = com::GetDispId(object, name, &id);
  return FAILED(hr) ? hr : com::PutProperty(object, id, value);
}

void DrawThrough(IUnknown* control, HDC dc) {
  com::ComPtr<IViewObject> view;
  if (FAILED(control->QueryInterface(IViewObject::iid, view.put_void()))) return;
  const RECTL bounds{0, 0, 800, 600};
  view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr, 0);
}

// QvGrid over the same 12 columns in one band, 60 pixels each (the 720
// pixels of the multi-row grid's band rows), C1 coloured by a formula.
struct QvGridOnPage {
  explicit QvGridOnPage(int rows) {
    mgrid::bench::Process& p = mgrid::bench::TheProcess();
    static const bool registered = SUCCEEDED(com::RegisterServerLibrary(QVGRID_LIBRARY));
    if (!p.ok || !registered || !(ds = mgrid::bench::MakeDataSet(rows))) return;
    counter = com::Make<common::testing::CountingDataSet>(ds.get());
    page->Add(u"ds", static_cast<IDataSet*>(counter.get()));
    site = com::Make<com::testing::PlaceSite>(core::Variant(), true, nullptr, page.get());
    RECT place{0, 0, 800, 600};
    site->Place(p.window, place);
    if (FAILED(CoCreateInstance(CLSID_QvGrid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, grid.put_void()))) return;
    object = grid.As<IOleObject>();
    auto dispatch = grid.As<IDispatch>();
    if (!object || !dispatch) return;
    object->SetClientSite(site.get());
    std::u16string format;
    for (int c = 1; c <= 12; ++c) {
      format += u"<C> id=C" + core::Utf8ToUtf16(std::to_string(c)) + u", width=60";
      if (c == 1) format += u", bgcolor={if(C1 > 500, '#c0c0c0', '#ffffff')}";
      format += u" </C>";
    }
    Put(dispatch.get(), u"Format", core::Variant(format.c_str()));
    Put(dispatch.get(), u"DataID", core::Variant(u"ds"));
    if (FAILED(object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site.get(), 0, p.window, &place))) return;
    ds->put_RowPosition(rows / 2);
    ready = true;
  }
  ~QvGridOnPage() {
    if (object) {
      object->Close(OLECLOSE_NOSAVE);
      object->SetClientSite(nullptr);
    }
    page->Clear();
  }
  com::ComPtr<IDataSet> ds;
  com::ComPtr<common::testing::CountingDataSet> counter;
  com::ComPtr<com::testing::Page> page = com::Make<com::testing::Page>();
  com::ComPtr<com::testing::PlaceSite> site;
  com::ComPtr<IUnknown> grid;
  com::ComPtr<IOleObject> object;
  bool ready = false;
};

void BM_DrawMGrid(benchmark::State& state) {
  Grid grid(static_cast<int>(state.range(0)), false);
  if (!grid.ready) return state.SkipWithError("no grid");
  Surface surface;
  IUnknown* control = static_cast<IMGrid*>(grid.grid.get());
  Measure(state, *grid.counter, [&] { DrawThrough(control, surface.dc); });
  state.counters["cells_shown"] = static_cast<double>(grid.grid->Rows().visibleRows.size() * 12);
}

void BM_DrawQvGrid(benchmark::State& state) {
  QvGridOnPage grid(static_cast<int>(state.range(0)));
  if (!grid.ready) return state.SkipWithError("no QvGrid");
  Surface surface;
  Measure(state, *grid.counter, [&] { DrawThrough(grid.grid.get(), surface.dc); });
}

BENCHMARK(BM_DrawMGrid)->Arg(100)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawQvGrid)->Arg(100)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
