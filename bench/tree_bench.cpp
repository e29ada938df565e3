// A tree of 100,000 rows whose levels cycle 0, 1, 2, 3: the control bound
// to a data set builds its nodes (the load-completed notification) and
// rebuilds them when one row is appended (the row-inserted notification),
// beside the floor: the same nodes inserted straight into the tree view
// window, with their texts, images and item data: the control's
// milliseconds per build against DirectInsert's; and paging down through
// the rows of a flat tree.
#include <benchmark/benchmark.h>

#include <string>

#include "core/wtext.h"
#include "data_set_page.h"
#include "wtree.h"

namespace {

using namespace folio;
constexpr int kRows = 100000;

// One page for the whole run.
bench::DataSetPage& ThePage() {
  static bench::DataSetPage page("tree", u"T:str(20),L:int,Y:int", [] {
    std::u16string rows;
    for (int i = 0; i < kRows; ++i)
      rows += u"\"node " + core::Utf8ToUtf16(std::to_string(i)) + u"\"," + core::Utf8ToUtf16(std::to_string(i % 4)) +
              u",1\r\n";
    return rows;
  }());
  return page;
}

// A tree on the page over "ds", its window made.
struct PlacedTree {
  PlacedTree() {
    bench::DataSetPage& p = ThePage();
    site = com::Make<com::testing::PlaceSite>(com::testing::CodePage(1252), true, nullptr, p.page.get());
    site->Colors(0xFFFFFF, 0);
    tree->SetClientSite(site.get());
    tree->put_TextColumn(core::Bstr(u"T").get());
    tree->put_LevelColumn(core::Bstr(u"L").get());
    tree->put_TypeColumn(core::Bstr(u"Y").get());
    tree->put_DataID(core::Bstr(u"ds").get());
    RECT place{0, 0, 300, 500};
    site->Place(p.window, place);
    tree->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site.get(), 0, p.window, &place);
  }
  ~PlacedTree() {
    site->Leave();
    tree->Close(OLECLOSE_NOSAVE);
    tree->SetClientSite(nullptr);
  }
  com::ComPtr<tree::CPaxelWTree> tree = com::Make<tree::CPaxelWTree>();
  com::ComPtr<com::testing::PlaceSite> site;
};

void DirectInsert(benchmark::State& state) {
  bench::DataSetPage& p = ThePage();
  HWND view = CreateWindowExW(0, u"SysTreeView32", u"", WS_CHILD | WS_VISIBLE | TVS_HASLINES | TVS_HASBUTTONS, 0, 0,
                              300, 500, p.window, nullptr, nullptr, nullptr);
  for (auto _ : state) {
    HTREEITEM last[4] = {};
    for (int i = 0; i < kRows; ++i) {
      const int level = i % 4;
      std::u16string text = u"node " + core::Utf8ToUtf16(std::to_string(i));
      TVINSERTSTRUCTW ins{};
      ins.hParent = level ? last[level - 1] : TVI_ROOT;
      ins.hInsertAfter = TVI_LAST;
      ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
      ins.item.pszText = text.data();
      ins.item.lParam = i + 1;
      last[level] = reinterpret_cast<HTREEITEM>(SendMessageW(view, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
    }
    SendMessageW(view, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  }
  DestroyWindow(view);
  state.counters["rows"] = kRows;
}

// Paging down through a flat tree of kRows roots and back to the top, as
// a person holding Page Down does: each page measures the rows it brings
// on the screen, and the scroll bars follow.
void PageDownThroughTree(benchmark::State& state) {
  bench::DataSetPage& p = ThePage();
  HWND view = CreateWindowExW(0, u"SysTreeView32", u"", WS_CHILD | WS_VISIBLE | TVS_HASLINES | TVS_HASBUTTONS, 0, 0,
                              300, 500, p.window, nullptr, nullptr, nullptr);
  for (int i = 0; i < kRows; ++i) {
    std::u16string text = u"node " + core::Utf8ToUtf16(std::to_string(i));
    TVINSERTSTRUCTW ins{};
    ins.hParent = TVI_ROOT;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT;
    ins.item.pszText = text.data();
    SendMessageW(view, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins));
  }
  constexpr int kPages = 2000;
  for (auto _ : state) {
    for (int i = 0; i < kPages; ++i) SendMessageW(view, WM_VSCROLL, SB_PAGEDOWN, 0);
    SendMessageW(view, WM_VSCROLL, SB_TOP, 0);
  }
  SCROLLINFO si{sizeof si, SIF_RANGE};
  GetScrollInfo(view, SB_HORZ, &si);
  state.counters["pages"] = kPages;
  state.counters["widest"] = si.nMax + 1;
  DestroyWindow(view);
}

void ControlBuild(benchmark::State& state) {
  PlacedTree placed;
  for (auto _ : state) placed.tree->OnLoadCompleted(1, kRows);
  state.counters["rows"] = kRows;
  state.counters["nodes"] = static_cast<double>(SendMessageW(placed.tree->TreeWindow(), TVM_GETCOUNT, 0, 0));
}

void ControlRebuildAfterInsert(benchmark::State& state) {
  PlacedTree placed;
  IDataSet* ds = ThePage().ds.get();
  for (auto _ : state) {
    ds->InsertRow(kRows + 1);
    state.PauseTiming();
    ds->DeleteRow(kRows + 1);
    state.ResumeTiming();
  }
  state.counters["rows"] = kRows + 1;
}

}  // namespace

BENCHMARK(DirectInsert)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PageDownThroughTree)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ControlBuild)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ControlRebuildAfterInsert)->Unit(benchmark::kMillisecond)->Iterations(3);
