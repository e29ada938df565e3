// The page of a benchmark whose controls read a data set: the process over
// the data set's server, a window for the controls, and the page object
// that names the data set "ds", its rows imported once for the whole run.
// The benchmark's target gives FOLIO_SERVER_QvDataSet and the com tests'
// include folder (for test_page.h).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "bench_process.h"
#include "com/com.h"
#include "common/dataset_interfaces.h"
#include "core/bstr.h"
#include "test_page.h"
#include "win/win.h"

namespace folio::bench {

class DataSetPage {
 public:
  // `header` and `rows` as SetDataHeader and ImportData take them.
  DataSetPage(std::string_view name, std::u16string_view header, std::u16string_view rows) {
    StartProcess(m_home, name, {FOLIO_SERVER_QvDataSet});
    RegisterPageClass(u"FolioDataSetBenchPage");
    window = CreateWindowExW(0, u"FolioDataSetBenchPage", u"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 600, nullptr, nullptr,
                             nullptr, nullptr);
    com::CreateInstance(CLSID_QvDataSet, &ds);
    page->Add(u"ds", ds.get());
    ds->SetDataHeader(core::Bstr(header).get());
    ds->ImportData(core::Bstr(rows).get());
  }
  ~DataSetPage() {
    page->Clear();
    ds.As<IOleObject>()->SetClientSite(nullptr);
    ds = nullptr;
    DestroyWindow(window);
    CoUninitialize();
    std::error_code ignored;
    std::filesystem::remove_all(m_home, ignored);
  }
  DataSetPage(const DataSetPage&) = delete;
  DataSetPage& operator=(const DataSetPage&) = delete;

  std::string m_home;
  HWND window = nullptr;
  com::ComPtr<com::testing::Page> page = com::Make<com::testing::Page>();
  com::ComPtr<IDataSet> ds;
};

}  // namespace folio::bench
