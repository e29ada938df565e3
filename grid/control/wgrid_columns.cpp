// Finding columns by id and moving between them.
#include <algorithm>

#include "common/text_array.h"
#include "common/tokenizers.h"
#include "core/wtext.h"
#include "gdi/gdi.h"
#include "grid/text_split.h"
#include "wgrid.h"
#include "wgrid_util.h"

namespace folio::grid {

// Letter case counts here (SetColumn ignores it).
HRESULT CPaxelWGrid::GetColumnIndex(BSTR colid, LONG* index) {
  if (!index) return E_POINTER;
  *index = m_model.FindColumn(View(colid));
  return S_OK;
}

HRESULT CPaxelWGrid::GetColumn(BSTR* colid) {
  const CGridColumn* c = m_model.columns.GetAt(m_model.currentColumn);
  return OutText(colid, c ? std::u16string_view(c->id) : std::u16string_view());
}

HRESULT CPaxelWGrid::SetColumn(BSTR colid) {
  const std::u16string_view id = View(colid);
  const int found = m_model.FindColumnNoCase(id);
  HWND hwnd = ControlWindow();
  auto repaintCurrentRow = [&] {
    if (m_currentRow >= m_topRow) RepaintRows(true, m_currentRow - m_topRow, 1);
  };
  if (found < 0 || found == m_model.currentColumn || !IsColumnVisible(found, true)) {
    // Nothing to move to: the row again and the focus settled.
    repaintCurrentRow();
    if (m_editable && CurrentCellEditable() && (m_allShowEdit || EditorVisible())) {
      StartEdit(true, true);
      m_editing.Editor().FocusIfVisible();
    } else if (hwnd) {
      SetFocus(hwnd);
    }
    return S_OK;
  }
  if (m_editable && EditorVisible()) {
    SetFocus(EditorWindow());
    CommitEdit(0, false, true);
  }
  const CGridColumn* old = m_model.columns.GetAt(m_model.currentColumn);
  const std::u16string oldId = old ? old->id : std::u16string();
  if (!CurrentCellEditable() || FireCanColumnPosChange(m_currentRow + 1, oldId)) {
    m_model.currentColumn = found;
    SetImeMode();
    if (m_blockSelectMode) m_selection.Block().startColumn = found;
    bool scrolled = false;
    if (found < m_model.scrollColumn) {
      scrolled = ScrollColumns(found - m_model.scrollColumn, false, false);
    } else if (found > m_model.fixedColumnCount) {
      int right = m_layout.fixedWidth + IndicatorWidth();
      for (int c = m_model.scrollColumn; c <= found; ++c)
        if (IsColumnVisible(c, true)) right += m_model.columns.GetAt(c)->width;
      if (right >= m_layout.clientWidth) scrolled = ScrollColumns(found - m_model.scrollColumn, false, false);
    }
    if (scrolled) SetHScrollInfo(true);
    else repaintCurrentRow();
    if (m_cellMode)
      FireEvent(event::kOnColumnPosChanged,
                {core::Variant(m_currentRow + 1),
                 core::Variant(m_colIdAdjustMode ? m_model.columns.GetAt(found)->id : oldId)});
  }
  if (m_allShowEdit && CurrentCellEditable()) StartEdit(true, true);
  else if (hwnd) SetFocus(hwnd);
  return S_OK;
}

HRESULT CPaxelWGrid::Focus(VARIANT select) {
  HWND hwnd = ControlWindow();
  if (hwnd) SetFocus(hwnd);
  core::Variant flag;
  if (select.vt != VT_ERROR && select.vt != VT_EMPTY &&
      SUCCEEDED(VariantChangeType(&flag, &select, 0, VT_I4)) && flag.lVal == -1)
    StartEdit(true, false);
  return S_OK;
}

// "fixed ids : scrolling ids": the blocks of columns sharing a `topid`
// brought into that order, the fixed ones first; blocks not named are
// hidden. FALSE, and nothing changed, for an empty or unknown order.
HRESULT CPaxelWGrid::Rearrange(BSTR newOrder, VARIANT_BOOL* isChanged) {
  if (isChanged) *isChanged = VARIANT_FALSE;
  const std::u16string text(View(newOrder));
  if (text.empty() || !m_model.rearrangeAllowed) return S_OK;
  common::CTextArray parts;
  common::TxtSplitSkipW(text.c_str(), parts, u":", u' ', true, true, true);
  if (parts.GetCount() < 1 || parts.GetCount() > 2) return S_OK;
  auto ids = [](LPCWSTR list) { return SplitText(list ? list : u"", u",", 0, false, false, false); };
  const std::vector<std::u16string> fixedIds = parts.GetCount() == 2 ? ids(parts.GetAt(0)) : std::vector<std::u16string>{};
  const std::vector<std::u16string> scrollIds = ids(parts.GetAt(parts.GetCount() - 1));
  if (fixedIds.empty() && scrollIds.empty()) return S_OK;
  std::vector<std::u16string> order = fixedIds;
  order.insert(order.end(), scrollIds.begin(), scrollIds.end());
  const int count = m_model.columns.GetCount();
  auto matches = [&](int column, const std::u16string& id) {
    return core::WcsIEqualAscii(m_model.columns.GetAt(column)->topid, id);
  };
  for (size_t k = 0; k < order.size(); ++k) {
    if (order[k].empty()) continue;
    for (size_t j = 0; j < k; ++j)
      if (core::WcsIEqualAscii(order[j], order[k])) return S_OK;
    bool known = false;
    for (int c = 0; c < count && !known; ++c) known = matches(c, order[k]);
    if (!known) return S_OK;
  }

  int placed = 0, fixedCount = -1;
  for (size_t k = 0; k < order.size(); ++k) {
    if (!fixedIds.empty() && k == fixedIds.size()) fixedCount = placed;
    int first = placed;
    while (first < count && !matches(first, order[k])) ++first;
    int last = first;
    while (last < count && matches(last, order[k])) ++last;
    if (first >= count) continue;
    m_model.MoveColumnBlock(first, last - first, placed);
    placed += last - first;
  }
  for (int c = 0; c < count; ++c) {
    CGridColumn* column = m_model.columns.GetAt(c);
    const bool fixed = fixedCount >= 0 && c < fixedCount;
    column->fixed = fixed ? 1 : 0;
    column->show = fixed || c < placed ? 1 : 0;
  }
  m_model.RenumberGroups();
  for (GroupArray* groups : {&m_model.topGroups, &m_model.groups})
    for (int g = 0; g < groups->GetCount(); ++g) {
      CGridHeaderGroup* group = groups->GetAt(g);
      const CGridColumn* first = group ? m_model.columns.GetAt(group->firstcolumn) : nullptr;
      if (!first) continue;
      group->fixed = first->fixed;
      group->show = first->show;
    }
  m_model.fixedColumnCount = std::max(fixedCount, 0);
  m_model.firstScrollColumn = m_model.fixedColumnCount;
  ForgetSummaries();
  const bool barsChanged = RecalcLayout();
  m_model.scrollColumn = m_model.firstScrollColumn;
  m_model.currentColumn = m_model.currentColumnMin;
  if (barsChanged) {
    UpdateScrollBars();
  } else {
    if (m_layout.vScrollShown) SetVScrollInfo(true);
    if (m_layout.hScrollShown) SetHScrollInfo(true);
  }
  RepaintAll(true);
  if (isChanged) *isChanged = VARIANT_TRUE;
  return S_OK;
}

HRESULT CPaxelWGrid::AutoResizeAllCol(VARIANT_BOOL fitColumns) {
  if (!m_dataSet) return S_OK;
  HWND hwnd = ControlWindow();
  HDC dc = GetDC(hwnd);
  HGDIOBJ oldFont = m_font ? SelectObject(dc, m_font) : nullptr;
  int treated = 0;
  for (int i = 0; i < m_model.columns.GetCount(); ++i) {
    CGridColumn* c = m_model.columns.GetAt(i);
    if (!IsColumnVisible(i, true) || (c->fixed && !m_fixSizing)) continue;
    const int width = fitColumns ? FittedWidth(dc, i, true, m_autoResizingWithHeader != 0) : c->formatwidth;
    const int old = c->width;
    c->width = width;
    FireEvent(event::kOnColSizing, {core::Variant(i), core::Variant(old), core::Variant(width)});
    ++treated;
  }
  if (oldFont) SelectObject(dc, oldFont);
  ReleaseDC(hwnd, dc);
  if (treated == 0) return S_OK;
  if (RecalcLayout()) UpdateScrollBars();
  else if (m_layout.hScrollShown) SetHScrollInfo(true);
  RepaintAll(true);
  FireEvent(event::kOnAllColSizing, {core::Variant(treated)});
  return S_OK;
}

void CPaxelWGrid::AutoFitColumnWidth(int column) {
  CGridColumn* c = m_model.columns.GetAt(column);
  if (!c) return;
  HWND hwnd = ControlWindow();
  HDC dc = GetDC(hwnd);
  HGDIOBJ oldFont = m_font ? SelectObject(dc, m_font) : nullptr;
  c->width = FittedWidth(dc, column, false, true);
  if (oldFont) SelectObject(dc, oldFont);
  ReleaseDC(hwnd, dc);
}

// Ids separated by ";", letter case ignored; none: every column from the
// scroll position on. Fixed columns and those scrolled out stay.
HRESULT CPaxelWGrid::SetAutoResizing(BSTR colList) {
  common::CTextArray ids;
  const std::u16string list(View(colList));
  common::TxtSplitW(list.c_str(), ids, u";", 0, false, true, false, false);
  const int count = m_model.columns.GetCount();
  const int from = std::max(m_model.scrollColumn, m_model.fixedColumnCount);
  if (ids.GetCount() == 0) {
    for (int c = from; c < count; ++c) AutoFitColumnWidth(c);
  } else {
    for (int i = 0; i < ids.GetCount(); ++i)
      for (int c = from; c < count; ++c)
        if (core::WcsIEqualAscii(m_model.columns.GetAt(c)->id, ids.GetAt(i) ? ids.GetAt(i) : u"")) AutoFitColumnWidth(c);
  }
  RecalcLayout();
  m_model.scrollColumn = m_model.firstScrollColumn;
  m_model.currentColumn = m_model.currentColumnMin;
  UpdateScrollBars();
  RepaintAll(true);
  return S_OK;
}

HRESULT CPaxelWGrid::ShowDropDownList(LONG row, BSTR colid) {
  // Its own events may call it again: those calls do nothing.
  if (m_inShowDropDownList) return S_OK;
  m_inShowDropDownList = true;
  const std::u16string_view id = View(colid);
  const bool named = m_model.FindColumnNoCase(id) >= 0;
  if (!id.empty() && named && row >= 1) {
    SetRowPosition(row - 1);
    SetColumn(colid);
  }
  const CGridColumn* c = m_model.columns.GetAt(m_model.currentColumn);
  if (c && (c->editstyle == kStyleCombo || c->editstyle == kStyleLookup) && CurrentCellEditable()) {
    m_keys.NoteListOpenedByScript();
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
