// The data set and image set the grid shows, found on the page by element
// id, and the Format that builds its columns.
#include "grid/cells/data_follower.h"
#include "wgrid.h"
#include "wgrid_util.h"

namespace folio::grid {

// An id equal but for ASCII case changes nothing; a data set that is not on
// the page leaves the grid unbound, and nothing is reported.
HRESULT CPaxelWGrid::put_DataID(BSTR newVal) {
  m_follower->DataSetBound();
  if (SameNoCase(newVal, m_dataId)) return S_OK;
  m_dataId = TextOf(newVal);
  if (FAILED(m_dataSink->Connect(this, m_dataId.get(), 1, 1))) {
    m_dataSet = nullptr;
    m_model.SetDataSet(nullptr);
    return S_OK;
  }
  m_dataSet = m_dataSink->Source();
  m_model.SetDataSet(m_dataSet.get());
  ForgetSummaries();
  // Repeat blocks follow the data set's cross-tab columns.
  if (m_model.hasRepeat) {
    m_model.editNoneCount = 0;
    m_model.ParseFormat(m_format.view());
  }
  if (m_model.formatChanged) CountKeyColumns(true);
  m_model.BindColumnsToDataSet();
  if (m_redraw && HasWindow()) {
    RedrawHold hold(*this);
    RecalcLayout();
    m_model.scrollColumn = std::max(m_model.scrollColumn, m_model.firstScrollColumn);
    m_model.currentColumn = std::max(m_model.currentColumn, m_model.currentColumnMin);
    UpdateScrollBars();
    RepaintAll(true);
  }
  return S_OK;
}

// Columns of the data set whose property is "key value" (2) count as not
// editable for the cursor, unless their edit is none already. While no
// column is known to the data set yet (it has not loaded), the count waits
// for its first completed load.
void CPaxelWGrid::CountKeyColumns(bool fromDataId) {
  for (int i = 0; i < m_model.columns.GetCount(); ++i) {
    const CGridColumn* c = m_model.columns.GetAt(i);
    if (!m_dataSet) continue;
    LONG index = 0;
    core::Bstr id(c->id);
    if (FAILED(m_dataSet->get_ColumnIndex(id, &index))) index = 0;
    if (index > 0) {
      m_model.formatChanged = 0;
      LONG property = 0;
      if (SUCCEEDED(m_dataSet->get_ColumnProp(index, &property)) && property == 2 && c->edit != kEditNone)
        ++m_model.editNoneCount;
    } else if (fromDataId) {
      m_keyColumnsUnresolved = 0;
    }
  }
}

// The sort mark follows the data set's sort text: "-ID" marks the column
// whose id is exactly ID, descending; a sort by several columns marks none.
void CPaxelWGrid::ReadSortColumn() {
  if (!m_dataSet) return;
  core::Bstr sort;
  if (FAILED(m_dataSet->get_SortExpr(&sort)) || sort.empty()) return;
  std::u16string_view key = sort.view();
  if (key[0] == u'-') {
    m_model.sortAscending = false;
    key.remove_prefix(1);
  } else if (key[0] == u'+' || key[0] == u' ') {
    key.remove_prefix(1);
  }
  for (int i = 0; i < m_model.columns.GetCount(); ++i) {
    if (m_model.columns.GetAt(i)->id == key) {
      m_model.sortColumn = i;
      break;
    }
  }
}

// Binding keeps the pictures cached until the image set's next load.
HRESULT CPaxelWGrid::put_ImgDataID(BSTR newVal) {
  m_follower->ImageSetBound();
  if (SameNoCase(newVal, m_imgDataId)) return S_OK;
  m_imgDataId = TextOf(newVal);
  // After a load error dropped the sink, a new one follows the new id.
  if (!m_imageSink) m_imageSink = com::Make<common::CPaxelImgDataset>();
  m_imageSink->Connect(this, m_imgDataId.get(), 2);
  m_imageSet = m_imageSink->Source();
  return S_OK;
}

HRESULT CPaxelWGrid::UpdateImageSet() {
  m_follower->RequestImageUpdate();
  return S_OK;
}

// The text is parsed again even when it equals the one kept.
HRESULT CPaxelWGrid::put_Format(BSTR newVal) {
  m_model.editNoneCount = 0;
  m_format = TextOf(newVal);
  m_model.formatChanged = 1;
  m_model.ParseFormat(m_format.view());
  m_model.BindColumnsToDataSet();
  // Summary texts made while the columns were being built (or for the
  // format before) are made again from the data set's values.
  ForgetSummaries();
  return S_OK;
}

HRESULT CPaxelWGrid::get_CountColumn(LONG* pVal) { return Answer(pVal, static_cast<LONG>(m_model.columns.GetCount())); }

}  // namespace folio::grid
