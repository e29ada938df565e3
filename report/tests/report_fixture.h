// What the report's logic tests stand on: a page that finds data sets by
// element id, and the control as the model sees it (code page, client site,
// the errors it was told).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "com/com.h"
#include "core/wtext.h"
#include "fake_dataset.h"
#include "report/image_download.h"
#include "report/report_script.h"
#include "report/report_sink.h"
#include "test_site.h"

namespace folio::report::testing {

using common::testing::FakeDataSet;

// The page: its item container answers the objects of its ids.
class Page final : public com::Object<IOleItemContainer> {
 public:
  HRESULT ParseDisplayName(IBindCtx*, LPOLESTR, ULONG*, IMoniker**) override { return E_NOTIMPL; }
  HRESULT EnumObjects(DWORD, IEnumUnknown**) override { return E_NOTIMPL; }
  HRESULT LockContainer(BOOL) override { return S_OK; }
  HRESULT GetObject(LPOLESTR item, DWORD, IBindCtx*, REFIID riid, void** ppv) override {
    *ppv = nullptr;
    auto found = objects.find(item ? std::u16string(item) : std::u16string());
    if (found == objects.end()) return E_FAIL;
    return found->second->QueryInterface(riid, ppv);
  }
  HRESULT GetObjectStorage(LPOLESTR, IBindCtx*, REFIID, void**) override { return E_NOTIMPL; }
  HRESULT IsRunning(LPOLESTR) override { return S_OK; }
  std::map<std::u16string, com::ComPtr<IUnknown>> objects;
};

struct ToldError {
  int code;
  std::optional<std::string> detail;  // UTF-8
  bool operator==(const ToldError&) const = default;
};

class FakeReportSink : public CReportSink {
 public:
  explicit FakeReportSink(UINT codePage = 1252) : m_codePage(codePage) {
    page = com::Make<Page>();
    site = com::Make<com::testing::Site>(page.get(), u"rep", core::Variant(), true);
  }
  UINT ReportCodePage() const override { return m_codePage; }
  IOleClientSite* ReportClientSite() const override { return site.get(); }
  const ReportOptions& Options() const override { return options; }
  void FinishAction() override { ++finished; }
  com::ComPtr<IDispatch> FindPageObject(std::string_view id) override {
    auto found = pageObjects.find(std::string(id));
    return found == pageObjects.end() ? nullptr : found->second;
  }
  void ReportDispatchError(HRESULT hr) override { errors.push_back({50044, "hr " + std::to_string(hr)}); }
  void ReportError(int code, std::optional<std::u16string_view> detail) override {
    errors.push_back({code, detail ? std::optional<std::string>(core::Utf16ToUtf8(*detail)) : std::nullopt});
  }
  CFileImgDownMng& ImageManager() override { return images; }
  // The pictures arrive at once from `pictures` (address to bytes); an
  // address missing there ends without bytes.
  void StartImageDownloads() override {
    ++downloadRuns;
    for (int i = 0; i < images.Count(); ++i) {
      CFileDown* entry = images.Entry(i);
      if (!IsDownloadedSource(entry->Url())) continue;
      auto found = pictures.find(entry->Url());
      if (found != pictures.end()) entry->AppendData(found->second.data(), static_cast<DWORD>(found->second.size()));
      entry->AppendData(nullptr, 0);
    }
    FinishAction();
  }
  void OnImageData(CImageCallback* callback, const char* data, DWORD length) override {
    images.OnData(callback, data, length);
  }
  void OnDownloadError(CImageCallback*, LONG code, LPCWSTR) override { errors.push_back({50017, std::to_string(code)}); }
  void SetDownloadCount(int count) override { counts.push_back(count); }

  // A data set of `rows` rows with a column "band" and "AMOUNT", placed on
  // the page under `id`.
  com::ComPtr<FakeDataSet> AddDataSet(const std::u16string& id) {
    auto dataSet = com::Make<FakeDataSet>();
    page->objects[id] = com::ComPtr<IUnknown>(static_cast<IDataSet*>(dataSet.get()));
    return dataSet;
  }

  com::ComPtr<Page> page;
  com::ComPtr<com::testing::Site> site;
  std::vector<ToldError> errors;
  ReportOptions options;
  int finished = 0;
  CFileImgDownMng images;
  std::map<std::string, std::string> pictures;
  int downloadRuns = 0;
  std::vector<int> counts;
  std::map<std::string, com::ComPtr<IDispatch>> pageObjects;

 private:
  UINT m_codePage;
};

// A report on A4 portrait with 5 mm margins over the detail data set "d"
// (columns NAME, text, and `second` of type `secondType`), paper without
// unprintable edges.
struct PortraitReport {
  explicit PortraitReport(const std::u16string& second, LONG secondType) : info(&sink) {
    sink.options.fixPaperSize = true;
    info.marginX = info.marginY = 50;
    info.SetOrientation(0);
    info.detailDataId = u"d";
    detail = sink.AddDataSet(u"d");
    detail->AddColumn(u"NAME", 1);
    detail->AddColumn(second, secondType);
  }
  FakeReportSink sink;
  CRepInfoElm info;
  CReportModel model;
  com::ComPtr<FakeDataSet> detail;
};

}  // namespace folio::report::testing
