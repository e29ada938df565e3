// The grid's side of the cell readers (grid/cells): the properties and the
// selection they read, the page's colour answers and lookup data sets; and
// where the keyboard focus is.
#include "common/page_objects.h"
#include "wgrid.h"
#include "win/input.h"

namespace folio::grid {

CellSettings CPaxelWGrid::CellLook() const {
  CellSettings look;
  look.defaultBgColor = m_appearance.defaultBg;
  look.defaultTextColor = m_appearance.defaultText;
  look.usePartMask = m_usePartMask != 0;
  look.codePage = m_codePage;
  return look;
}

CellSelectionState CPaxelWGrid::CellSelection() const {
  CellSelectionState state;
  state.modes = CurrentSelectionModes();
  state.focused = GridHasFocus();
  state.colSelect = m_colSelect != VARIANT_FALSE;
  state.ignoreSelectionColor = m_appearance.ignoreSelection != VARIANT_FALSE;
  state.currentRow = CurrentRow();
  state.block = m_selection.Block();
  state.colors = m_appearance.selection;
  return state;
}

std::u16string CPaxelWGrid::CellUserColor(int row, std::u16string_view key) {
  return FireTextEvent(event::kOnUserColor, {core::Variant(row + 1), core::Variant(key)});
}

com::ComPtr<IUnknown> CPaxelWGrid::CellPageObject(std::u16string_view id) {
  com::ComPtr<IUnknown> found;
  if (common::FindPageObject(ClientSite(), id, nullptr, found) != S_OK) return nullptr;
  return found;
}

bool CPaxelWGrid::GridHasFocus() const {
  HWND focus = GetFocus();
  return !m_focusLeaving && focus && focus == ControlWindow();
}

bool CPaxelWGrid::FocusInGrid() const {
  HWND focus = GetFocus();
  return !m_focusLeaving && focus && (focus == ControlWindow() || focus == EditorWindow() || focus == ListWindow());
}

}  // namespace folio::grid
