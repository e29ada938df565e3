// The grid over 100 and 1,000,000 rows side by side: a full paint of an
// 800 x 600 grid of ten columns (one of them an expression) with a @sum
// summary, onto a raster surface and onto the recording DC; scrolling (a
// line, a page, the thumb to the middle, End, a wheel notch), each with its
// repaint; and the layout refresh that rebuilds the marks under
// MultiRowSelect; and a hit test of the geometry with the view settings
// copied in anew for each query, as the control makes it, against one made
// once, which tells what keeping the settings would save. QvDataSet and QvGrid are made through a temporary
// registry; the grid reads the data set through a counter of its calls, so
// each benchmark reports how many calls one operation made.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench_process.h"
#include "com/com.h"
#include "common/dataset_interfaces.h"
#include "core/bstr.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "counting_dataset.h"
#include "gdi/gdi.h"
#include "grid/grid_interfaces.h"
#include "grid/grid_model.h"
#include "grid/view/grid_geometry.h"
#include "grid_site.h"
#include "win/win.h"

using folio::com::ComPtr;
using folio::core::Bstr;
using folio::core::Variant;
using folio::grid::testing::Page;
using folio::grid::testing::Site;

namespace {

using folio::common::testing::CountingDataSet;

HRESULT Put(IDispatch* object, const char16_t* name, const Variant& value) {
  DISPID id = DISPID_UNKNOWN;
  HRESULT hr = folio::com::GetDispId(object, name, &id);
  return FAILED(hr) ? hr : folio::com::PutProperty(object, id, value);
}

// One grid over a data set of `rows` rows, made once per row count.
struct Fixture {
  ComPtr<CountingDataSet> counter;
  ComPtr<IUnknown> grid;
  ComPtr<Site> site;
  HWND window = nullptr;
  HWND gridWindow = nullptr;
};

struct Process {
  Process() {
    ok = folio::bench::StartProcess(home, "grid", {QVDATASET_LIBRARY, QVGRID_LIBRARY});
    folio::bench::RegisterPageClass(u"FolioGridBenchPage");
  }
  std::string home;
  bool ok = false;
  std::map<int, std::unique_ptr<Fixture>> fixtures;
  ComPtr<Page> page = folio::com::Make<Page>();
};

Variant CodePage1252() {
  Variant v;
  v.vt = VT_UI4;
  v.ulVal = 1252;
  return v;
}

Process& TheProcess() {
  static Process process;
  return process;
}

// Only the grid being measured shows: a window under another one paints
// nothing, which would flatter it.
Fixture* Showing(Fixture* f) {
  for (auto& [rows, other] : TheProcess().fixtures)
    if (other && other.get() != f) ShowWindow(other->window, SW_HIDE);
  if (f) ShowWindow(f->window, SW_SHOW);
  return f;
}

Fixture* GridOf(int rows) {
  Process& p = TheProcess();
  if (!p.ok) return nullptr;
  auto& slot = p.fixtures[rows];
  if (slot) return Showing(slot.get());
  auto f = std::make_unique<Fixture>();
  ComPtr<IDataSet> ds;
  if (FAILED(CoCreateInstance(CLSID_QvDataSet, nullptr, CLSCTX_INPROC_SERVER, IDataSet::iid, ds.put_void())))
    return nullptr;
  ds->SetDataHeader(Bstr(u"C1:int,C2:int,C3:str(10),C4:int,C5:dec(10.2),C6:str(10),C7:int,C8:int,C9:str(10)").get());
  std::string csv;
  csv.reserve(static_cast<size_t>(rows) * 48);
  for (int i = 0; i < rows; ++i)
    csv += std::to_string(i) + "," + std::to_string(i % 977) + ",\"n" + std::to_string(i % 5000) + "\"," +
           std::to_string(i % 31) + "," + std::to_string(i % 1000) + ".25,\"r" + std::to_string(i % 17) + "\"," +
           std::to_string(i % 7) + "," + std::to_string(i % 3) + ",\"x\"\r\n";
  ds->ImportData(Bstr(folio::core::Utf8ToUtf16(csv)).get());
  f->counter = folio::com::Make<CountingDataSet>(ds.get());
  p.page->Clear();
  p.page->Add(u"ds", static_cast<IDataSet*>(f->counter.get()));
  f->window = CreateWindowExW(0, u"FolioGridBenchPage", u"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                              nullptr, nullptr);
  RECT place{0, 0, 800, 600};
  f->site = folio::com::Make<Site>(CodePage1252(), true, nullptr, p.page.get());
  f->site->Place(f->window, place);
  if (FAILED(CoCreateInstance(CLSID_QvGrid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, f->grid.put_void())))
    return nullptr;
  auto object = f->grid.As<IOleObject>();
  auto dispatch = f->grid.As<IDispatch>();
  object->SetClientSite(f->site.get());
  Put(dispatch.get(), u"Format",
      Variant(u"<C> id=C1, width=70, sum=@sum </C><C> id=C2, width=70 </C><C> id=C3, width=80 </C>"
              u"<C> id=C4, width=70 </C><C> id=C5, width=90, dec=2 </C><C> id=C6, width=70 </C>"
              u"<C> id=C7, width=70 </C><C> id=C8, width=70 </C><C> id=C9, width=70 </C>"
              u"<C> id=X, value={C1 * 2 + C2}, width=90 </C>"));
  Put(dispatch.get(), u"ViewSummary", Variant(static_cast<LONG>(1)));
  Put(dispatch.get(), u"DataID", Variant(u"ds"));
  object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, f->site.get(), 0, f->window, &place);
  f->grid.As<IOleWindow>()->GetWindow(&f->gridWindow);
  slot = std::move(f);
  return Showing(slot.get());
}

void Paint(benchmark::State& state, bool recording) {
  Fixture* f = GridOf(static_cast<int>(state.range(0)));
  if (!f) {
    state.SkipWithError("the servers could not be made");
    return;
  }
  auto view = f->grid.As<IViewObject>();
  HDC dc = recording ? folio::gdi::CreateRecordingDC(800, 600) : CreateCompatibleDC(nullptr);
  HBITMAP bitmap = recording ? nullptr : CreateCompatibleBitmap(dc, 800, 600);
  HGDIOBJ old = bitmap ? SelectObject(dc, bitmap) : nullptr;
  RECTL bounds{0, 0, 800, 600};
  view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr, 0);  // warm
  const long before = f->counter->calls;
  long iterations = 0;
  for (auto _ : state) {
    view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr, 0);
    ++iterations;
  }
  state.counters["ds_calls"] = static_cast<double>(f->counter->calls - before) / std::max(iterations, 1L);
  if (old) SelectObject(dc, old);
  if (bitmap) DeleteObject(bitmap);
  DeleteDC(dc);
}
void PaintRaster(benchmark::State& state) { Paint(state, false); }
void PaintRecording(benchmark::State& state) { Paint(state, true); }
BENCHMARK(PaintRaster)->Arg(100)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PaintRecording)->Arg(100)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// Scrolling from the top: each operation and the repaint it makes.
enum class Scroll { Line, Page, Middle, End, Wheel };
void ScrollBy(benchmark::State& state, Scroll how) {
  Fixture* f = GridOf(static_cast<int>(state.range(0)));
  if (!f) {
    state.SkipWithError("the servers could not be made");
    return;
  }
  HWND w = f->gridWindow;
  SetFocus(w);
  long calls = 0, iterations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SendMessageW(w, WM_KEYDOWN, VK_HOME, 0);
    SetScrollPos(w, SB_VERT, 1, FALSE);
    SendMessageW(w, WM_VSCROLL, SB_THUMBPOSITION, 0);
    const long before = f->counter->calls;
    state.ResumeTiming();
    switch (how) {
      case Scroll::Line: SendMessageW(w, WM_VSCROLL, SB_LINEDOWN, 0); break;
      case Scroll::Page: SendMessageW(w, WM_VSCROLL, SB_PAGEDOWN, 0); break;
      case Scroll::Middle:
        SetScrollPos(w, SB_VERT, static_cast<int>(state.range(0) / 2), FALSE);
        SendMessageW(w, WM_VSCROLL, SB_THUMBPOSITION, 0);
        break;
      case Scroll::End: SendMessageW(w, WM_KEYDOWN, VK_END, 0); break;
      case Scroll::Wheel: SendMessageW(w, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0); break;
    }
    calls += f->counter->calls - before;
    ++iterations;
  }
  state.counters["ds_calls"] = static_cast<double>(calls) / std::max(iterations, 1L);
}
void ScrollLine(benchmark::State& state) { ScrollBy(state, Scroll::Line); }
void ScrollPage(benchmark::State& state) { ScrollBy(state, Scroll::Page); }
void ScrollThumbToMiddle(benchmark::State& state) { ScrollBy(state, Scroll::Middle); }
void ScrollEnd(benchmark::State& state) { ScrollBy(state, Scroll::End); }
void ScrollWheelNotch(benchmark::State& state) { ScrollBy(state, Scroll::Wheel); }
BENCHMARK(ScrollLine)->Arg(100)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ScrollPage)->Arg(100)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ScrollThumbToMiddle)->Arg(100)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ScrollEnd)->Arg(100)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ScrollWheelNotch)->Arg(100)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The layout refresh under MultiRowSelect: the marks are read back from
// every row of the data set.
void RefreshWithMultiRowSelect(benchmark::State& state) {
  Fixture* f = GridOf(static_cast<int>(state.range(0)));
  if (!f) {
    state.SkipWithError("the servers could not be made");
    return;
  }
  auto dispatch = f->grid.As<IDispatch>();
  Put(dispatch.get(), u"MultiRowSelect", Variant(true));
  DISPID doMethod = DISPID_UNKNOWN;
  folio::com::GetDispId(dispatch.get(), u"DoMethod", &doMethod);
  auto grid = f->grid.As<IGrid>();
  long calls = 0, iterations = 0;
  for (auto _ : state) {
    const long before = f->counter->calls;
    Bstr out;
    grid->DoMethod(Bstr(u"ResetGrid").get(), nullptr, &out);
    calls += f->counter->calls - before;
    ++iterations;
  }
  Put(dispatch.get(), u"MultiRowSelect", Variant(false));
  state.counters["ds_calls"] = static_cast<double>(calls) / std::max(iterations, 1L);
}
BENCHMARK(RefreshWithMultiRowSelect)->Arg(100)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The hit test under the pointer over ten columns of the 800 x 600 grid:
// with the geometry and its view settings made for each query (range 1),
// as the control's Geometry() does, or made once (range 0).
void GeometryHitTest(benchmark::State& state) {
  folio::grid::CGridModel model;
  std::u16string format;
  for (int i = 0; i < 10; ++i) format += u"<C> id=C" + std::u16string(1, static_cast<char16_t>(u'0' + i)) + u", width=80 </C>";
  model.ParseFormat(format.c_str());
  folio::grid::GridLayout layout;
  layout.clientWidth = 780;
  layout.clientHeight = 580;
  layout.headerHeight = 20;
  layout.partialRows = layout.fullRows = 27;
  folio::grid::GridViewState settings;
  settings.rowCount = 1000;
  const bool rebuilt = state.range(0) != 0;
  const folio::grid::GridGeometry kept(model, layout, settings);
  int x = 0;
  for (auto _ : state) {
    x = (x + 37) % 780;
    if (rebuilt) {
      folio::grid::GridViewState view = settings;  // the settings read anew
      view.topRow = x & 1;
      benchmark::DoNotOptimize(folio::grid::GridGeometry(model, layout, view).CellHitTest(x, 300));
    } else {
      benchmark::DoNotOptimize(kept.CellHitTest(x, 300));
    }
  }
}
BENCHMARK(GeometryHitTest)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

}  // namespace
