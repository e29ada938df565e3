// Names a page's script gives one element (`el['x' + i] = i`), each made
// and then read back, as the page's JavaScript does through the element's
// IDispatchEx: at 25,000, 50,000 and 100,000 names, with the time per name
// as a counter (it must stay flat) and the fitted complexity; and the page
// that holds such an element closed.
#include <benchmark/benchmark.h>

#include "com/apartment.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "html/dom.h"
#include "script/engine.h"

namespace {

using folio::com::ComPtr;

void Apartment() {
  static const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  (void)hr;
}

void BM_ExpandosOnOneElement(benchmark::State& state) {
  Apartment();
  ComPtr<folio::html::Document> document =
      folio::html::CreateDocument({u"file:///bench/expandos.html", CP_UTF8, u"utf-8", {}}, nullptr);
  folio::script::ScriptEngine engine;
  const std::u16string count = folio::core::FormatInt(state.range(0));
  const std::u16string script = u"for (var i = 0; i < " + count + u"; ++i) el['x' + i] = i;\n"
                                u"var sum = 0; for (var i = 0; i < " + count + u"; ++i) sum += el['x' + i];";
  for (auto _ : state) {
    state.PauseTiming();
    ComPtr<folio::html::Element> element = document->CreateElement(u"div", {});
    ComPtr<IDispatch> dispatch;
    element->QueryInterface(IID_IDispatch, dispatch.put_void());
    engine.AddNamedItem(u"el", dispatch.get());
    state.ResumeTiming();
    if (FAILED(engine.Run(script, u"bench", 1))) state.SkipWithError("the script failed");
  }
  document->Close();
  state.SetComplexityN(state.range(0));
  state.counters["s_per_expando"] =
      benchmark::Counter(static_cast<double>(state.range(0)),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ExpandosOnOneElement)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The page closed with one of its elements given that many names: what
// the page's objects keep goes with it, name after name, each as quick as
// the first (the time per name stays flat).
void BM_ClosingAPageWithExpandos(benchmark::State& state) {
  Apartment();
  folio::script::ScriptEngine engine;
  const std::u16string script =
      u"for (var i = 0; i < " + folio::core::FormatInt(state.range(0)) + u"; ++i) el['x' + i] = i;";
  for (auto _ : state) {
    state.PauseTiming();
    ComPtr<folio::html::Document> document =
        folio::html::CreateDocument({u"file:///bench/closing.html", CP_UTF8, u"utf-8", {}}, nullptr);
    ComPtr<folio::html::Element> root = document->CreateElement(u"html", {});
    ComPtr<folio::html::Element> element = document->CreateElement(u"div", {});
    root->AppendChild(element.get());
    document->SetRoot(root.get());
    ComPtr<IDispatch> dispatch;
    element->QueryInterface(IID_IDispatch, dispatch.put_void());
    engine.AddNamedItem(u"el", dispatch.get());
    if (FAILED(engine.Run(script, u"bench", 1))) state.SkipWithError("the script failed");
    dispatch = nullptr;
    state.ResumeTiming();
    document->Close();
  }
  state.SetComplexityN(state.range(0));
  state.counters["s_per_expando"] =
      benchmark::Counter(static_cast<double>(state.range(0)),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ClosingAPageWithExpandos)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
