// The scripting face of in-cell editing: the type-ahead list by script,
// the editor's text and whether a cell may be edited. The editing itself
// is grid/input's CellEditing.
#include "grid/input/cell_editing.h"
#include "wgrid.h"

namespace folio::grid {

HRESULT CPaxelWGrid::ShowSearchCol() {
  m_editing->ShowSearchList();
  return S_OK;
}

HRESULT CPaxelWGrid::GetEditText(BSTR* text) {
  if (!text) return E_POINTER;
  *text = nullptr;
  if (const std::optional<std::u16string> value = m_editing->EditText()) *text = core::Bstr(*value).Detach();
  return S_OK;
}

HRESULT CPaxelWGrid::IsEditableCell(LONG row, LONG column, VARIANT_BOOL* editable) {
  if (!editable) return E_POINTER;
  *editable = m_model.IsCellEditable(row - 1, column, m_editable != 0, HasEditors()) ? 1 : 0;
  return S_OK;
}

}  // namespace folio::grid
