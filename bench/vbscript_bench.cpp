// The loop of a page's script, in VBScript and in the page's JavaScript
// (the peer), timed in turn (paired.h): each turn does arithmetic, builds a
// text, stores into an array and into a dictionary (the Scripting.Dictionary
// in VBScript, an object in JavaScript), as the screens of the time did
// over their rows. Counters: the median milliseconds of each side, their
// ratio (VBScript over JavaScript) and the nanoseconds per turn, which must
// stay flat from 250,000 turns to a million.
//
//   taskset -c 2 build/bench/bench/vbscript_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "com/activation.h"
#include "com/apartment.h"
#include "com/object.h"
#include "core/wtext.h"
#include "paired.h"
#include "script/engine.h"
#include "script/vbscript.h"

namespace {

using folio::com::ComPtr;

// A home of the run's own for the registry the engine's classes are written to.
bool Start() {
  static const bool started = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "folio-vbscript-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return false;
    ::setenv("FOLIO_HOME", pattern.c_str(), 1);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    folio::script::SetVBScriptTimeLimit(std::chrono::milliseconds(0));
    return SUCCEEDED(folio::script::RegisterVBScript());
  }();
  return started;
}

class Site final : public folio::com::Object<IActiveScriptSite> {
 public:
  HRESULT GetLCID(LCID*) override { return E_NOTIMPL; }
  HRESULT GetItemInfo(LPCOLESTR, DWORD, IUnknown** unknown, ITypeInfo** info) override {
    if (unknown) *unknown = nullptr;
    if (info) *info = nullptr;
    return TYPE_E_ELEMENTNOTFOUND;
  }
  HRESULT GetDocVersionString(BSTR*) override { return E_NOTIMPL; }
  HRESULT OnScriptTerminate(const VARIANT*, const EXCEPINFO*) override { return S_OK; }
  HRESULT OnStateChange(SCRIPTSTATE) override { return S_OK; }
  HRESULT OnScriptError(IActiveScriptError* error) override {
    EXCEPINFO info{};
    error->GetExceptionInfo(&info);
    std::fprintf(stderr, "vbscript: %s\n", folio::core::Utf16ToUtf8(folio::core::BstrView(info.bstrDescription)).c_str());
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
    failed = true;
    return S_OK;
  }
  HRESULT OnEnterScript() override { return S_OK; }
  HRESULT OnLeaveScript() override { return S_OK; }
  bool failed = false;
};

std::u16string VBScriptLoop(long turns) {
  return u"Dim i, total, s, rows(99), d, k\n"
         u"Set d = CreateObject(\"Scripting.Dictionary\")\n"
         u"total = 0\n"
         u"For i = 1 To " + folio::core::FormatInt(turns) + u"\n"
         u"  total = total + (i * 2) Mod 7\n"
         u"  s = \"row\" & i\n"
         u"  rows(i Mod 100) = Len(s)\n"
         u"  k = \"k\" & (i Mod 1000)\n"
         u"  d(k) = i\n"
         u"Next\n"
         u"If d.Count <> 1000 Or rows(7) < 4 Then Err.Raise 5\n";
}

std::u16string JavaScriptLoop(long turns) {
  return u"var total = 0, s, rows = new Array(100), d = {}, k, count = 0;\n"
         u"for (var i = 1; i <= " + folio::core::FormatInt(turns) + u"; i++) {\n"
         u"  total = total + (i * 2) % 7;\n"
         u"  s = 'row' + i;\n"
         u"  rows[i % 100] = s.length;\n"
         u"  k = 'k' + (i % 1000);\n"
         u"  d[k] = i;\n"
         u"}\n"
         u"for (k in d) count++;\n"
         u"if (count != 1000 || rows[7] < 4) throw new Error('wrong');\n";
}

// A new engine runs the text once: seconds, or -1 when it failed.
double RunVBScript(const std::u16string& text) {
  return folio::bench::TimeOf(folio::bench::Clock::Thread, [&] {
    auto site = folio::com::Make<Site>();
    ComPtr<IActiveScript> engine;
    ComPtr<IActiveScriptParse> parse;
    if (FAILED(CoCreateInstance(CLSID_VBScript, nullptr, CLSCTX_INPROC_SERVER, IActiveScript::iid,
                                engine.put_void())) ||
        FAILED(engine->QueryInterface(IActiveScriptParse::iid, parse.put_void())))
      site->failed = true;
    if (!site->failed) {
      engine->SetScriptSite(site.get());
      parse->InitNew();
      engine->SetScriptState(SCRIPTSTATE_CONNECTED);
      parse->ParseScriptText(text.c_str(), nullptr, nullptr, nullptr, 0, 0, 0, nullptr, nullptr);
      engine->Close();
    }
    if (site->failed) std::abort();
  });
}

double RunJavaScript(const std::u16string& text) {
  return folio::bench::TimeOf(folio::bench::Clock::Thread, [&] {
    folio::script::ScriptEngine engine;
    if (FAILED(engine.Run(text, u"bench", 1))) std::abort();
  });
}

void BM_PageLoop(benchmark::State& state) {
  if (!Start()) {
    state.SkipWithError("no home for the registry");
    return;
  }
  const long turns = static_cast<long>(state.range(0));
  const std::u16string vbscript = VBScriptLoop(turns), javascript = JavaScriptLoop(turns);
  folio::bench::PairNames names{"vbscript_ms", "javascript_ms", "ratio"};
  folio::bench::Pairs pairs = folio::bench::Alternate(
      state, [&] { return RunVBScript(vbscript); }, [&] { return RunJavaScript(javascript); }, names);
  state.counters["vbscript_ns_per_turn"] = pairs.OursMedian() * 1e9 / static_cast<double>(turns);
  state.SetComplexityN(turns);
}
BENCHMARK(BM_PageLoop)->Arg(250000)->Arg(500000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
