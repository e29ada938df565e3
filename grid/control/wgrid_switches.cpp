// Switches of editing, of the mouse and keyboard, and of the clipboard and
// drag-and-drop, kept as 4.105's conventions say (plain, strict or
// normalised; see wgrid_util.h).
#include "grid/input/grid_keys.h"
#include "wgrid.h"
#include "wgrid_util.h"

namespace folio::grid {

// ---- Editing ------------------------------------------------------------------------

HRESULT CPaxelWGrid::put_Editable(VARIANT_BOOL newVal) {
  if (newVal == m_editable) return S_OK;
  m_editable = newVal;
  m_cellMode = m_colSelect != 0 || newVal != 0;
  if (!HasWindow()) return S_OK;
  if (newVal) {
    CreateEditors();
  } else {
    if (EditorVisible()) CommitEdit(m_resumeEdit, false, true);
    DestroyEditors();
  }
  Repaint(true, true);
  return S_OK;
}

HRESULT CPaxelWGrid::SetInvalidateCell(VARIANT_BOOL newVal) {
  m_invalidateCell = newVal;
  return S_OK;
}

HRESULT CPaxelWGrid::get_BlockInvalidateGridForEdit(VARIANT_BOOL* pVal) {
  return Answer(pVal, FromStrict(m_blockInvalidateGridForEdit));
}
HRESULT CPaxelWGrid::put_BlockInvalidateGridForEdit(VARIANT_BOOL newVal) {
  m_blockInvalidateGridForEdit = Strict(newVal);
  return S_OK;
}

HRESULT CPaxelWGrid::get_RejectEnterKeyOnPopupStyle(VARIANT_BOOL* pVal) {
  return Answer(pVal, FromStrict(m_rejectEnterKeyOnPopupStyle));
}
HRESULT CPaxelWGrid::put_RejectEnterKeyOnPopupStyle(VARIANT_BOOL newVal) {
  m_rejectEnterKeyOnPopupStyle = Strict(newVal);
  return S_OK;
}

HRESULT CPaxelWGrid::put_TargetEnterkey(SHORT newVal) {
  m_targetEnterKey = newVal;
  m_targetEnterKeySet = true;
  return S_OK;
}

// ---- Mouse and keyboard -------------------------------------------------------------

HRESULT CPaxelWGrid::get_AutoResizing(VARIANT_BOOL* pVal) { return Answer(pVal, FromStrict(m_autoResizing)); }
HRESULT CPaxelWGrid::put_AutoResizing(VARIANT_BOOL newVal) {
  m_autoResizing = Strict(newVal);
  return S_OK;
}

HRESULT CPaxelWGrid::put_AutoResizingAllCol(VARIANT_BOOL newVal) {
  m_autoResizingAllCol = Normalised(newVal);
  return S_OK;
}

HRESULT CPaxelWGrid::put_AutoResizingWithHeader(VARIANT_BOOL newVal) {
  m_autoResizingWithHeader = Normalised(newVal);
  return S_OK;
}

HRESULT CPaxelWGrid::put_HeadMoveMode(LONG newVal) {
  if (newVal == m_headMoveMode) return S_OK;
  m_headMoveMode = newVal;
  Repaint(true, true);
  return S_OK;
}

HRESULT CPaxelWGrid::get_TranslatedKeyDown(VARIANT_BOOL* pVal) { return Answer(pVal, m_keys->TranslatedKeyDown()); }
HRESULT CPaxelWGrid::put_TranslatedKeyDown(VARIANT_BOOL newVal) {
  m_keys->SetTranslatedKeyDown(newVal);
  return S_OK;
}

// 1 while the keyboard focus is in the grid, its editor or its list.
HRESULT CPaxelWGrid::get_FocusState(LONG* pVal) { return Answer(pVal, static_cast<LONG>(FocusInGrid() ? 1 : 0)); }

HRESULT CPaxelWGrid::get_UseOneColumnScroll(VARIANT_BOOL* pVal) {
  return Answer(pVal, FromStrict(m_useOneColumnScroll));
}
HRESULT CPaxelWGrid::put_UseOneColumnScroll(VARIANT_BOOL newVal) {
  m_useOneColumnScroll = Strict(newVal);
  return S_OK;
}

HRESULT CPaxelWGrid::get_ColIDAdjustMode(VARIANT_BOOL* pVal) { return Answer(pVal, FromStrict(m_colIdAdjustMode)); }
HRESULT CPaxelWGrid::put_ColIDAdjustMode(VARIANT_BOOL newVal) {
  m_colIdAdjustMode = Strict(newVal);
  return S_OK;
}

HRESULT CPaxelWGrid::EnableTabKey(VARIANT_BOOL newVal) {
  m_keys->EnableTabKey(newVal);
  return S_OK;
}

HRESULT CPaxelWGrid::IsChangeTabKeyIndex(VARIANT_BOOL* isChanged) {
  return Answer(isChanged, m_keys->TabIndexChanged() ? VARIANT_TRUE : VARIANT_FALSE);
}

// 0 neither key of the pair down, 1 the left one alone, 2 the right one
// alone, 3 both, as last recorded.
HRESULT CPaxelWGrid::GetCtrlKeyPress(LONG* pVal) {
  return Answer(pVal, static_cast<LONG>((m_leftControl ? 1 : 0) | (m_rightControl ? 2 : 0)));
}
HRESULT CPaxelWGrid::GetVorlaKeyPress(LONG* pVal) {
  return Answer(pVal, static_cast<LONG>((m_leftShift ? 1 : 0) | (m_rightShift ? 2 : 0)));
}

// ---- Clipboard and drag-and-drop -----------------------------------------------------

// Reading gives an empty text whatever the type.
HRESULT CPaxelWGrid::get_ClipData(BSTR, VARIANT* pVal) {
  if (!pVal) return E_POINTER;
  VariantInit(pVal);
  pVal->vt = VT_BSTR;
  pVal->bstrVal = SysAllocString(u"");
  return S_OK;
}

HRESULT CPaxelWGrid::SetDragData(BSTR data) {
  m_dragData = TextOf(data);
  return S_OK;
}

}  // namespace folio::grid
