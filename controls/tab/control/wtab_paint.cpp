// The tab strip's drawing: tabs packed from the left, the active one in
// BackColor and open or closed at the bottom, the others in
// DisableBackColor one pixel lower; the rest is the page's background.
#include "common/colors.h"
#include "core/codepage.h"
#include "gdi/fill_color.h"
#include "gdi/gdi.h"
#include "win/metrics.h"
#include "wtab.h"

namespace folio::tab {

namespace {

// A line of one pixel: a rectangle filled with a solid colour.
void SolidLine(HDC dc, COLORREF color, int left, int top, int right, int bottom) {
  SetBkColor(dc, color);
  const RECT line{left, top, right, bottom};
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &line, nullptr, 0, nullptr);
}

}  // namespace

COLORREF CPaxelWTab::FillOf(const ColorProperty& color) const {
  return color.given ? common::ParseColor(color.text.get(), 1) : GetSysColor(COLOR_BTNFACE);
}

COLORREF CPaxelWTab::TextOf(const ColorProperty& color) const {
  return color.given ? common::ParseColor(color.text.get(), 1) : GetSysColor(COLOR_WINDOWTEXT);
}

HRESULT CPaxelWTab::OnDraw(HDC dc, const RECT& bounds) {
  HBRUSH active = CreateSolidBrush(FillOf(m_backColor));
  HBRUSH inactive = CreateSolidBrush(FillOf(m_disableBackColor));
  HGDIOBJ oldBrush = SelectObject(dc, active);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  HGDIOBJ oldFont = ControlFont() ? SelectObject(dc, ControlFont()) : nullptr;
  const UINT codePage = PageCodePage();
  for (size_t i = 0; i < m_tabs.size(); ++i) {
    CTabInfo& tab = m_tabs[i];
    // Titles are narrow texts of the page's code page: what does not
    // convert shows as the code page shows it.
    const std::u16string title = core::ToWide(core::ToNarrow(tab.title, codePage), codePage);
    SIZE extent{};
    GetTextExtentPoint32W(dc, title.c_str(), static_cast<int>(title.size()), &extent);
    const int left = i == 0 ? bounds.left : m_tabs[i - 1].rect.right;
    const int right = std::min<int>(left + extent.cx + 20, bounds.right);
    RECT rect;
    COLORREF textColor;
    if (static_cast<int>(i) == m_active) {
      rect = {left, bounds.top, right, static_cast<int>(bounds.top + extent.cy + 8)};
      SelectObject(dc, active);
      if (m_displayTabBottomLine != VARIANT_FALSE) {
        Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
      } else {
        FillRect(dc, &rect, active);
        MoveToEx(dc, rect.left, rect.bottom, nullptr);
        LineTo(dc, rect.left, rect.top);
        LineTo(dc, rect.right, rect.top);
        LineTo(dc, rect.right, rect.bottom);
      }
      if (m_showFocus != 0 && m_focused) {
        const RECT focus{rect.left + 3, rect.top + 2, rect.right - 3, rect.bottom - 3};
        DrawFocusRect(dc, &focus);
      }
      const COLORREF oldBack = GetBkColor(dc);
      const int width = rect.right - rect.left;
      const int height = rect.bottom - rect.top;
      SolidLine(dc, 0x808080, rect.left, rect.top, rect.left + width - 1, rect.top + 1);
      SolidLine(dc, 0x808080, rect.left, rect.top, rect.left + 1, rect.top + height - 1);
      SolidLine(dc, 0x000000, rect.right - 1, rect.top, rect.right, rect.bottom);
      if (m_displayTabBottomLine != VARIANT_FALSE) SolidLine(dc, 0x000000, rect.left, rect.bottom - 1, rect.right, rect.bottom);
      SetBkColor(dc, oldBack);
      textColor = TextOf(m_textColor);
    } else {
      rect = {left, bounds.top + 1, right, static_cast<int>(bounds.top + extent.cy + 9)};
      SelectObject(dc, inactive);
      Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
      textColor = TextOf(m_disableTextColor);
    }
    if (!title.empty()) {
      SetTextColor(dc, textColor);
      RECT textRect = rect;
      DrawTextW(dc, title.c_str(), static_cast<int>(title.size()), &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    tab.rect = rect;
  }
  SelectObject(dc, oldBrush);
  DeleteObject(active);
  DeleteObject(inactive);
  SetBkMode(dc, oldMode);
  if (oldFont) SelectObject(dc, oldFont);
  return S_OK;
}

// The page's colour under and beside the tabs; nothing when the container
// does not tell it.
void CPaxelWTab::OnEraseBackground(HDC dc) {
  OLE_COLOR back = 0;
  if (FAILED(GetAmbientBackColor(&back))) return;
  COLORREF color = back;
  if (back & 0x80000000) color = GetSysColor(static_cast<int>(back & 0xFF));
  RECT clip{};
  GetClipBox(dc, &clip);
  gdi::FillColor(dc, clip, color);
}

}  // namespace folio::tab
