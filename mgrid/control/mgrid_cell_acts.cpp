// What a press or a key does inside a cell without an editor window: the
// check and radio toggles (one rule of "on" and "off" with the painting),
// the popup button, and the header press that sorts the data set.
#include <algorithm>

#include "mgrid.h"
#include "mgrid/mgrid_resource.h"
#include "mgrid/view/cell_paint.h"
#include "win/input.h"
#include "win/position.h"

namespace folio::mgrid {

namespace {

std::u16string_view Text(const common::CWideString& text) { return text.view(); }

// The kinds of value a toggle knows.
enum class ToggleKind { kInt, kInt8, kReal, kText, kOther };

ToggleKind KindOf(const VARIANT& value) {
  switch (value.vt) {
    case VT_I4:
    case VT_INT: return ToggleKind::kInt;
    case VT_I8: return ToggleKind::kInt8;
    case VT_R4:
    case VT_R8: return ToggleKind::kReal;
    case VT_BSTR: return ToggleKind::kText;
    default: return ToggleKind::kOther;
  }
}

bool IsOff(const VARIANT& value) {
  switch (KindOf(value)) {
    case ToggleKind::kInt: return value.lVal == 0;
    case ToggleKind::kInt8: return value.llVal == 0;
    case ToggleKind::kReal: return value.vt == VT_R4 ? value.fltVal == 0 : value.dblVal == 0;
    case ToggleKind::kText:
      return ToggleTextIsOff(
          common::CWideString(std::u16string_view(value.bstrVal ? value.bstrVal : u"", SysStringLen(value.bstrVal))));
    default: return false;
  }
}

core::Variant Switched(ToggleKind kind, bool on) {
  switch (kind) {
    case ToggleKind::kInt:
    case ToggleKind::kInt8: return core::Variant(on ? 1 : 0);
    case ToggleKind::kReal: return core::Variant(on ? 1.0 : 0.0);
    default: return core::Variant(on ? u"T" : u"F");
  }
}

}  // namespace

// ---- Toggles ---------------------------------------------------------------------------------

bool CMGrid::ToggleAt(CMColumn& column, long row, bool radio) {
  if (!m_dataSet || row <= 0) return false;
  LONG level = 0;
  m_dataSet->get_RowLevel(row, &level);
  if (level >= 1) return false;
  core::Bstr ref(Text(column.referencecolumnid));
  LONG index = 0;
  m_dataSet->get_ColumnIndex(ref.get(), &index);
  if (index <= 0) return true;
  core::Variant value;
  m_dataSet->get_NameValue(row, ref.get(), &value);
  const ToggleKind kind = KindOf(value);
  // A value of any other kind is no check or radio state: it stays.
  if (kind == ToggleKind::kOther) return true;
  const bool off = IsOff(value);
  if (!radio) {
    m_dataSet->put_ColumnValue(row, index, Switched(kind, off));
    return true;
  }
  if (!off) return true;
  // The other data rows of the column go off (those already off are left
  // as they are); group and subtotal rows keep their values.
  for (LONG r = 1, count = static_cast<LONG>(m_rows.CountRow()); r <= count; ++r) {
    if (r == row) continue;
    LONG otherLevel = 0;
    m_dataSet->get_RowLevel(r, &otherLevel);
    if (otherLevel != 0) continue;
    core::Variant other;
    m_dataSet->get_ColumnValue(r, index, &other);
    if (KindOf(other) != ToggleKind::kOther && IsOff(other)) continue;
    m_dataSet->put_ColumnValue(r, index, Switched(kind, false));
  }
  m_dataSet->put_ColumnValue(row, index, Switched(kind, true));
  return true;
}

bool CMGrid::ToggleCheckCell() {
  if (!CellMode() || !m_currentRow || !CurrentColumn()) return false;
  CMColumn& column = m_columns[static_cast<size_t>(m_currentColumn)];
  return column.child.type == kChildCheck && ToggleAt(column, m_currentRow->row, false);
}

bool CMGrid::ToggleRadioCell() {
  if (!CellMode() || !m_currentRow || !CurrentColumn()) return false;
  CMColumn& column = m_columns[static_cast<size_t>(m_currentColumn)];
  return column.child.type == kChildRadio && ToggleAt(column, m_currentRow->row, true);
}

// ---- A press inside a cell ---------------------------------------------------------------------

bool CMGrid::ClickCell(int x, int y, CMColumn* column, RowNode* node) {
  if (!node || !column) return false;
  SendEvaluationRow(ControlWindow(), node->row);
  if (!m_dataSet || !IsColumnEditable(*column)) return false;
  const long index = m_rows.VisibleIndexOf(node);
  if (index < 0) return false;
  LONG level = 0;
  m_dataSet->get_RowLevel(node->row, &level);
  if (level >= 1) return false;
  const RECT cell = m_geometry.GetCellRect(BandView(), *column, index);
  const POINT point{x, y};
  const CChildInfo& child = column->child;
  const bool current = CellMode() && node == m_currentRow && column == CurrentColumn();
  // The buttons the painting puts at the current cell's right end.
  const auto onButton = [&](int bitmapId) {
    const SIZE size = PictureSize(GridBitmap(bitmapId));
    const int top = cell.top + (cell.bottom - cell.top - size.cy) / 2;
    const RECT button{std::max<int>(cell.right - size.cx, cell.left), top, cell.right, top + size.cy};
    return current && PtInRect(&button, point) != 0;
  };
  switch (child.type) {
    case kChildCombo:
    case kChildLookup:
      if (!onButton(IDB_MGRID_DROPDOWN_BUTTON)) return false;
      OpenDropDown();
      return true;
    case kChildEdit: {
      if (child.subtype != kSubtypePopup && child.subtype != kSubtypePopupFix) return false;
      if (!onButton(IDB_MGRID_ELLIPSIS_BUTTON)) return false;
      core::Bstr colid = ColumnIdOf(column);
      m_events.Fire_OnPopup(colid.get(), node->row, 1);
      if (m_focusState == kFocusNone)
        if (HWND window = ControlWindow()) SetFocus(window);
      return true;
    }
    case kChildCheck:
    case kChildRadio: {
      const bool radio = child.type == kChildRadio;
      const common::CWideString& labelColumn = radio ? child.radiotext : child.checktext;
      bool hasLabel = false;
      if (!labelColumn.IsEmpty()) {
        core::Variant label;
        m_dataSet->get_NameValue(node->row, core::Bstr(Text(labelColumn)).get(), &label);
        hasLabel = !column->view.FormatValue(label).IsEmpty();
      }
      const RECT box =
          ToggleBoxRect(*column, cell, GridBitmap(radio ? IDB_MGRID_RADIO_ON : IDB_MGRID_CHECKED), hasLabel);
      if (!PtInRect(&box, point)) return false;
      ToggleAt(*column, node->row, radio);
      return true;
    }
    default: return false;
  }
}

// ---- Header press and sort -----------------------------------------------------------------------

bool CMGrid::PressHeader(int x, int y, CMColumn* column) {
  if (!m_viewHeader || !column || m_rows.Tree().Settings().type == CTreeSettings::kLevel) return false;
  if (!column->visible || column->referencecolumnid.IsEmpty() || (!m_sort && !column->view.sort)) return false;
  const RECT rect{column->left, column->top, column->right, column->bottom};
  const POINT point{x, y};
  if (!PtInRect(&rect, point)) return false;
  m_headerPress.pressed = true;
  m_headerPress.column = ColumnIndexOf(column);
  m_headerPress.rect = rect;
  m_headerPress.border = column->borderstyle;
  column->borderstyle = 4;
  if (HWND window = ControlWindow()) SetCapture(window);
  return true;
}

bool CMGrid::TrackHeaderPress(int x, int y) {
  if (!m_headerPress.pressed || m_headerPress.column < 0 ||
      static_cast<size_t>(m_headerPress.column) >= m_columns.size())
    return false;
  CMColumn& column = m_columns[static_cast<size_t>(m_headerPress.column)];
  const POINT point{x, y};
  const int border = PtInRect(&m_headerPress.rect, point) ? 4 : m_headerPress.border;
  if (column.borderstyle == border) return false;
  column.borderstyle = border;
  return true;
}

void CMGrid::ReleaseHeader() {
  if (!m_headerPress.pressed) return;
  m_headerPress.pressed = false;
  if (m_headerPress.column >= 0 && static_cast<size_t>(m_headerPress.column) < m_columns.size())
    m_columns[static_cast<size_t>(m_headerPress.column)].borderstyle = m_headerPress.border;
  if (HWND window = ControlWindow(); window && GetCapture() == window) ReleaseCapture();
}

bool CMGrid::SortByHeader(CMColumn* column) {
  if (!m_dataSet || !column || (!m_sort && !column->view.sort)) return false;
  const std::u16string_view key = Text(column->referencecolumnid);
  if (key.empty()) return false;
  BSTR expression = nullptr;
  m_dataSet->get_SortExpr(&expression);
  const std::u16string_view all(expression ? expression : u"", SysStringLen(expression));
  // The keys of the expression, each compared whole after its sign.
  char16_t found = 0;
  for (size_t start = 0; start <= all.size();) {
    size_t end = all.find(u',', start);
    if (end == std::u16string_view::npos) end = all.size();
    std::u16string_view item = all.substr(start, end - start);
    while (!item.empty() && item.front() == u' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == u' ') item.remove_suffix(1);
    char16_t sign = u' ';
    if (!item.empty() && (item.front() == u'+' || item.front() == u'-')) {
      sign = item.front();
      item.remove_prefix(1);
    }
    if (item == key) {
      found = sign;
      break;
    }
    start = end + 1;
  }
  SysFreeString(expression);
  const bool descending = found == u'+';
  const int mark = descending ? 2 : 1;
  const std::u16string next = std::u16string(descending ? u"-" : u"+") + std::u16string(key);
  for (CMColumn& other : m_columns) other.sortmark = 0;
  column->sortmark = mark;
  if (CellMode())
    if (const CMColumn* current = CurrentColumn())
      m_rememberedColumn = std::u16string(Text(current->referencecolumnid));
  m_dataSet->put_SortExpr(core::Bstr(next).get());
  m_dataSet->Sort();
  return true;
}

}  // namespace folio::mgrid
