// The grid's side of its input handlers (grid/input): the switches they
// follow, what they ask of the data set and the window (the columns' edges,
// the check boxes, the fixed line), and the container's accelerator call,
// which the keyboard handler answers.
#include "grid/cells/cell_presenter.h"
#include "grid/input/grid_keys.h"
#include "grid/input/grid_mouse.h"
#include "grid_module.h"
#include "wgrid.h"
#include "win/cursor.h"
#include "win/input.h"

namespace folio::grid {

InputSwitches CPaxelWGrid::InputSettings() const {
  InputSwitches s;
  s.enable = m_enable != 0;
  s.allShowEdit = m_allShowEdit != 0;
  s.blockPaste = m_blockPasteMode != 0;
  s.dragRowsMode = m_multiRowSelectMDragMode != 0;
  s.translateKeyDown = m_translateKeyDown;
  s.tabToss = m_tabToss != 0;
  s.targetEnterKey = m_targetEnterKey;
  s.targetEnterKeySet = m_targetEnterKeySet;
  s.rejectEnterKeyOnPopup = m_rejectEnterKeyOnPopupStyle != 0;
  s.rejectHomeEnd = m_rejectHomeEnd;
  s.cellMoveLeftRight = m_cellMoveLeftRight;
  s.resumeEdit = m_resumeEdit;
  s.colSizing = m_colSizing != 0;
  s.fixSizing = m_fixSizing != 0;
  s.autoResizing = m_autoResizing != 0;
  s.autoResizingAllCol = m_autoResizingAllCol != 0;
  s.autoResizingWithHeader = m_autoResizingWithHeader != 0;
  s.headMoveMode = m_headMoveMode;
  s.sortMarkMode = m_sortMarkMode;
  s.multiSort = m_multiSort != 0;
  s.descendSortView = m_descendSortView;
  s.dragDropImg = m_dragDropImg != 0;
  s.dragDropEnable = m_dragDropEnable != 0;
  s.enableFixedColumn = m_enableFixedColumn != 0;
  s.fixLineMode = m_appearance.fixLineMode;
  s.scrollMoveType = m_scrollMoveType;
  s.codePage = m_codePage;
  s.selection = CurrentSelectionModes();
  s.limitDecimals = m_limitDecimals;
  s.decRealData = m_decRealData != VARIANT_FALSE;
  s.acceptSingleMatch = m_acceptSingleMatch;
  s.dropMode = m_dropMode != VARIANT_FALSE;
  s.dropEffectMove = m_dropEffectMove != VARIANT_FALSE;
  s.fillArea = m_fillArea != VARIANT_FALSE;
  s.language = m_language;
  s.colIdAdjust = m_colIdAdjustMode != 0;
  return s;
}

void CPaxelWGrid::MoveRowPosition(int row) {
  // The grid follows its own move: the notification does nothing.
  RedrawHold hold(*this);
  SetRowPosition(row);
}

void CPaxelWGrid::SetLibraryCursor(int id) { SetCursor(GridResources::Get().Cursor(id)); }
HBITMAP CPaxelWGrid::LibraryBitmap(int id) const { return GridResources::Get().Bitmap(id); }

bool CPaxelWGrid::CellEditable(int row, int column) const {
  return m_model.IsCellEditable(row, column, m_editable != 0, HasEditors());
}

void CPaxelWGrid::HighlightDivider(int column) {
  const int shown = m_fixLineShown ? m_fixLineColumn : -1;
  if (column == shown) return;
  if (m_fixLineShown) DrawFixLine(m_fixLineColumn, false);
  m_fixLineShown = false;
  if (column >= 0) {
    DrawFixLine(column, false);
    m_fixLineColumn = column;
    m_fixLineShown = true;
  }
}

bool CPaxelWGrid::HitsCheckBox(int x, int y, int row, int column) {
  const int left = Geometry().ColumnLeft(column);
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (left < 0 || !c) return false;
  const int line = row - TopRow();
  RECT cell{left, RowTop(line), left + c->width, RowTop(line) + m_rowHeight};
  core::Variant value;
  GetColumnValue(row, c->valueindex, &value);
  const RECT box = CheckBoxRect(cell, CellAlignment(row, column, value));
  return x >= box.left && x < box.right && y >= box.top && y < box.bottom;
}

bool CPaxelWGrid::ToggleCheckBox(int row, int column) {
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c || !m_dataSet || c->valueindex < 1) return false;
  core::Variant value;
  GetColumnValue(row, c->valueindex, &value);
  core::Variant next;
  const bool set = NextCheckValue(value, &next);
  m_dataSet->put_ColumnValue(row + 1, c->valueindex, next);
  return set;
}

std::u16string CPaxelWGrid::CellDisplayText(int row, int column) {
  const CGridColumn* c = m_model.columns.GetAt(column);
  BSTR text = nullptr;
  get_VirtualString2(row + 1, core::Bstr(c ? c->id : u"").get(), 1, &text);
  std::u16string result(core::BstrView(text));
  SysFreeString(text);
  return result;
}

core::Variant CPaxelWGrid::ExpressionValue(int row, int expression) {
  core::Variant value;
  m_cells->GetSourceValue(row, 4, expression, u"", &value);
  return value;
}

IDataSet* CPaxelWGrid::LookupSet(int column) { return m_cells->LookupDataSet(column); }

bool CPaxelWGrid::LookupText(int column, const std::u16string& code, int row, std::u16string* text) {
  return m_cells->LookupDisplayText(column, code, true, row, text);
}

HRESULT CPaxelWGrid::TranslateAccelerator(LPMSG msg) {
  if (!msg) return E_POINTER;
  const int handled = m_keys->FilterAccelerator(*msg);
  if (handled == 1) return S_OK;
  if (handled == 2) return S_FALSE;
  // Not the grid's: the site may take it; otherwise it is dispatched.
  if (auto site = ClientSite()) {
    com::ComPtr<IOleControlSite> control;
    if (SUCCEEDED(site->QueryInterface(IOleControlSite::iid, control.put_void())) && control) {
      DWORD modifiers = 0;
      if (GetKeyState(VK_SHIFT) & 0x8000) modifiers |= 1;
      if (GetKeyState(VK_CONTROL) & 0x8000) modifiers |= 2;
      if (GetKeyState(VK_MENU) & 0x8000) modifiers |= 4;
      if (control->TranslateAccelerator(msg, modifiers) == S_OK) return S_OK;
    }
  }
  return S_FALSE;
}

}  // namespace folio::grid
