// Finding columns by id and moving between them.
#include "wgrid.h"
#include "wgrid_util.h"

namespace folio::grid {

// Letter case counts here (SetColumn ignores it).
HRESULT CPaxelWGrid::GetColumnIndex(BSTR colid, LONG* index) {
  if (!index) return E_POINTER;
  *index = -1;
  for (int i = 0; i < m_model.columns.GetCount(); ++i) {
    if (m_model.columns.GetAt(i)->id == View(colid)) {
      *index = i;
      break;
    }
  }
  return S_OK;
}

HRESULT CPaxelWGrid::GetColumn(BSTR* colid) {
  const CGridColumn* c = m_model.columns.GetAt(m_model.currentColumn);
  return OutText(colid, c ? std::u16string_view(c->id) : std::u16string_view());
}

HRESULT CPaxelWGrid::SetColumn(BSTR) { return E_NOTIMPL; }
HRESULT CPaxelWGrid::Focus(VARIANT) { return E_NOTIMPL; }
HRESULT CPaxelWGrid::Rearrange(BSTR, VARIANT_BOOL* isChanged) {
  if (isChanged) *isChanged = VARIANT_FALSE;
  return E_NOTIMPL;
}
HRESULT CPaxelWGrid::AutoResizeAllCol(VARIANT_BOOL) { return E_NOTIMPL; }
HRESULT CPaxelWGrid::SetAutoResizing(BSTR) { return E_NOTIMPL; }
HRESULT CPaxelWGrid::ShowDropDownList(LONG, BSTR) { return E_NOTIMPL; }

}  // namespace folio::grid
