// A combo box of 100,000 rows whose names are in no order: the control
// bound to a data set with Sort loads its items and fills its main list
// (the load-completed notification), beside the floor: the same names
// sorted with std::sort and added to a list box. The control's
// milliseconds per load against SortAndAdd's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/wtext.h"
#include "data_set_page.h"
#include "test_site.h"
#include "wcombo.h"

namespace {

using namespace folio;
constexpr int kRows = 100000;

// Row i is named by a scrambled number, so the rows are in no order.
std::u16string NameOf(int i) {
  const unsigned scrambled = (static_cast<unsigned>(i) * 2654435761u) % 1000003u;
  return u"name " + core::Utf8ToUtf16(std::to_string(scrambled));
}

// The names, and one page over them for the whole run.
const std::vector<std::u16string>& Names() {
  static const std::vector<std::u16string> names = [] {
    std::vector<std::u16string> out;
    for (int i = 0; i < kRows; ++i) out.push_back(NameOf(i));
    return out;
  }();
  return names;
}

bench::DataSetPage& ThePage() {
  static bench::DataSetPage page("combo", u"CODE:int,NAME:str(20)", [] {
    std::u16string rows;
    for (int i = 0; i < kRows; ++i)
      rows += core::Utf8ToUtf16(std::to_string(i)) + u",\"" + Names()[static_cast<size_t>(i)] + u"\"\r\n";
    return rows;
  }());
  return page;
}

void SortAndAdd(benchmark::State& state) {
  bench::DataSetPage& p = ThePage();
  HWND list = CreateWindowExW(0, u"ListBox", u"", WS_CHILD | LBS_HASSTRINGS | LBS_OWNERDRAWFIXED, 0, 0, 200, 400,
                              p.window, nullptr, nullptr, nullptr);
  for (auto _ : state) {
    std::vector<std::u16string> keys = Names();
    std::sort(keys.begin(), keys.end(),
              [](const std::u16string& a, const std::u16string& b) { return core::WcsICmpAscii(a, b) < 0; });
    for (const std::u16string& key : keys) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(key.c_str()));
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
  }
  DestroyWindow(list);
  state.counters["rows"] = kRows;
}

void ControlLoad(benchmark::State& state) {
  bench::DataSetPage& p = ThePage();
  auto site = com::Make<com::testing::PlaceSite>(com::testing::CodePage(1252), true, nullptr, p.page.get());
  auto combo = com::Make<combo::CDravoWCombo>();
  combo->SetClientSite(site.get());
  com::testing::WriteProperty(combo.get(), u"ComboStyle", core::Variant(3));
  combo->put_ListExprFormat(core::Bstr(u"CODE^0^60,NAME^0^140").get());
  combo->put_SearchColumn(core::Bstr(u"NAME").get());
  com::testing::WriteProperty(combo.get(), u"Sort", core::Variant(true));
  combo->put_ComboDataID(core::Bstr(u"ds").get());
  RECT place{0, 0, 200, 22};
  site->Place(p.window, place);
  combo->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site.get(), 0, p.window, &place);
  for (auto _ : state) combo->OnLoadCompleted(1, kRows);
  state.counters["rows"] = kRows;
  state.counters["entries"] = static_cast<double>(SendMessageW(combo->MainList(), LB_GETCOUNT, 0, 0));
  site->Leave();
  combo->Close(OLECLOSE_NOSAVE);
  combo->SetClientSite(nullptr);
}

BENCHMARK(SortAndAdd)->Unit(benchmark::kMillisecond);
BENCHMARK(ControlLoad)->Unit(benchmark::kMillisecond);

}  // namespace
