// What the combo box draws: its field with the chosen text and the drop
// button, the rows of its lists in columns with grid lines, and the
// colours its edit field and lists ask for.
#include <algorithm>

#include "gdi/gdi.h"
#include "gdi/ole_color.h"
#include "wcombo.h"
#include "win/metrics.h"
#include "win/win.h"
#include "win/window.h"

namespace folio::combo {

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGrey = RGB(0x80, 0x80, 0x80);

void Fill(HDC dc, const RECT& rect, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

void Line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

}  // namespace

// The field: sunken, the text 5 pixels in, the drop button at the right
// with its triangle.
void CDravoWCombo::DrawView(HDC dc, const RECT& bounds) {
  RECT area = bounds;
  const bool on = m_enable != VARIANT_FALSE;
  const COLORREF back = !on ? (m_disableBackColor < common::kNoColor ? m_disableBackColor : kWhite) : kWhite;
  const COLORREF text = on ? kBlack : GetSysColor(COLOR_GRAYTEXT);
  Fill(dc, area, back);
  DrawEdge(dc, &area, EDGE_SUNKEN, BF_RECT);
  core::Bstr shown;
  get_Text(&shown);
  HGDIOBJ oldFont = ControlFont() ? SelectObject(dc, ControlFont()) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, text);
  RECT textArea{area.left + 5, area.top + 2, area.right - 20, area.bottom - 2};
  DrawTextW(dc, shown.get() ? shown.get() : u"", static_cast<int>(shown.Length()), &textArea,
            DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
  if (oldFont) SelectObject(dc, oldFont);
  RECT button{area.right - 19, area.top + 2, area.right - 2, area.bottom - 2};
  Fill(dc, button, GetSysColor(COLOR_BTNFACE));
  DrawEdge(dc, &button, EDGE_RAISED, BF_RECT);
  const int left = button.left, y = button.top + (button.bottom - button.top) / 3;
  const POINT triangle[3] = {{left + 4, y}, {left + 11, y}, {left + 8, y + 4}};
  const COLORREF arrow = on ? kBlack : kGrey;
  HBRUSH brush = CreateSolidBrush(arrow);
  HPEN pen = CreatePen(PS_SOLID, 1, arrow);
  HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
  Polygon(dc, triangle, 3);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

// A row of the main or search list: selected rows in the highlight, the
// others with their grid lines; the columns (styles 2 and 3) or the list
// text (4 and 5) single-line and vertically centred.
void CDravoWCombo::DrawListItem(const DRAWITEMSTRUCT& dis, bool fromSearch) {
  HDC dc = dis.hDC;
  const bool on = m_enable != VARIANT_FALSE;
  const bool selected = (dis.itemState & ODS_SELECTED) != 0;
  const COLORREF text = !on ? GetSysColor(COLOR_GRAYTEXT) : selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : kBlack;
  const COLORREF back = !on ? (m_disableBackColor < common::kNoColor ? m_disableBackColor : kWhite)
                            : selected ? GetSysColor(COLOR_HIGHLIGHT) : kWhite;
  RECT row = dis.rcItem;
  Fill(dc, row, back);
  if (selected) DrawFocusRect(dc, &row);
  if (static_cast<int>(dis.itemID) < 0) return;
  int position = static_cast<int>(dis.itemID);
  if (fromSearch) {
    if (static_cast<size_t>(position) >= m_matches.size()) return;
    position = m_matches[static_cast<size_t>(position)];
  }
  const ComboItem* item = m_items.Shown(position);
  if (!item) return;
  HPEN grid = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DLIGHT));
  HGDIOBJ oldPen = SelectObject(dc, grid);
  if (!selected && m_hasListGridHorizLine) Line(dc, row.left, row.bottom - 1, row.right, row.bottom - 1);
  HGDIOBJ oldFont = ControlFont() ? SelectObject(dc, ControlFont()) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, text);
  const UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  auto draw = [&](const std::u16string& value, RECT area, UINT align) {
    DrawTextW(dc, value.c_str(), static_cast<int>(value.size()), &area, format | align);
  };
  const int textLeft = row.left + 2;
  if (MultiColumnStyle(m_comboStyle)) {
    int start = textLeft;
    bool first = true;
    const auto& columns = m_items.Columns();
    for (size_t c = 0; c < columns.size(); ++c) {
      const ListColumn& column = columns[c];
      if (column.width == 0) continue;
      if (!first) {
        ++start;
        if (!selected && m_hasListGridVertLine) Line(dc, start, row.top, start, row.bottom);
      }
      first = false;
      // A data set's items hold their values in the list columns' order.
      const int field = m_items.FromDataSet() ? static_cast<int>(c) : column.source;
      const std::u16string value =
          field >= 0 && static_cast<size_t>(field) < item->fields.size() ? item->fields[static_cast<size_t>(field)] : u"";
      const UINT align = column.align == 1 ? DT_CENTER : column.align == 2 ? DT_RIGHT : DT_LEFT;
      draw(value, RECT{start + 3, row.top, start + column.width, row.bottom}, align);
      start += column.width;
    }
  } else {
    draw(item->displayText, RECT{textLeft, row.top, row.right, row.bottom}, DT_LEFT);
  }
  if (oldFont) SelectObject(dc, oldFont);
  SelectObject(dc, oldPen);
  DeleteObject(grid);
}

// The edit field and the lists: black on white, or the page's colours with
// InheritColor; a disabled field on DisableBackColor.
LRESULT CDravoWCombo::OnControlColor(UINT message, HDC dc, HWND) {
  const bool on = m_enable != VARIANT_FALSE;
  if (message == WM_CTLCOLORSTATIC) {
    if (on) return 0;
    if (m_disabledBrush) DeleteObject(m_disabledBrush);
    const COLORREF back = m_disableBackColor < common::kNoColor ? m_disableBackColor : kWhite;
    m_disabledBrush = CreateSolidBrush(back);
    SetBkColor(dc, back);
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    return reinterpret_cast<LRESULT>(m_disabledBrush);
  }
  if (message == WM_CTLCOLOREDIT && (!on || !m_edit)) return 0;
  COLORREF text = kBlack, back = kWhite;
  if (m_inheritColor != VARIANT_FALSE) {
    // Each ambient colour that translates is taken.
    auto ambient = [&](DISPID dispid, COLORREF& color) {
      core::Variant value, number;
      COLORREF translated = 0;
      if (SUCCEEDED(GetAmbientProperty(dispid, &value)) && SUCCEEDED(VariantChangeType(&number, &value, 0, VT_I4)) &&
          SUCCEEDED(OleTranslateColor(static_cast<OLE_COLOR>(number.lVal), nullptr, &translated)))
        color = translated;
    };
    ambient(DISPID_AMBIENT_FORECOLOR, text);
    ambient(DISPID_AMBIENT_BACKCOLOR, back);
  }
  SetTextColor(dc, text);
  SetBkColor(dc, back);
  if (m_backBrush) DeleteObject(m_backBrush);
  m_backBrush = CreateSolidBrush(back);
  return reinterpret_cast<LRESULT>(m_backBrush);
}

}  // namespace folio::combo
