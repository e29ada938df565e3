#include "menu/menu_bar.h"

#include <algorithm>
#include <cmath>

#include "common/imageset_interfaces.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "gdi/objects.h"
#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/gdi.h"
#include "gdi/ole_picture.h"
#include "gdi/picture.h"
#include "gdi/syscolor.h"
#include "gdi/text.h"
#include "win/cursor.h"
#include "win/input.h"
#include "win/metrics.h"
#include "win/module.h"
#include "win/paint.h"
#include "win/resource.h"

namespace folio::menu {

namespace {

int HalfCheck() { return GetSystemMetrics(SM_CXMENUCHECK) / 2; }

}  // namespace

// ---- CBtnInfo --------------------------------------------------------------------

CBtnInfo::CBtnInfo() : m_clrDisabled(GetSysColor(COLOR_GRAYTEXT)) {}

void CBtnInfo::Reset() {
  m_nRow = -1;
  m_bLeaf = 0;
  m_bEnabled = 1;
  m_clrDisabled = GetSysColor(COLOR_GRAYTEXT);
}

bool DisablingMark(std::u16string_view mark) {
  return !mark.empty() && (mark[0] == u'F' || mark[0] == u'f' || mark[0] == u'0');
}

// ---- CPaxelImgBtn ------------------------------------------------------------------

CPaxelImgBtn::CPaxelImgBtn(CPaxelMenuBar* owner, int index, UINT codePage)
    : m_nIndex(index), m_owner(owner), m_codePage(codePage) {}

CPaxelImgBtn::~CPaxelImgBtn() { FreePicture(); }

void CPaxelImgBtn::FreePicture() {
  if (m_ownsHandle && m_hPicture) {
    if (m_kind == PictureKind::Icon) DestroyIcon(static_cast<HICON>(m_hPicture));
    else DeleteObject(static_cast<HGDIOBJ>(m_hPicture));
  }
  m_picture.Reset();
  m_hPicture = nullptr;
  m_ownsHandle = false;
  m_nPicWidth = m_nPicHeight = 0;
}

void CPaxelImgBtn::SetInfo(const CBtnInfo& info) {
  m_hasText = !info.m_bstrText.view().empty();
  m_text = core::ToNarrow(info.m_bstrText.view(), m_codePage);
  m_nIndex = info.m_nRow;
  m_bEnabled = info.m_bEnabled;
  m_clrDisabled = info.m_clrDisabled;
}

bool CPaxelImgBtn::SetPicture(IPicture* picture, PictureKind kind, int maxHeight) {
  FreePicture();
  if (!picture || kind == PictureKind::None) return false;
  OLE_HANDLE handle = 0;
  picture->get_Handle(&handle);
  if (!handle) return false;
  m_picture = picture;
  m_kind = kind;
  m_hPicture = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(handle));
  if (kind == PictureKind::Bitmap) {
    BITMAP bitmap{};
    GetObjectW(static_cast<HGDIOBJ>(m_hPicture), sizeof bitmap, &bitmap);
    m_nPicWidth = bitmap.bmWidth;
    m_nPicHeight = maxHeight > 0 && maxHeight < bitmap.bmHeight ? maxHeight : bitmap.bmHeight;
  } else {
    m_nPicWidth = GetSystemMetrics(SM_CXSMICON);
    m_nPicHeight = GetSystemMetrics(SM_CYSMICON);
  }
  return true;
}

bool CPaxelImgBtn::LoadResourceImage(UINT id) {
  FreePicture();
  if (id == 0) {
    m_bNoPicture = 1;
    return true;
  }
  HINSTANCE module = win::ThisModule();
  if (m_kind == PictureKind::Icon) {
    const int cx = GetSystemMetrics(SM_CXSMICON), cy = GetSystemMetrics(SM_CYSMICON);
    HANDLE icon = LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, cx, cy, 0);
    if (!icon) return false;
    m_hPicture = icon;
    m_nPicWidth = cx;
    m_nPicHeight = cy;
  } else {
    HANDLE bitmap = LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, 0);
    if (!bitmap) return false;
    BITMAP info{};
    GetObjectW(static_cast<HGDIOBJ>(bitmap), sizeof info, &info);
    m_kind = PictureKind::Bitmap;
    m_hPicture = bitmap;
    m_nPicWidth = info.bmWidth;
    m_nPicHeight = info.bmHeight;
  }
  m_ownsHandle = true;
  return true;
}

void CPaxelImgBtn::MeasureButton(HDC dc, RECT& rect) {
  SIZE extent{};
  const std::u16string text = core::ToWide(m_text, m_codePage);
  if (m_hasText) GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  if (m_nPicWidth && m_nPicHeight) {
    m_ptPicture = {rect.left + 5, rect.top + (rect.bottom - rect.top - m_nPicHeight) / 2};
    m_ptText.x = rect.left + (m_kind == PictureKind::Bitmap ? m_nPicWidth / 4 : m_nPicWidth) + 10;
    m_ptText.y = rect.top;
    rect.right = m_ptText.x + extent.cx + 5;
  } else if (m_hasText) {
    m_ptText = {rect.left + HalfCheck(), rect.top};
    rect.right = m_ptText.x + HalfCheck() + extent.cx;
  } else if (m_bNoPicture) {
    rect.right = rect.left + m_nGap;
  }
  m_rect = rect;
}

