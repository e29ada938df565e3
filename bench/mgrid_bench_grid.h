// The multi-row grid of the benchmarks: a page window in a process of its
// own home, and a grid of 12 columns in two band rows over the real data
// set, placed 800 x 600 on it. The grid reads the data set through a
// counter of its calls.
#pragma once

#include <string>

#include "bench_process.h"
#include "com/com.h"
#include "core/bstr.h"
#include "core/wtext.h"
#include "counting_dataset.h"
#include "in_place_site.h"
#include "mgrid.h"
#include "test_page.h"
#include "win/paint.h"
#include "win/window.h"

namespace folio::mgrid::bench {

struct Process {
  Process() {
    ok = folio::bench::StartProcess(home, "mgrid", {QVDATASET_LIBRARY});
    folio::bench::RegisterPageClass(u"FolioMGridBench");
    window = CreateWindowExW(0, u"FolioMGridBench", u"", WS_POPUP | WS_VISIBLE, 0, 0, 900, 700, nullptr, nullptr,
                             nullptr, nullptr);
  }
  std::string home;
  bool ok = false;
  HWND window = nullptr;
};

inline Process& TheProcess() {
  static Process process;
  return process;
}

// Twelve columns: C1..C6 in the top band row, C7..C12 below, each 120
// pixels wide; C1 is coloured by an expression, and with a summary every
// column sums itself.
inline std::u16string Layout(bool summary) {
  std::string text = "<L>";
  for (int i = 0; i < 12; ++i) {
    const int left = (i % 6) * 120, top = (i / 6) * 20;
    const std::string id = "C" + std::to_string(i + 1);
    const std::string place = "left=\"" + std::to_string(left) + "\" right=\"" + std::to_string(left + 120) +
                              "\" top=\"" + std::to_string(top) + "\" bottom=\"" + std::to_string(top + 20) + "\"";
    text += "<COLUMN id=\"" + id + "\" referencecolumnid=\"" + id + "\"><HEADER " + place + " text=\"" + id + "\"/>";
    text += "<VIEW " + place + (i == 0 ? " bgcolor=\"@IIF(C1 > 500, 'silver', 'white')\"" : "") + "/>";
    if (summary) text += "<VIEWSUMMARY text=\"@GFSUM(" + id + ")\"/>";
    text += "</COLUMN>";
  }
  return core::Utf8ToUtf16(text + "</L>");
}

// Twelve int columns C1..C12; row r holds (r * 7 + c) % 1000 in column c.
inline com::ComPtr<IDataSet> MakeDataSet(int rows) {
  com::ComPtr<IDataSet> ds;
  if (FAILED(com::CreateInstance(CLSID_QvDataSet, &ds))) return nullptr;
  std::string header, csv;
  for (int c = 1; c <= 12; ++c) header += (c > 1 ? ",C" : "C") + std::to_string(c) + ":int";
  ds->SetDataHeader(core::Bstr(core::Utf8ToUtf16(header)).get());
  csv.reserve(static_cast<size_t>(rows) * 40);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < 12; ++c) csv += (c ? "," : "") + std::to_string((r * 7 + c) % 1000);
    csv += "\r\n";
  }
  ds->ImportData(core::Bstr(core::Utf8ToUtf16(csv)).get());
  return ds;
}

struct Grid {
  explicit Grid(int rows, bool summary) {
    Process& p = TheProcess();
    if (!p.ok || !(ds = MakeDataSet(rows))) return;
    counter = com::Make<common::testing::CountingDataSet>(ds.get());
    page->Add(u"ds", static_cast<IDataSet*>(counter.get()));
    site = com::Make<com::testing::InPlaceSite>(p.window, RECT{0, 0, 800, 600}, core::Variant(), page.get());
    if (FAILED(com::testing::QuickActivateOn(static_cast<IMGrid*>(grid.get()), site.get()))) return;
    grid->put_ViewSummary(summary ? 1 : 0);
    grid->put_ColumnInfo(core::Bstr(Layout(summary)).get());
    grid->put_DataID(core::Bstr(u"ds").get());
    RECT place{0, 0, 800, 600};
    if (FAILED(grid->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site.get(), 0, p.window, &place))) return;
    ds->put_RowPosition(rows / 2);
    ready = grid->Rows().visibleRows.size() > 10;
  }
  ~Grid() {
    grid->Close(OLECLOSE_NOSAVE);
    grid->SetClientSite(nullptr);
    page->Clear();
  }
  com::ComPtr<IDataSet> ds;
  com::ComPtr<common::testing::CountingDataSet> counter;
  com::ComPtr<com::testing::Page> page = com::Make<com::testing::Page>();
  com::ComPtr<com::testing::InPlaceSite> site;
  com::ComPtr<mgrid::CMGrid> grid = com::Make<mgrid::CMGrid>();
  bool ready = false;
};

}  // namespace folio::mgrid::bench
