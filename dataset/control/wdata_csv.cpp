// Rows in and out as comma-separated text.
#include "dataset/csv_export.h"
#include "wdata.h"

namespace folio::dataset {

using namespace common::dataset_event;

HRESULT CPaxelWData::ImportData(BSTR data) {
  int current = m_currentRow;
  const ImportStep step = ImportRows(m_store, data, m_importOptions, current);
  m_currentRow = current;
  if (!step.hadLines) return S_OK;
  RefreshView();
  // Imported rows come from no server: the data set no longer stands for
  // what its DataID would load.
  m_dataId.Reset();
  m_rawDataId.Reset();
  m_lastDataId.Reset();
  m_loader.LastCompletedDataId().clear();
  const LoadEvents events = FinishImport(m_store, step, current);
  m_currentRow = current;
  for (const LoadEvent& e : events) {
    switch (e.kind) {
      case LoadEvent::kStatus: m_status = e.value; break;
      case LoadEvent::kNotifySinks:
        if (e.notice == LoadNotice::kRowsetChanged) SinksRowsetChanged();
        else if (e.notice == LoadNotice::kRowPosChanged) SinksRowPosChanged(e.value);
        break;
      case LoadEvent::kFirePage:
        if (e.notice == LoadNotice::kRowsetChanged) FireScript(kOnRowsetChanged);
        else if (e.notice == LoadNotice::kRowPosChanged) FireScript(kOnRowPosChanged, {core::Variant(LONG(e.value))});
        break;
      default: break;  // an import reports nothing and has no download
    }
  }
  return S_OK;
}

HRESULT CPaxelWData::get_ExportData(LONG startrow, LONG rowcnt, VARIANT_BOOL includeconst, BSTR* pVal) {
  return ExportData(m_store, startrow, rowcnt, includeconst, pVal);
}

}  // namespace folio::dataset