int CPaxelImgBtn::Frame() const {
  if (!m_bEnabled) return 3;
  if (m_bPressed) return 1;
  if (m_bHot) return 2;
  return 0;
}

void CPaxelImgBtn::DrawButton(HDC dc) {
  if (m_hasText) {
    const COLORREF old = m_bEnabled ? GetTextColor(dc) : SetTextColor(dc, m_clrDisabled);
    const std::u16string text = core::ToWide(m_text, m_codePage);
    RECT area{m_ptText.x, m_ptText.y, m_rect.right, m_rect.bottom};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, DT_SINGLELINE | DT_VCENTER);
    SetTextColor(dc, old);
  }
  if (m_hPicture && m_nPicWidth && m_nPicHeight) {
    const int frame = Frame();
    if (m_kind == PictureKind::Bitmap) {
      const int frameWidth = m_nPicWidth / 4;
      HDC source = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(source, static_cast<HGDIOBJ>(m_hPicture));
      BitBlt(dc, m_ptPicture.x, m_ptPicture.y, frameWidth, m_nPicHeight, source, frame * frameWidth, 0, SRCCOPY);
      SelectObject(source, old);
      DeleteDC(source);
    } else {
      DrawStateW(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(m_hPicture), 0, m_ptPicture.x, m_ptPicture.y,
                 GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                 DST_ICON | (frame == 3 ? DSS_DISABLED : DSS_NORMAL));
    }
  }
  if (m_hasText && m_bEnabled && (m_bHot || m_bPressed)) {
    RECT edge{m_rect.left, m_rect.top + 2, m_rect.right, m_rect.bottom - 2};
    DrawEdge(dc, &edge, m_bPressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  }
}

bool CPaxelImgBtn::ContainsPoint(POINT at, int adjust) const {
  RECT rect = m_rect;
  if (adjust < 0 && m_owner && !m_owner->m_buttons.empty() && m_owner->m_buttons.back().get() != this)
    rect.right += adjust / 2;
  return PtInRect(&rect, at) != FALSE;
}

// ---- CPaxelMenuBar ------------------------------------------------------------------

void CPaxelMenuBar::SetupButtons(int gap, int flag) {
  m_nGap = gap;
  m_nGapFlag = flag;
  m_buttons.clear();
  for (size_t i = 0; i < m_items.size(); ++i)
    m_buttons.push_back(std::make_unique<CPaxelImgBtn>(this, static_cast<int>(i + 1), m_codePage));
  for (size_t i = 0; i < m_items.size(); ++i) m_buttons[i]->SetInfo(*m_items[i]);
}

bool CPaxelMenuBar::LoadButtonImages(IImageSet* imageSet, int maxHeight) {
  com::ComPtr<IImageSetBuf> pictures;
  if (!imageSet || FAILED(imageSet->QueryInterface(IImageSetBuf::iid, pictures.put_void())) || !pictures) return false;
  for (size_t i = 0; i < m_items.size() && i < m_buttons.size(); ++i) {
    const CBtnInfo& item = *m_items[i];
    if (item.m_bstrImage.view().empty()) continue;
    std::string name = core::ToNarrow(item.m_bstrImage.view(), m_codePage);
    IPicture* raw = nullptr;
    pictures->GetPicture(name.data(), &raw);
    com::ComPtr<IPicture> picture;
    picture.Attach(raw);
    CPaxelImgBtn& button = *m_buttons[i];
    if (picture) {
      SHORT type = 0;
      picture->get_Type(&type);
      const PictureKind kind = type == PICTYPE_BITMAP ? PictureKind::Bitmap
                               : type == PICTYPE_ICON ? PictureKind::Icon
                                                      : PictureKind::None;
      button.SetPicture(picture.get(), kind, maxHeight);
    } else if (core::StrIEqualAscii(name, "SPT")) {
      button.m_nGap = m_nGap;
      button.m_bNoPicture = m_nGapFlag;
      button.LoadResourceImage(0);
    }
  }
  return true;
}

void CPaxelMenuBar::LayoutRow(HWND window, HDC dc, const RECT& rect, int margin, int adjust) {
  m_rcBar = rect;
  m_hWnd = window;
  int x = margin + HalfCheck();
  m_nStartX = x;
  for (size_t i = 0; i < m_buttons.size(); ++i) {
    x += i > 0 ? adjust : static_cast<int>(std::trunc(adjust / 1.3));
    RECT button{x, rect.top, x, rect.bottom};
    m_buttons[i]->MeasureButton(dc, button);
    x = margin + button.right;
  }
  m_nHeight = m_buttons.empty() ? 0 : m_buttons.back()->m_rect.bottom - rect.top;
}

