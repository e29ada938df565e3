// The report control as its model and engine see it: the page's code page
// and client site, where errors go, the settings the engine reads and the
// end of an output request.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "com/ptr.h"
#include "common/bind_status_callback.h"
#include "core/types.h"
#include "report/page_model.h"
#include "report/rep_info.h"

namespace folio::report {

class CFileImgDownMng;

// The control's settings that the engine reads while it lays out and draws.
struct ReportOptions {
  LONG recCount = -1;         // a page break after so many rows when above 0
  bool fixPaperSize = false;  // no room kept for the printer's unprintable band
  bool printMargine = true;
  bool transparent = false;   // bordered boxes outlined, not filled
  CBackgroundInfo background;
  std::u16string printerName;  // the printer of a print job; empty: the default one
};

class CReportSink : public CReportOwner {
 public:
  virtual void ReportError(int code, std::optional<std::u16string_view> detail = std::nullopt) = 0;
  virtual const ReportOptions& Options() const = 0;
  // Pagination is complete and no picture is missing: the request goes on
  // to its output.
  virtual void FinishAction() = 0;
  // The page object whose element id is `id` (narrow, the page's code
  // page); null when the page has none.
  virtual com::ComPtr<IDispatch> FindPageObject(std::string_view id) = 0;
  // Reports 50044 with the text of a failed late-bound call.
  virtual void ReportDispatchError(HRESULT hr) = 0;

  // The pictures of the request that runs: the engine registers them while
  // it lays the pages out and draws them from there.
  virtual CFileImgDownMng& ImageManager() = 0;
  // Pagination registered pictures: they are fetched, then the request goes
  // on to its output (FinishAction).
  virtual void StartImageDownloads() = 0;
  // What a picture download hands its owner: bytes, (null, 0) at its end,
  // and its failures.
  virtual void OnImageData(common::CPaxelBindStatusCallback<CReportSink>* callback, const char* data,
                           DWORD length) = 0;
  virtual void OnDownloadError(common::CPaxelBindStatusCallback<CReportSink>* callback, LONG code,
                               LPCWSTR text) = 0;
  // The progress window shows how many pictures are still to come; 0 closes it.
  virtual void SetDownloadCount(int count) = 0;

 protected:
  ~CReportSink() = default;
};

}  // namespace folio::report
