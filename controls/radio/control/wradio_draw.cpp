// The radio group's drawing: every item a circle and a one-line label on
// the control's background, greyed while the item or the control is
// disabled; the chosen item's circle checked. The control paints its items
// itself when it has no window (design view), and its buttons ask it to
// paint theirs.
#include "gdi/fill_color.h"
#include "gdi/gdi.h"
#include "gdi/ole_color.h"
#include "win/controls.h"
#include "win/metrics.h"
#include "win/position.h"
#include "wradio.h"

namespace folio::radio {

namespace {

constexpr char kSampleFormat[] = "1^Radio";

bool Given(COLORREF color) { return color < common::kNoColor; }

}  // namespace

std::optional<COLORREF> CPaxelWRadio::BackFill() {
  if (Given(m_backColor)) return m_backColor;
  OLE_COLOR ambient = 0;
  COLORREF color = 0;
  if (FAILED(GetAmbientBackColor(&ambient)) || FAILED(OleTranslateColor(ambient, nullptr, &color))) return std::nullopt;
  return color;
}

void CPaxelWRadio::DrawItem(HDC dc, const RECT& rect, int n, UINT itemState, bool fromButton) {
  if (!dc || n < 1 || n > static_cast<int>(m_items.size())) return;
  const CBuffer& item = *m_items[static_cast<size_t>(n - 1)];
  RECT circle;
  circle.left = rect.left + 5;
  circle.right = rect.left + 19;
  circle.top = rect.top + (rect.bottom - rect.top) / 2 - 7;
  circle.bottom = circle.top + 14;
  RECT text{rect.left + kItemMargin, rect.top, rect.right, rect.bottom};

  if (std::optional<COLORREF> back = BackFill()) {
    SetBkColor(dc, *back);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
  }
  const bool itemDisabled = item.Disabled();
  const bool greyed = m_enable != VARIANT_TRUE || itemDisabled;
  if (greyed) {
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  } else if (Given(m_textColor)) {
    SetTextColor(dc, m_textColor);
  } else {
    OLE_COLOR ambient = 0;
    COLORREF color = 0;
    if (SUCCEEDED(GetAmbientForeColor(&ambient)) && SUCCEEDED(OleTranslateColor(ambient, nullptr, &color)))
      SetTextColor(dc, color);
  }
  DrawFrameControl(dc, &circle, DFC_BUTTON, DFCS_BUTTONRADIO | (greyed ? DFCS_INACTIVE : 0));
  if (fromButton) {
    if (itemState & ODS_SELECTED) DrawFrameControl(dc, &circle, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_INACTIVE);
    if (itemState & ODS_FOCUS) {
      const RECT focus{circle.left - 3, circle.top - 3, circle.right + 2, circle.bottom + 2};
      DrawFocusRect(dc, &focus);
    }
  }
  // The chosen item shows its mark even while the control is disabled.
  UINT state = DFCS_BUTTONRADIO;
  if (n == m_selected) state |= DFCS_CHECKED | (itemDisabled ? DFCS_INACTIVE : 0);
  else if (greyed) state |= DFCS_INACTIVE;
  DrawFrameControl(dc, &circle, DFC_BUTTON, state);
  if (ControlFont()) SelectObject(dc, ControlFont());

  const std::string* label = &item.Text();
  if (fromButton) {
    if (CRadio* button = Button(n)) {
      button->m_rcCircle = circle;
      button->m_rcText = text;
      button->m_rcItem = rect;
      label = &button->m_text;
    }
  }
  const std::u16string wide = FromPage(*label);
  DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &text, DT_SINGLELINE | DT_VCENTER);
}

void CPaxelWRadio::OnEraseBackground(HDC dc) {
  HWND window = ControlWindow();
  std::optional<COLORREF> back = BackFill();
  if (!dc || !window || !back) return;
  RECT client{};
  GetClientRect(window, &client);
  gdi::FillColor(dc, client, *back);
}

HRESULT CPaxelWRadio::OnDraw(HDC dc, const RECT& bounds) {
  HWND window = ControlWindow();
  if (!window && (!m_format || m_format->view().empty())) ParseItems(kSampleFormat, PageCodePage(), m_items);
  if (m_cols == 0) return S_FALSE;
  gdi::FillColor(dc, bounds, BackFill().value_or(RGB(255, 255, 255)));
  std::unique_ptr<CGridLayout> temporary;
  CGridLayout* layout = window ? m_layout.get() : nullptr;
  if (!layout) {
    temporary = std::make_unique<CGridLayout>(static_cast<int>(m_items.size()), m_cols, bounds);
    layout = temporary.get();
  }
  HGDIOBJ oldFont = ControlFont() ? SelectObject(dc, ControlFont()) : nullptr;
  const bool pack = m_autoMargin != VARIANT_FALSE;
  int width = 0;
  for (size_t i = 0; i < m_items.size(); ++i) {
    if (pack) width = MeasureItem(dc, m_items[i]->Text(), width + kItemMargin) - kItemMargin;
    const RECT rect = layout->GetItemRect(static_cast<int>(i), width + kItemMargin, pack);
    DrawItem(dc, rect, static_cast<int>(i + 1), 0, false);
  }
  if (oldFont) SelectObject(dc, oldFont);
  return S_OK;
}

}  // namespace folio::radio