int CPaxelMenuBar::ButtonAt(POINT at, int adjust) const {
  for (size_t i = 0; i < m_buttons.size(); ++i)
    if (m_buttons[i]->ContainsPoint(at, adjust)) return static_cast<int>(i);
  return -1;
}

int CPaxelMenuBar::HitTest(POINT at, int adjust) {
  const int hit = ButtonAt(at, adjust);
  if (hit >= 0) m_nKey = hit;
  return hit;
}

void CPaxelMenuBar::Invalidate(int n) {
  if (m_hWnd && Valid(n)) InvalidateRect(m_hWnd, &m_buttons[static_cast<size_t>(n)]->m_rect, TRUE);
}

void CPaxelMenuBar::SetHot(int n) {
  m_nPressed = n;
  if (!Valid(n)) return;
  for (size_t i = 0; i < m_buttons.size(); ++i) {
    CPaxelImgBtn& button = *m_buttons[i];
    const bool hot = static_cast<int>(i) == n;
    if (button.m_bHot != (hot ? 1 : 0) || (!hot && button.m_bPressed)) Invalidate(static_cast<int>(i));
    button.m_bHot = hot ? 1 : 0;
    if (!hot) button.m_bPressed = 0;
  }
}

void CPaxelMenuBar::ClearStates() {
  for (size_t i = 0; i < m_buttons.size(); ++i) {
    CPaxelImgBtn& button = *m_buttons[i];
    if (button.m_bHot || button.m_bPressed) Invalidate(static_cast<int>(i));
    button.m_bHot = button.m_bPressed = 0;
  }
}

int CPaxelMenuBar::HoverAt(POINT at, int adjust) {
  const int hit = HitTest(at, adjust);
  const int pressed = m_nPressed;
  if (Valid(pressed) && pressed != hit) {
    m_buttons[static_cast<size_t>(pressed)]->m_bHot = 0;
    m_buttons[static_cast<size_t>(pressed)]->m_bPressed = 0;
    Invalidate(pressed);
    if (hit == -1) {
      m_nPressed = -1;
      return -1;
    }
  }
  if (hit == pressed || hit == -1) return -1;
  m_buttons[static_cast<size_t>(hit)]->m_bHot = 1;
  m_nPressed = hit;
  Invalidate(hit);
  return hit;
}

int CPaxelMenuBar::PressAt(POINT at, int adjust) {
  const int hit = HitTest(at, adjust);
  if (Valid(m_nPressed) && m_nPressed != hit) {
    m_buttons[static_cast<size_t>(m_nPressed)]->m_bHot = 0;
    m_buttons[static_cast<size_t>(m_nPressed)]->m_bPressed = 0;
    Invalidate(m_nPressed);
  }
  if (hit == -1) return -1;
  m_buttons[static_cast<size_t>(hit)]->m_bPressed = 1;
  m_nPressed = hit;
  Invalidate(hit);
  return hit;
}

int CPaxelMenuBar::ReleaseAt(POINT at, int adjust) {
  const int hit = HitTest(at, adjust);
  if (hit == -1) return -1;
  m_buttons[static_cast<size_t>(hit)]->m_bPressed = 0;
  Invalidate(hit);
  return hit;
}

void CPaxelMenuBar::KeyStep(const MSG& msg) {
  if (m_buttons.empty()) return;
  const int count = static_cast<int>(m_buttons.size());
  m_nKey = std::clamp(m_nKey, 0, count - 1);
  CPaxelImgBtn& old = *m_buttons[static_cast<size_t>(m_nKey)];
  old.m_bHot = old.m_bPressed = 0;
  Invalidate(m_nKey);
  m_nPressed = m_nKey;
  if (msg.wParam == VK_LEFT) m_nKey = std::max(m_nKey - 1, 0);
  else if (msg.wParam == VK_RIGHT) m_nKey = std::min(m_nKey + 1, count - 1);
  CPaxelImgBtn& now = *m_buttons[static_cast<size_t>(m_nKey)];
  now.m_bHot = 1;
  if (msg.wParam == VK_DOWN) now.m_bPressed = 1;
  Invalidate(m_nKey);
}

void CPaxelMenuBar::ShowOpen(int n) {
  SetHot(n);
  if (!Valid(n)) return;
  m_buttons[static_cast<size_t>(n)]->m_bPressed = 1;
  m_nKey = n;
  Invalidate(n);
}

void CPaxelMenuBar::DrawBar(HDC dc) {
  if (m_nEdge == BDR_RAISEDINNER) {
    RECT grip{m_rcBar.left + 2, m_rcBar.top + 2, m_rcBar.left + 5, m_rcBar.bottom - 2};
    DrawEdge(dc, &grip, BDR_RAISEDINNER, BF_RECT);
  }
  if (m_nEdge != 0) {
    RECT bar = m_rcBar;
    DrawEdge(dc, &bar, m_nEdge, BF_RECT);
  }
  for (auto& button : m_buttons) button->DrawButton(dc);
}

}  // namespace folio::menu
