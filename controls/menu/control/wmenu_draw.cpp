// The menu bar's drawing: the row of buttons on the menu's background (the
// page's colours with InheritColor), a sample at design time, and the
// owner-drawn items of its popups.
#include "common/imageset_interfaces.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "gdi/draw.h"
#include "gdi/fill_color.h"
#include "gdi/gdi.h"
#include "gdi/ole_color.h"
#include "gdi/ole_picture.h"
#include "gdi/picture.h"
#include "gdi/syscolor.h"
#include "gdi/text.h"
#include "menu/menu_messages.h"
#include "win/metrics.h"
#include "win/paint.h"
#include "win/position.h"
#include "wmenu.h"

namespace folio::menu {

namespace {

bool IsSeparator(const CBtnInfo& item) { return core::WcsIEqualAscii(item.m_bstrText.view(), u"SPT"); }

// A rectangle of one colour: the background colour set and an empty
// opaque text over it.
void FillSolidRect(HDC dc, int x, int y, int width, int height, COLORREF color) {
  SetBkColor(dc, color);
  const RECT rect{x, y, x + width, y + height};
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
}

}  // namespace

void CPaxelWMenu::TakeMenuColors() {
  m_menuBack = GetSysColor(COLOR_MENU);
  m_menuText = GetSysColor(COLOR_MENUTEXT);
  if (m_inheritColor == VARIANT_FALSE) return;
  OLE_COLOR ambient = 0;
  COLORREF color = 0;
  if (SUCCEEDED(GetAmbientBackColor(&ambient)) && SUCCEEDED(OleTranslateColor(ambient, nullptr, &color))) m_menuBack = color;
  if (SUCCEEDED(GetAmbientForeColor(&ambient)) && SUCCEEDED(OleTranslateColor(ambient, nullptr, &color))) m_menuText = color;
}

bool CPaxelWMenu::UserMode() {
  BOOL user = FALSE;
  return SUCCEEDED(GetAmbientUserMode(&user)) && user;
}

void CPaxelWMenu::DrawDesignSample(HDC dc, const RECT& rect) {
  RECT edge = rect;
  DrawEdge(dc, &edge, BDR_RAISEDINNER, BF_RECT);
  RECT grip{rect.left + 2, rect.top + 2, rect.left + 5, rect.bottom - 2};
  DrawEdge(dc, &grip, BDR_RAISEDINNER, BF_RECT);
  RECT box{rect.left + 8, rect.top + 6, rect.left + 108, rect.bottom - 4};
  DrawEdge(dc, &box, BDR_RAISEDINNER, BF_RECT);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  TextOutW(dc, rect.left + 28, rect.top + 6, u"Menu1", 5);
  TextOutW(dc, rect.left + 138, rect.top + 6, u"Menu2", 5);
  SetBkMode(dc, oldMode);
}

HRESULT CPaxelWMenu::OnDraw(HDC dc, const RECT& bounds) {
  TakeMenuColors();
  const int saved = SaveDC(dc);
  gdi::FillColor(dc, bounds, m_menuBack);
  SetTextColor(dc, m_menuText);
  SetBkMode(dc, TRANSPARENT);
  if (ControlFont()) SelectObject(dc, ControlFont());
  if (UserMode()) {
    m_bar.LayoutRow(ControlWindow(), dc, bounds, m_margin, m_imgMarginAdjust);
    m_bar.DrawBar(dc);
  } else {
    DrawDesignSample(dc, bounds);
  }
  RestoreDC(dc, saved);
  return S_OK;
}

// ---- Popup items ------------------------------------------------------------------

void CPaxelWMenu::MeasureMenuItem(MEASUREITEMSTRUCT& mis) {
  const auto* item = reinterpret_cast<const CBtnInfo*>(mis.itemData);
  if (!item) return;
  if (IsSeparator(*item)) {
    mis.itemWidth = 0;
    mis.itemHeight = 10;
    return;
  }
  HWND window = ControlWindow();
  HDC dc = GetDC(window);
  HGDIOBJ old = dc && ControlFont() ? SelectObject(dc, ControlFont()) : nullptr;
  const std::u16string text(item->m_bstrText.view());
  SIZE extent{};
  if (dc) GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  if (old) SelectObject(dc, old);
  if (dc) ReleaseDC(window, dc);
  mis.itemWidth = static_cast<UINT>(extent.cx + 2 * GetSystemMetrics(SM_CXSMICON));
  mis.itemHeight = static_cast<UINT>(extent.cy + 4);
}

void CPaxelWMenu::DrawMenuItem(const DRAWITEMSTRUCT& dis) {
  const auto* item = reinterpret_cast<const CBtnInfo*>(dis.itemData);
  HDC dc = dis.hDC;
  if (!item || !dc) return;
  const RECT& rect = dis.rcItem;
  const COLORREF oldText = GetTextColor(dc), oldBack = GetBkColor(dc);
  const bool selected = dis.itemState & ODS_SELECTED;
  const bool grayed = dis.itemState & ODS_GRAYED;
  COLORREF text = m_menuText, back = m_menuBack;
  if (selected) {
    text = m_highLightColor;
    back = m_highLightBackColor;
  } else if (grayed) {
    text = GetSysColor(COLOR_GRAYTEXT);
  }
  if (!item->m_bEnabled) {
    text = item->m_clrDisabled;
    back = m_menuBack;
  }
  if (IsSeparator(*item)) {
    FillSolidRect(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, m_menuBack);
    // An etched line: shadow above and at the left, highlight below and at
    // the right.
    const int x = rect.left, y = rect.top + 3, w = rect.right - rect.left, h = 2;
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
    FillSolidRect(dc, x, y, w - 1, 1, shadow);
    FillSolidRect(dc, x, y, 1, h - 1, shadow);
    FillSolidRect(dc, x + w, y, -1, h, light);
    FillSolidRect(dc, x, y + h, w, -1, light);
  } else {
    const int saved = SaveDC(dc);
    if (ControlFont()) SelectObject(dc, ControlFont());
    SetTextColor(dc, text);
    SetBkColor(dc, back);
    const std::u16string caption =
        core::ToWide(core::ToNarrow(item->m_bstrText.view(), PageCodePage()), PageCodePage());
    const int x = rect.left + m_leftMargin + GetSystemMetrics(SM_CXSMICON);
    ExtTextOutW(dc, x, rect.top + 2, ETO_OPAQUE, &rect, caption.c_str(), static_cast<UINT>(caption.size()), nullptr);
    RestoreDC(dc, saved);
    com::ComPtr<IImageSetBuf> pictures;
    if (m_imageSet) m_imageSet->QueryInterface(IImageSetBuf::iid, pictures.put_void());
    if (!pictures) {
      if (!m_imgDataID.view().empty()) SetError(kErrNotFound, u"property:ImgDataID");
    } else if (!item->m_bstrImage.view().empty()) {
      std::string name = core::ToNarrow(item->m_bstrImage.view(), PageCodePage());
      IPicture* raw = nullptr;
      pictures->GetPicture(name.data(), &raw);
      com::ComPtr<IPicture> picture;
      picture.Attach(raw);
      SHORT type = 0;
      OLE_HANDLE handle = 0;
      if (picture) {
        picture->get_Type(&type);
        picture->get_Handle(&handle);
      }
      const bool off = grayed || !item->m_bEnabled;
      if (handle && type == PICTYPE_ICON) {
        const auto icon = reinterpret_cast<HICON>(static_cast<uintptr_t>(handle));
        if (off) DrawStateW(dc, GetSysColorBrush(COLOR_BTNFACE), nullptr, reinterpret_cast<LPARAM>(icon), 0, rect.left,
                            rect.top, 0, 0, DST_ICON | DSS_DISABLED);
        else if (!selected) DrawIconEx(dc, rect.left, rect.top, icon, 0, 0, 0, nullptr, DI_NORMAL);
      } else if (handle && type == PICTYPE_BITMAP) {
        const auto bitmap = reinterpret_cast<HBITMAP>(static_cast<uintptr_t>(handle));
        BITMAP info{};
        GetObjectW(bitmap, sizeof info, &info);
        const int frameWidth = info.bmWidth / 4;
        const int frame = off ? 3 : selected ? 2 : 0;
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(source, bitmap);
        BitBlt(dc, rect.left, rect.top, frameWidth, info.bmHeight, source, frame * frameWidth, 0, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
      }
    }
  }
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBack);
}

}  // namespace folio::menu
