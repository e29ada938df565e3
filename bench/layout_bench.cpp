// A page of a 1,000-row HTML table (five columns, borders, a header row)
// through the page layout: laying it out anew (what a change by a script
// costs), checking an unchanged page (what every script's end costs),
// and drawing the window's part of it and all of it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "com/apartment.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "gdi/gdi.h"
#include "html/dom.h"
#include "html/page_layout.h"
#include "html/parser.h"
#include "page_reading.h"

namespace {

using folio::com::ComPtr;

std::u16string TablePage(int rows) {
  std::string page =
      "<html><head><style>td, th { border: 1px solid #808080; padding: 2px 4px; }"
      " table { border-collapse: collapse; font-family: Arial; font-size: 12px; }</style></head><body>"
      "<h2>Orders</h2><table><tr><th>No</th><th>Customer</th><th>Item</th><th>Quantity</th><th>Amount</th></tr>";
  for (int i = 1; i <= rows; ++i)
    page += "<tr><td>" + std::to_string(i) + "</td><td>Customer " + std::to_string(i % 37) +
            "</td><td>Item number " + std::to_string(i * 7 % 101) + "</td><td align=\"right\">" +
            std::to_string(i % 13 + 1) + "</td><td align=\"right\">" + std::to_string(i * 1234 % 99991) +
            ".00</td></tr>";
  page += "</table></body></html>";
  return folio::core::Utf8ToUtf16(page);
}

struct Page {
  Page() : document(folio::bench::ReadPage(TablePage(1000), u"file:///bench/orders.html")) {}
  ~Page() { document->Close(); }
  ComPtr<folio::html::Document> document;
  folio::bench::NoControls host;
};

void Apartment() { folio::bench::EnterApartment(); }

void BM_LayOutTablePage(benchmark::State& state) {
  Apartment();
  Page page;
  for (auto _ : state) {
    folio::html::PageLayout layout(*page.document, page.host);
    layout.Update(SIZE{1024, 768});
    benchmark::DoNotOptimize(layout.PageSize());
  }
}
BENCHMARK(BM_LayOutTablePage)->Unit(benchmark::kMillisecond);

void BM_CheckUnchangedTablePage(benchmark::State& state) {
  Apartment();
  Page page;
  folio::html::PageLayout layout(*page.document, page.host);
  layout.Update(SIZE{1024, 768});
  for (auto _ : state) benchmark::DoNotOptimize(layout.Update(SIZE{1024, 768}));
}
BENCHMARK(BM_CheckUnchangedTablePage)->Unit(benchmark::kMillisecond);

void Draw(benchmark::State& state, bool whole) {
  Apartment();
  Page page;
  folio::html::PageLayout layout(*page.document, page.host);
  layout.Update(SIZE{1024, 768});
  const SIZE size = whole ? layout.PageSize() : SIZE{1024, 768};
  auto surface = std::make_shared<folio::gdi::DrawingSurface>(size.cx, size.cy);
  HDC dc = folio::gdi::CreateSurfaceDC(surface, POINT{0, 0}, nullptr);
  for (auto _ : state) layout.Draw(dc, POINT{0, 0}, RECT{0, 0, size.cx, size.cy});
  DeleteDC(dc);
  state.counters["height"] = static_cast<double>(size.cy);
}

void BM_DrawWindowOfTablePage(benchmark::State& state) { Draw(state, false); }
BENCHMARK(BM_DrawWindowOfTablePage)->Unit(benchmark::kMillisecond);

void BM_DrawWholeTablePage(benchmark::State& state) { Draw(state, true); }
BENCHMARK(BM_DrawWholeTablePage)->Unit(benchmark::kMillisecond);

}  // namespace
