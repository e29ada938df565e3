// Pages nested deep, read into the page model and laid out, as a page of
// `folio run` is: tables nested in each other's cells (10 to 80 deep), and
// divisions nested in each other (2,500 to 20,000 deep; the parser keeps
// 512 levels and puts those below beside one another, as browsers do).
// The time per level is a counter: for divisions it must stay flat as the
// depth grows; for tables it grows with the depth (a cell N tables deep
// is laid out at some 2N widths), never by a factor each level.
#include <benchmark/benchmark.h>

#include <string>

#include "core/wtext.h"
#include "page_reading.h"

namespace {

// `depth` levels of `open`, a word, and as many of `close`.
std::u16string Nested(int depth, const std::string& open, const std::string& close) {
  std::string page = "<html><body>";
  for (int i = 0; i < depth; ++i) page += open;
  page += "inner";
  for (int i = 0; i < depth; ++i) page += close;
  return folio::core::Utf8ToUtf16(page + "</body></html>");
}

// The page read and laid out, anew each time.
void ReadAndLayOut(benchmark::State& state, const std::u16string& text) {
  folio::bench::EnterApartment();
  for (auto _ : state) folio::bench::ReadAndLayOut(text, u"file:///bench/nested.html");
  state.SetComplexityN(state.range(0));
  state.counters["s_per_level"] =
      benchmark::Counter(static_cast<double>(state.range(0)),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_NestedTables(benchmark::State& state) {
  ReadAndLayOut(state, Nested(static_cast<int>(state.range(0)), "<table border=1><tr><td>", "</td></tr></table>"));
}
BENCHMARK(BM_NestedTables)->Arg(10)->Arg(20)->Arg(40)->Arg(80)->Unit(benchmark::kMillisecond)->Complexity();

void BM_NestedDivisions(benchmark::State& state) {
  ReadAndLayOut(state, Nested(static_cast<int>(state.range(0)), "<div>", "</div>"));
}
BENCHMARK(BM_NestedDivisions)->Arg(2500)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
