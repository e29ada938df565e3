// Rows in and out as comma-separated text.
#include "dataset/csv_export.h"
#include "wdata.h"

namespace folio::dataset {

using namespace common::dataset_event;

HRESULT CPaxelWData::ImportData(BSTR data) {
  int current = m_currentRow;
  const ImportStep step = ImportRows(Store(), data, m_importOptions, current);
  m_currentRow = current;
  if (!step.hadLines) return S_OK;
  RefreshView();
  const LoadEvents events = FinishImport(Store(), step, current);
  m_currentRow = current;
  // DataID as assigned goes too: a later Reset must not bring it back and
  // load over the imported rows.
  m_dataId.Reset();
  m_rawDataId.Reset();
  m_lastDataId.Reset();
  CarryOutLoadEvents(events);
  return S_OK;
}

HRESULT CPaxelWData::get_ExportData(LONG startrow, LONG rowcnt, VARIANT_BOOL includeconst, BSTR* pVal) {
  return ExportData(Store(), startrow, rowcnt, includeconst, pVal);
}

void CPaxelWData::CarryOutLoadEvents(const LoadEvents& events) {
  for (const LoadEvent& e : events) {
    const LONG value = static_cast<LONG>(e.value);
    switch (e.kind) {
      case LoadEvent::kStatus: m_status = value; break;
      case LoadEvent::kReportError:
        ReportError(static_cast<int>(e.value), e.text.empty() ? std::nullopt : std::optional<std::u16string_view>(e.text));
        break;
      case LoadEvent::kServerMessage:
        m_errorCode = value;
        m_errorMsg = core::Bstr(e.text);
        break;
      case LoadEvent::kNotifySinks:
        switch (e.notice) {
          case LoadNotice::kLoadStarted: SinksLoadStarted(); break;
          case LoadNotice::kLayoutChanged: SinksLayoutChanged(value); break;
          case LoadNotice::kLoadProcess: SinksLoadProcess(value); break;
          case LoadNotice::kLoadCompleted: SinksLoadCompleted(value); break;
          case LoadNotice::kRowPosChanged: SinksRowPosChanged(value); break;
          case LoadNotice::kRowsetChanged: SinksRowsetChanged(); break;
          case LoadNotice::kLoadError: break;  // the page's only
        }
        break;
      case LoadEvent::kFirePage:
        switch (e.notice) {
          case LoadNotice::kLoadStarted: FireScript(kOnLoadStarted); break;
          case LoadNotice::kLayoutChanged: FireScript(kOnLayoutChanged, {core::Variant(value)}); break;
          case LoadNotice::kLoadProcess: FireScript(kOnLoadProcess, {core::Variant(value)}); break;
          case LoadNotice::kLoadCompleted: FireScript(kOnLoadCompleted, {core::Variant(value)}); break;
          case LoadNotice::kRowPosChanged: FireScript(kOnRowPosChanged, {core::Variant(value)}); break;
          case LoadNotice::kRowsetChanged: FireScript(kOnRowsetChanged); break;
          case LoadNotice::kLoadError: FireScript(kOnLoadError); break;
        }
        break;
      // Imports ask for none of these; downloads are the loading's business.
      case LoadEvent::kAbortDownload:
      case LoadEvent::kReleaseDownload:
      case LoadEvent::kMessageBox: break;
    }
  }
}

}  // namespace folio::dataset
