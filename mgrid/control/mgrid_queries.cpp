// What page scripts read of the grid and set of its block: cell texts by
// kind, the editor's text, column ids, column counts, the block as a
// property, the selected rows, the MenuInfo popup menu and the exports'
// path.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/bstr.h"
#include "core/codepage.h"
#include "core/property_answer.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "mgrid.h"
#include "mgrid/view/cell_paint.h"
#include "win/menu.h"
#include "win/position.h"
#include "win/window.h"

namespace folio::mgrid {

using core::Answer;
using core::BstrView;

namespace {

std::u16string_view Text(const common::CWideString& text) { return text.view(); }

template <class Cell>
common::CWideString Formatted(const Cell& cell) {
  core::Variant value;
  cell.GetEffectiveText(&value);
  return cell.FormatValue(value);
}

// A number from a script's value: integers, reals cut toward zero, texts
// read as decimal integers; nothing for other kinds.
bool NumberOf(const VARIANT& value, long& number) {
  switch (value.vt) {
    case VT_I4: number = value.lVal; return true;
    case VT_I2: number = value.iVal; return true;
    case VT_R8: number = static_cast<long>(value.dblVal); return true;
    case VT_R4: number = static_cast<long>(value.fltVal); return true;
    case VT_BSTR: {
      const std::string text = core::Utf16ToUtf8(BstrView(value.bstrVal));
      number = std::strtol(text.c_str(), nullptr, 10);
      return true;
    }
    default: return false;
  }
}

}  // namespace

// ---- Cell texts and column ids ----------------------------------------------------------

HRESULT CMGrid::get_GetText(BSTR colid, LONG index, VARIANT type, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  const std::u16string_view id = BstrView(colid);
  const CMColumn* column = nullptr;
  for (const CMColumn& candidate : m_columns)
    if (core::WcsIEqualAscii(Text(candidate.id), id)) {
      column = &candidate;
      break;
    }
  // The first column of the id in any case must be the id as written.
  if (!column || Text(column->id) != id) return Answer(pVal, u"");
  SendEvaluationRow(ControlWindow(), index);
  long kind = 0;
  core::Variant number;
  if (type.vt != VT_ERROR && type.vt != VT_EMPTY && SUCCEEDED(VariantChangeType(&number, &type, 0, VT_I4)))
    kind = number.lVal;
  LONG dataColumn = 0;
  if (m_dataSet) m_dataSet->get_ColumnIndex(core::Bstr(Text(column->referencecolumnid)).get(), &dataColumn);
  common::CWideString text;
  switch (kind) {
    case kHitHeader: text = Formatted(static_cast<const CHeaderCell&>(*column)); break;
    case kHitCell: text = column->GetViewText(index, dataColumn, m_dataSet.get()); break;
    case kHitGroupCell: {
      LONG level = 0;
      if (m_dataSet) m_dataSet->get_RowLevel(index, &level);
      if (column->tree)
        if (const RowNode* node = m_rows.NodeOfRow(index)) level = node->depth;
      text = column->GetGroupText(index, dataColumn, m_dataSet.get(), level);
      break;
    }
    case kHitSummary: text = Formatted(column->summary); break;
    default: break;
  }
  return Answer(pVal, Text(text));
}

HRESULT CMGrid::get_GetEditText(BSTR* pVal) {
  return Answer(pVal, EditorOpen() ? m_editor.Text(PageCodePage()) : std::u16string());
}

HRESULT CMGrid::get_GetColumnID(LONG index, BSTR* pVal) {
  for (const CMColumn& column : m_columns)
    if (column.index == index) return Answer(pVal, Text(column.id));
  return Answer(pVal, u"");
}

HRESULT CMGrid::get_GetColumnID2(LONG index, BSTR* pVal) {
  if (index < 1 || static_cast<size_t>(index) > m_columns.size()) return Answer(pVal, u"");
  return Answer(pVal, Text(m_columns[static_cast<size_t>(index - 1)].id));
}

HRESULT CMGrid::get_GetRefColumnID(BSTR colid, BSTR* pVal) {
  for (const CMColumn& column : m_columns)
    if (Text(column.id) == BstrView(colid)) return Answer(pVal, Text(column.referencecolumnid));
  return Answer(pVal, u"");
}

HRESULT CMGrid::get_CountColumn(LONG type, LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = 0;
  switch (type) {
    case 1: *pVal = static_cast<LONG>(m_columns.size()); break;
    case 2:
      *pVal = static_cast<LONG>(
          std::count_if(m_columns.begin(), m_columns.end(), [](const CMColumn& c) { return c.visible != 0; }));
      break;
    case 3:
      *pVal = static_cast<LONG>(
          std::count_if(m_columns.begin(), m_columns.end(), [](const CMColumn& c) { return c.index >= 0; }));
      break;
    default: break;
  }
  return S_OK;
}

HRESULT CMGrid::get_SelectedRows(BSTR* pVal) {
  if (CellMode()) return Answer(pVal, core::Utf8ToUtf16(std::to_string(m_currentRow ? m_currentRow->row : 0)));
  std::vector<long> rows;
  for (const RowNode* node : m_rows.selectedRows) rows.push_back(node->row);
  std::sort(rows.begin(), rows.end());
  std::string text;
  for (size_t i = 0; i < rows.size(); ++i) text += (i ? "," : "") + std::to_string(rows[i]);
  return Answer(pVal, core::Utf8ToUtf16(text));
}

HRESULT CMGrid::GetVURSaveFileName(BSTR* pVal) { return Answer(pVal, m_export.exportPath); }

// ---- The block as a property ----------------------------------------------------------------

HRESULT CMGrid::get_BlockSelect(BSTR SubProperty, VARIANT* pVal) {
  if (!pVal) return E_POINTER;
  VariantInit(pVal);
  pVal->vt = VT_I4;
  pVal->lVal = -1;
  if (!m_block.active || m_mouseMode == kMouseBlock) return S_OK;
  const std::u16string_view name = BstrView(SubProperty);
  if (core::WcsIEqualAscii(name, u"left") || core::WcsIEqualAscii(name, u"right")) {
    common::CWideString first, last;
    GetBlockColumns(first, last);
    pVal->vt = VT_BSTR;
    pVal->bstrVal = core::Bstr(Text(core::WcsIEqualAscii(name, u"left") ? first : last)).Detach();
  } else if (core::WcsIEqualAscii(name, u"top") || core::WcsIEqualAscii(name, u"bottom")) {
    long first = 0, last = 0;
    GetBlockRows(first, last);
    pVal->lVal = core::WcsIEqualAscii(name, u"top") ? first : last;
  }
  return S_OK;
}

HRESULT CMGrid::put_BlockSelect(BSTR SubProperty, VARIANT newVal) {
  if (m_mouseMode == kMouseBlock) return S_OK;
  const std::u16string_view name = BstrView(SubProperty);
  const auto columnOf = [&]() -> CMColumn* {
    core::Variant text;
    if (FAILED(VariantChangeType(&text, &newVal, 0, VT_BSTR)) || text.vt != VT_BSTR) return nullptr;
    for (CMColumn& column : m_columns)
      if (core::WcsIEqualAscii(Text(column.id), BstrView(text.bstrVal))) return &column;
    return nullptr;
  };
  CBlockSelection& block = m_block;
  if (core::WcsIEqualAscii(name, u"init")) {
    block.active = false;
    block.anchorColumn = block.blockColumn = nullptr;
    block.anchorRow = block.blockRow = 0;
  } else if (core::WcsIEqualAscii(name, u"left")) {
    CMColumn* column = columnOf();
    if (column && column != block.anchorColumn) {
      const CMColumn* edge = block.blockColumn;
      if (!block.anchorColumn) {
        block.anchorColumn = block.blockColumn = column;
        block.anchorFixed = block.blockFixed = column->fix != 0;
      } else if (column->fix ? (!edge || !edge->fix || edge->view.left > column->view.left)
                             : (edge && !edge->fix && edge->view.left > column->view.left)) {
        block.anchorColumn = column;
        block.anchorFixed = column->fix != 0;
      }
    }
  } else if (core::WcsIEqualAscii(name, u"right")) {
    CMColumn* column = columnOf();
    if (column && column != block.blockColumn) {
      const CMColumn* anchor = block.anchorColumn;
      if (!anchor) {
        block.anchorColumn = block.blockColumn = column;
        block.anchorFixed = block.blockFixed = column->fix != 0;
      } else if (column->fix ? (anchor->fix && anchor->view.right < column->view.right)
                             : (anchor->fix || anchor->view.right < column->view.right)) {
        block.blockColumn = column;
        block.blockFixed = column->fix != 0;
      }
    }
  } else if (core::WcsIEqualAscii(name, u"top") || core::WcsIEqualAscii(name, u"bottom")) {
    long row = 0;
    if (NumberOf(newVal, row) && row >= 1 && row <= m_rows.CountRow()) {
      if (block.anchorRow == 0)
        block.anchorRow = block.blockRow = row;
      else if (core::WcsIEqualAscii(name, u"top") && row < block.blockRow)
        block.anchorRow = row;
      else if (core::WcsIEqualAscii(name, u"bottom") && row > block.anchorRow)
        block.blockRow = row;
    }
  }
  if (!block.active && block.anchorRow != 0 && block.anchorColumn) block.active = true;
  Redraw();
  return S_OK;
}

// ---- The popup menu -------------------------------------------------------------------------

HMENU CMGrid::BuildPopupMenu(const std::vector<CMenuItem>& items) {
  HMENU menu = CreatePopupMenu();
  if (!menu) return nullptr;
  m_popupMenus.push_back(menu);
  for (const CMenuItem& item : items) {
    // The caption as the page's code page can write it, kept wide.
    const core::Bstr caption(core::ToWide(core::ToNarrow(Text(item.text), PageCodePage()), PageCodePage()));
    if (item.IsSeparator()) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    if (!item.subitems.empty()) {
      HMENU sub = BuildPopupMenu(item.subitems);
      AppendMenuW(menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub), caption.get());
    } else {
      AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(item.code), caption.get());
    }
    if (!item.enable) EnableMenuItem(menu, static_cast<UINT>(item.code), MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
  }
  return menu;
}

