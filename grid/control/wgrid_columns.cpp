// Finding columns by id and moving between them.
#include "grid/input/column_fit.h"
#include "grid/input/current_cell.h"
#include "grid/input/grid_keys.h"
#include "wgrid.h"
#include "wgrid_util.h"
#include "win/input.h"

namespace folio::grid {

// Letter case counts here (SetColumn ignores it).
HRESULT CPaxelWGrid::GetColumnIndex(BSTR colid, LONG* index) {
  if (!index) return E_POINTER;
  *index = m_model.FindColumn(BstrView(colid));
  return S_OK;
}

HRESULT CPaxelWGrid::GetColumn(BSTR* colid) {
  const CGridColumn* c = m_model.columns.GetAt(m_model.currentColumn);
  return Answer(colid, c ? std::u16string_view(c->id) : std::u16string_view());
}

HRESULT CPaxelWGrid::SetColumn(BSTR colid) {
  m_currentCell->MoveToColumn(BstrView(colid));
  return S_OK;
}

HRESULT CPaxelWGrid::Focus(VARIANT select) {
  HWND hwnd = ControlWindow();
  if (hwnd) SetFocus(hwnd);
  core::Variant flag;
  if (select.vt != VT_ERROR && select.vt != VT_EMPTY && SUCCEEDED(VariantChangeType(&flag, &select, 0, VT_I4)) &&
      flag.lVal == -1)
    StartEdit(true, false);
  return S_OK;
}

// The columns in the order given (the model's Rearrange); FALSE, and
// nothing changed, for an empty or unknown order.
HRESULT CPaxelWGrid::Rearrange(BSTR newOrder, VARIANT_BOOL* isChanged) {
  if (isChanged) *isChanged = VARIANT_FALSE;
  if (!m_model.Rearrange(BstrView(newOrder))) return S_OK;
  ForgetSummaries();
  const bool barsChanged = RecalcLayout();
  m_model.scrollColumn = m_model.firstScrollColumn;
  m_model.currentColumn = m_model.currentColumnMin;
  if (barsChanged) {
    UpdateScrollBars();
  } else {
    if (Layout().vScrollShown) SetVScrollInfo(true);
    if (Layout().hScrollShown) SetHScrollInfo(true);
  }
  RepaintAll(true);
  if (isChanged) *isChanged = VARIANT_TRUE;
  return S_OK;
}

HRESULT CPaxelWGrid::AutoResizeAllCol(VARIANT_BOOL fitColumns) {
  FitAllColumns(*this, *m_scroller, fitColumns != 0);
  return S_OK;
}

HRESULT CPaxelWGrid::SetAutoResizing(BSTR colList) {
  FitNamedColumns(*this, BstrView(colList));
  return S_OK;
}

HRESULT CPaxelWGrid::ShowDropDownList(LONG row, BSTR colid) {
  // Its own events may call it again: those calls do nothing.
  if (m_inShowDropDownList) return S_OK;
  m_inShowDropDownList = true;
  const std::u16string_view id = BstrView(colid);
  const bool named = m_model.FindColumnNoCase(id) >= 0;
  if (!id.empty() && named && row >= 1) {
    SetRowPosition(row - 1);
    SetColumn(colid);
  }
  const CGridColumn* c = m_model.columns.GetAt(m_model.currentColumn);
  if (c && (c->editstyle == kStyleCombo || c->editstyle == kStyleLookup) && CurrentCellEditable()) {
    m_keys->NoteListOpenedByScript();
    OpenDropDownList();
  }
  m_inShowDropDownList = false;
  return S_OK;
}

// Unchecked only for a number 0 and a text beginning with 'F'; anything
// else, an empty or null text included, counts as checked.
bool CPaxelWGrid::IsCellChecked(int row, int column) const {
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c) return true;
  core::Variant value;
  GetColumnValue(row, c->valueindex, &value);
  switch (value.vt) {
    case VT_I4: return value.lVal != 0;
    case VT_I8: return value.llVal != 0;
    case VT_R4: return value.fltVal != 0.0f;
    case VT_R8: return value.dblVal != 0.0;
    case VT_BSTR: return !(value.bstrVal && value.bstrVal[0] == u'F');
    default: return true;
  }
}

}  // namespace folio::grid
