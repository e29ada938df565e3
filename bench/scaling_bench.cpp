// Inputs whose cost once grew faster than their size, each at 1x to 16x a
// base size, with the time per unit as a counter (it must stay flat) and
// the fitted complexity:
// - a screen document with one long attribute, fed in the 16 KiB pieces the
//   document host's download hands over (per MiB of attribute);
// - a data set header of many columns, as SetDataHeader reads and adds
//   them (per column);
// - the multi-row grid's export table of a record of many band rows whose
//   cells stand like stairs (per band row);
// - a page with one element of many attributes, read into the page model
//   and laid out (per attribute).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "com/apartment.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "dataset/data_header.h"
#include "dataset/record_store.h"
#include "dochost/maptable/map_table_parser.h"
#include "dochost/translate/translate_buffer.h"
#include "html/dom.h"
#include "html/page_layout.h"
#include "html/parser.h"
#include "mgrid/export/export_layout.h"
#include "page_reading.h"

namespace {

using folio::com::ComPtr;

void PerUnit(benchmark::State& state, const char* name) {
  state.SetComplexityN(state.range(0));
  state.counters[name] =
      benchmark::Counter(static_cast<double>(state.range(0)),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// ---- A screen document with one long attribute --------------------------------------

folio::dochost::PageTreeHolder& SmallTable() {
  static folio::dochost::PageTreeHolder holder;
  if (!holder.tree) {
    static const char kTable[] =
        "define = ( FOLIO_PREFIX = \"<p>\"; FOLIO_SUFFIX = \"</p>\"; )\n"
        "description = ( box = ( start = ( text = ( \"<div \", $*name=$*value, \">\" ) ) end = ( text = ( \"</div>\" ) ) ) )\n";
    folio::dochost::CMapTableParser::CreateTableTree(holder);
    folio::dochost::CMapTableParser parser;
    parser.Begin(holder.tree);
    parser.Feed(kTable, sizeof kTable - 1);
    parser.End();
  }
  return holder;
}

void BM_ScreenDocumentLongAttribute(benchmark::State& state) {
  const std::string document =
      "<folio><box title=\"" + std::string(static_cast<size_t>(state.range(0)) << 20, 'x') + "\">t</box></folio>";
  std::string page(65536, '\0');
  for (auto _ : state) {
    folio::dochost::CTranslateBuffer buffer;
    buffer.Init(SmallTable().tree, nullptr, u"file:///bench/long.fol");
    size_t written = 0;
    for (size_t at = 0; at < document.size(); at += 16384) {
      buffer.Feed(document.data() + at, static_cast<int>(std::min<size_t>(16384, document.size() - at)));
      while (buffer.HasOutput()) written += static_cast<size_t>(buffer.ReadOutput(page.data(), 65536));
    }
    buffer.FeedFinal();
    while (buffer.HasOutput()) written += static_cast<size_t>(buffer.ReadOutput(page.data(), 65536));
    buffer.Finish();
    benchmark::DoNotOptimize(written);
  }
  PerUnit(state, "s_per_MiB");
}
BENCHMARK(BM_ScreenDocumentLongAttribute)->RangeMultiplier(2)->Range(1, 16)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// ---- A data set header of many columns ----------------------------------------------

void BM_DataHeaderOfManyColumns(benchmark::State& state) {
  std::string header;
  for (int i = 0; i < state.range(0); ++i)
    header += (i ? ",C" : "C") + std::to_string(i) + (i % 10 == 0 ? ":str(10):keyvalue" : ":int");
  folio::dataset::CPaxelRecord store;
  for (auto _ : state) {
    store.ClearAll();
    for (const auto& column : folio::dataset::ParseDataHeader(header, CP_UTF8, folio::dataset::HeaderDialect::kDataHeader))
      folio::dataset::AddHeaderColumn(store, column);
    benchmark::DoNotOptimize(store.GetColumnCount());
  }
  PerUnit(state, "s_per_column");
}
BENCHMARK(BM_DataHeaderOfManyColumns)->RangeMultiplier(2)->Range(2500, 40000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// ---- The multi-row grid's export table of many band rows ----------------------------

void BM_GridExportOfManyBandRows(benchmark::State& state) {
  std::vector<folio::mgrid::CMColumn> columns(static_cast<size_t>(state.range(0)));
  for (size_t i = 0; i < columns.size(); ++i) {
    folio::mgrid::CMColumn& c = columns[i];
    const int left = static_cast<int>(i) * 10, top = static_cast<int>(i) * 20;
    c.left = c.view.left = left;
    c.right = c.view.right = left + 15;
    c.top = 0, c.bottom = 20;
    c.view.top = top, c.view.bottom = top + 20;
  }
  for (auto _ : state) {
    folio::mgrid::CExportContext context;
    folio::mgrid::BuildExportBand(context, columns, nullptr, true);
    folio::mgrid::BuildExportBand(context, columns, nullptr, false);
    benchmark::DoNotOptimize(context.bodyCells.size());
  }
  PerUnit(state, "s_per_band_row");
}
BENCHMARK(BM_GridExportOfManyBandRows)->RangeMultiplier(2)->Range(500, 8000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// ---- A page with an element of many attributes --------------------------------------

void BM_PageElementOfManyAttributes(benchmark::State& state) {
  folio::bench::EnterApartment();
  std::string text = "<html><body><div";
  for (int i = 0; i < state.range(0); ++i) text += " a" + std::to_string(i) + "=\"v\"";
  text += ">text</div></body></html>";
  const std::u16string page = folio::core::Utf8ToUtf16(text);
  for (auto _ : state) folio::bench::ReadAndLayOut(page, u"file:///bench/attributes.html");
  PerUnit(state, "s_per_attribute");
}
BENCHMARK(BM_PageElementOfManyAttributes)->RangeMultiplier(2)->Range(12500, 200000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