void CMGrid::DestroyPopupMenus() {
  // Submenus go with their menu; one already gone is skipped.
  for (auto it = m_popupMenus.rbegin(); it != m_popupMenus.rend(); ++it)
    if (IsMenu(*it)) DestroyMenu(*it);
  m_popupMenus.clear();
}

HRESULT CMGrid::TrackPopupMenu(LONG x, LONG y) {
  HWND window = ControlWindow();
  POINT point{x, y};
  if (window) ClientToScreen(window, &point);
  HMENU menu = BuildPopupMenu(m_menuItems);
  if (!menu) return S_OK;
  const UINT chosen = static_cast<UINT>(::TrackPopupMenu(menu, TPM_RETURNCMD, point.x, point.y, 0, window, nullptr));
  if (chosen != 0) {
    // The caption whole, however long.
    const int length = GetMenuStringW(menu, chosen, nullptr, 0, MF_BYCOMMAND);
    std::u16string caption(static_cast<size_t>(std::max(length, 0)) + 1, u'\0');
    const int got = GetMenuStringW(menu, chosen, caption.data(), static_cast<int>(caption.size()), MF_BYCOMMAND);
    caption.resize(static_cast<size_t>(std::clamp(got, 0, length)));
    const core::Bstr text(caption);
    m_events.Fire_OnMenuSelected(static_cast<LONG>(chosen), text.get());
  }
  DestroyPopupMenus();
  return S_OK;
}

}  // namespace folio::mgrid
