// TotalPage of a report over 200,000 rows of a data set (QvDataSet, loaded
// from its library, with a registry of its own under a temporary
// FOLIO_HOME), beside a loop that reads the same cells with ColumnString:
// the layout of every page should cost at most twice the reading.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "com/com.h"
#include "common/dataset_interfaces.h"
#include "core/bstr.h"
#include "test_site.h"
#include "wrep.h"

namespace fs = std::filesystem;
using folio::com::ComPtr;

namespace {

constexpr int kRows = 200000;

class Page final : public folio::com::Object<IOleItemContainer> {
 public:
  HRESULT ParseDisplayName(IBindCtx*, LPOLESTR, ULONG*, IMoniker**) override { return E_NOTIMPL; }
  HRESULT EnumObjects(DWORD, IEnumUnknown**) override { return E_NOTIMPL; }
  HRESULT LockContainer(BOOL) override { return S_OK; }
  HRESULT GetObject(LPOLESTR, DWORD, IBindCtx*, REFIID riid, void** ppv) override {
    return dataSet->QueryInterface(riid, ppv);
  }
  HRESULT GetObjectStorage(LPOLESTR, IBindCtx*, REFIID, void**) override { return E_NOTIMPL; }
  HRESULT IsRunning(LPOLESTR) override { return S_OK; }
  ComPtr<IDataSet> dataSet;
};

struct Fixture {
  Fixture() {
    home = fs::temp_directory_path() / ("folio-report-bench-" + std::to_string(::getpid()));
    fs::create_directories(home);
    ::setenv("FOLIO_HOME", home.c_str(), 1);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    library = ::dlopen(FOLIO_SERVER_QvDataSet, RTLD_NOW);
    if (!library) return;
    using GetClassObject = HRESULT (*)(REFCLSID, REFIID, void**);
    auto get = reinterpret_cast<GetClassObject>(::dlsym(library, "DllGetClassObject"));
    ComPtr<IClassFactory> factory;
    const CLSID dataSetClass = folio::core::MakeGuid("2506B38B-0FF7-4249-BA3E-8BC1DC399FBB");
    if (!get || FAILED(get(dataSetClass, IClassFactory::iid, factory.put_void()))) return;
    factory->CreateInstance(nullptr, IDataSet::iid, page->dataSet.put_void());
    if (!page->dataSet) return;
    page->dataSet->SetDataHeader(folio::core::Bstr(u"NAME:str(20),QTY:int").get());
    std::u16string rows;
    for (int i = 1; i <= kRows; ++i)
      rows += u"\"customer " + folio::core::FormatInt(i) + u"\"," + folio::core::FormatInt(i % 97) + u"\r\n";
    page->dataSet->ImportData(folio::core::Bstr(rows).get());
    site = folio::com::Make<folio::com::testing::Site>(page.get(), u"rep", folio::core::Variant(), true);
    report->SetClientSite(site.get());
    report->put_FixPaperSize(VARIANT_TRUE);
    report->put_DetailDataID(folio::core::Bstr(u"ds").get());
    const folio::core::Bstr format(
        u"<B> id=header right=2000 bottom=100 <T> right=2000 bottom=100 id=\"#P / #T\" </T> </B>"
        u"<B> id=default right=2000 bottom=50 <C> id=NAME right=1000 bottom=50 </C>"
        u" <C> id=QTY left=1000 right=1500 bottom=50 </C> </B>");
    report->put_Format(format.get());
  }
  ~Fixture() {
    report = nullptr;
    site = nullptr;
    page = nullptr;
    CoUninitialize();
    std::error_code ignored;
    fs::remove_all(home, ignored);
  }
  fs::path home;
  void* library = nullptr;
  ComPtr<Page> page = folio::com::Make<Page>();
  ComPtr<folio::com::testing::Site> site;
  ComPtr<folio::report::CPaxelWRep> report = folio::com::Make<folio::report::CPaxelWRep>();
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_TotalPage(benchmark::State& state) {
  Fixture& f = Shared();
  if (!f.page->dataSet) return state.SkipWithError("no data set");
  LONG pages = 0;
  for (auto _ : state) {
    f.report->get_TotalPage(&pages);
    benchmark::DoNotOptimize(pages);
  }
  state.counters["pages"] = pages;
  state.counters["rows"] = kRows;
}

void BM_ColumnStringLoop(benchmark::State& state) {
  Fixture& f = Shared();
  if (!f.page->dataSet) return state.SkipWithError("no data set");
  for (auto _ : state) {
    for (LONG row = 1; row <= kRows; ++row) {
      BSTR text = nullptr;
      f.page->dataSet->get_ColumnString(row, 1, &text);
      benchmark::DoNotOptimize(text);
      SysFreeString(text);
    }
  }
  state.counters["rows"] = kRows;
}

}  // namespace

BENCHMARK(BM_ColumnStringLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TotalPage)->Unit(benchmark::kMillisecond);
