// What the combo box draws: its field with the chosen text and the drop
// button, the rows of its lists in columns with grid lines, and the
// colours its edit field and lists ask for.
#include <algorithm>

#include "gdi/fill_color.h"
#include "gdi/gdi.h"
#include "gdi/metafile.h"
#include "gdi/ole_color.h"
#include "win/controls.h"
#include "wcombo.h"
#include "win/metrics.h"
#include "win/win.h"
#include "win/window.h"

namespace folio::combo {

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGrey = RGB(0x80, 0x80, 0x80);

void Line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

}  // namespace

// The field: sunken, the text 5 pixels in, the drop button at the right
// with its triangle; with the XP look the theme's field and button.
void CDravoWCombo::DrawView(HDC dc, const RECT& bounds) {
  RECT area = bounds;
  // Bounds taller than the window are the window's.
  RECT client{};
  if (HWND window = ControlWindow();
      window && GetClientRect(window, &client) && bounds.bottom - bounds.top > client.bottom - client.top)
    area = client;
  const bool on = m_enable != VARIANT_FALSE;
  COLORREF back = kWhite, text = kBlack;
  if (!on) {
    back = m_disableBackColor < common::kNoColor ? m_disableBackColor : kWhite;
    text = GetSysColor(COLOR_GRAYTEXT);
  } else if (m_inheritColor != VARIANT_FALSE) {
    AmbientColors(text, back);
  }
  const bool themed = ThemedPaint();
  RECT button{area.right - 19, area.top + 2, area.right - 2, area.bottom - 2};
  if (themed) {
    const int state = !on || (m_combo && !IsWindowEnabled(m_combo)) ? CBXS_DISABLED : m_hot ? CBXS_HOT : CBXS_NORMAL;
    m_theme.DrawThemeBackground(dc, CP_BACKGROUND, state, &area, nullptr);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (m_combo && GetComboBoxInfo(m_combo, &info) && !IsRectEmpty(&info.rcButton)) button = info.rcButton;
    m_theme.DrawThemeBackground(dc, CP_DROPDOWNBUTTON, state, &button, nullptr);
  } else {
    gdi::FillColor(dc, area, back);
    DrawEdge(dc, &area, EDGE_SUNKEN, BF_RECT);
  }
  core::Bstr shown;
  get_Text(&shown);
  HGDIOBJ oldFont = ControlFont() ? SelectObject(dc, ControlFont()) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, text);
  RECT textArea{area.left + 5, area.top + 2, button.left - 1, area.bottom - 2};
  DrawTextW(dc, shown.get() ? shown.get() : u"", static_cast<int>(shown.Length()), &textArea,
            DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
  if (oldFont) SelectObject(dc, oldFont);
  if (themed) return;
  gdi::FillColor(dc, button, GetSysColor(COLOR_BTNFACE));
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
  const COLORREF text =
      !on ? GetSysColor(COLOR_GRAYTEXT) : selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : m_textColor;
  const COLORREF back = !on ? (m_disableBackColor < common::kNoColor ? m_disableBackColor : kWhite)
                            : selected ? GetSysColor(COLOR_HIGHLIGHT) : m_backColor;
  RECT row = dis.rcItem;
  gdi::FillColor(dc, row, back);
  if (selected) {
    DrawFocusRect(dc, &row);
  } else if ((dis.itemAction & ODA_FOCUS) && (dis.itemState & ODS_FOCUS)) {
    // The focus on an unselected row: a grey frame inside it.
    HPEN pen = CreatePen(PS_INSIDEFRAME, 1, kGrey);
    HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, row.left, row.top, row.right, row.bottom - 1);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
  }
  if (static_cast<int>(dis.itemID) < 0 || dis.hwndItem == m_combo) return;
  // The first row of a list past the screen's right edge moves it back in.
  if (dis.itemID == 0 && !fromSearch) {
    RECT placed{};
    const int screen = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    if (GetWindowRect(dis.hwndItem, &placed) && placed.right > screen)
      SetWindowPos(dis.hwndItem, nullptr, placed.left - (placed.right - screen), placed.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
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

void CDravoWCombo::AmbientColors(COLORREF& text, COLORREF& back) {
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

// The edit field and the lists: black on white, or the page's colours with
// InheritColor (kept for the rows); a disabled field on DisableBackColor.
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
  if (message == WM_CTLCOLORLISTBOX && (!m_combo || !MainList())) return 0;
  COLORREF text = kBlack, back = kWhite;
  if (m_inheritColor != VARIANT_FALSE) AmbientColors(text, back);
  m_textColor = text;
  m_backColor = back;
  SetTextColor(dc, text);
  SetBkColor(dc, back);
  if (m_backBrush) DeleteObject(m_backBrush);
  m_backBrush = CreateSolidBrush(back);
  return reinterpret_cast<LRESULT>(m_backBrush);
}

// ---- The header -------------------------------------------------------------------------

void CDravoWCombo::BuildHeaderFont() {
  if (m_headerFont) DeleteObject(m_headerFont);
  LOGFONTW font{};
  font.lfHeight = -static_cast<LONG>(m_headerFontSize * common::ScreenPixelsPerInchY() / 72.0f + 0.5f);
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  const std::u16string_view face = m_headerFontName.empty() ? m_fontName.view() : m_headerFontName.view();
  face.copy(font.lfFaceName, std::min<size_t>(face.size(), LF_FACESIZE - 1));
  m_headerFont = CreateFontIndirectW(&font);
  if (HeaderList()) SendMessageW(HeaderList(), WM_SETFONT, reinterpret_cast<WPARAM>(m_headerFont), TRUE);
}

HENHMETAFILE CDravoWCombo::HeaderPicture() {
  HWND header = HeaderList();
  if (!header) return nullptr;
  RECT whole{};
  GetClientRect(header, &whole);
  HDC screen = GetDC(nullptr);
  const int dpiX = GetDeviceCaps(screen, LOGPIXELSX), dpiY = GetDeviceCaps(screen, LOGPIXELSY);
  const RECT frame{0, 0, MulDiv(whole.right, 2540, dpiX), MulDiv(whole.bottom, 2540, dpiY)};
  HDC dc = CreateEnhMetaFileW(screen, nullptr, &frame, nullptr);
  ReleaseDC(nullptr, screen);
  if (!dc) return nullptr;
  RECT area = whole;
  RECT textArea = whole;
  if (m_headerBorderStyle != 0) {
    area = RECT{whole.left + 1, whole.top + 1, whole.right - 2, whole.bottom - 1};
    textArea = RECT{area.left + 1, area.top + 1, area.right - 1, area.bottom - 1};
  }
  const COLORREF back = m_headerBackColor < common::kNoColor ? m_headerBackColor : GetSysColor(COLOR_BTNFACE);
  const COLORREF text = m_headerTextColor < common::kNoColor ? m_headerTextColor : kBlack;
  gdi::FillColor(dc, area, back);
  HGDIOBJ oldFont = m_headerFont ? SelectObject(dc, m_headerFont) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, text);
  const auto& columns = m_items.Columns();
  const auto& names = m_items.HeaderNames();
  int shownColumns = 0;
  for (const ListColumn& column : columns)
    if (column.width != 0) ++shownColumns;
  // A list shorter than its drop-down has no scroll bar: the last cell
  // gives back the room kept for one.
  const LONG entries = MainList() ? static_cast<LONG>(SendMessageW(MainList(), LB_GETCOUNT, 0, 0)) : 0;
  const bool short_ = entries * m_itemHeight + 2 < m_dropHeight;
  const UINT align = m_headerAlign == 1 ? DT_CENTER : m_headerAlign == 2 ? DT_RIGHT : DT_LEFT;
  HPEN grey = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_GRAYTEXT));
  HGDIOBJ oldPen = SelectObject(dc, grey);
  int start = textArea.left, cell = 0;
  for (size_t c = 0; c < columns.size(); ++c) {
    if (columns[c].width == 0) continue;
    if (cell > 0) {
      ++start;
      if (m_hasHeaderHLine) {
        const int x = start - 1 - (cell > shownColumns / 2 ? 1 : 0);
        MoveToEx(dc, x, textArea.top, nullptr);
        LineTo(dc, x, textArea.bottom);
      }
    }
    int width = columns[c].width;
    if (cell == shownColumns - 1 && short_) width -= shownColumns + 5;
    RECT box{start, textArea.top, start + width, textArea.bottom};
    const std::u16string& caption = c < names.size() ? names[c] : std::u16string();
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &box,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | align);
    start += columns[c].width;
    ++cell;
  }
  SelectObject(dc, oldPen);
  DeleteObject(grey);
  if (oldFont) SelectObject(dc, oldFont);
  static constexpr UINT kEdges[] = {0, 0, BDR_SUNKENINNER, EDGE_RAISED, EDGE_SUNKEN};
  if (m_headerBorderStyle >= 2 && m_headerBorderStyle <= 4)
    DrawEdge(dc, &whole, kEdges[m_headerBorderStyle], BF_RECT);
  return CloseEnhMetaFile(dc);
}

void CDravoWCombo::DrawHeader() {
  HWND header = HeaderList();
  HENHMETAFILE picture = HeaderPicture();
  if (!picture) return;
  RECT whole{};
  GetClientRect(header, &whole);
  if (HDC dc = GetDC(header)) {
    PlayEnhMetaFile(dc, picture, &whole);
    ReleaseDC(header, dc);
  }
  DeleteEnhMetaFile(picture);
}

}  // namespace folio::combo
