// What the tree paints over the tree window's own painting: each node's
// text in its row's colours and font, the link-like hover (blue text with an
// underline) under the mouse, the page's selection colours, and the cursor a
// row names.
#include <algorithm>
#include <cstring>

#include "common/colors.h"
#include "core/wtext.h"
#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/fill_color.h"
#include "gdi/gdi.h"
#include "gdi/objects.h"
#include "gdi/ole_color.h"
#include "gdi/text.h"
#include "win/cursor.h"
#include "win/input.h"
#include "win/paint.h"
#include "win/position.h"
#include "win/send.h"
#include "win/window.h"
#include "wtree.h"

namespace folio::tree {

namespace {

HTREEITEM Next(HWND tree, UINT how, HTREEITEM from) {
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(from)));
}

bool TextRect(HWND tree, HTREEITEM node, RECT& rect) {
  std::memcpy(&rect, &node, sizeof node);
  return SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect)) != 0;
}

// Along one row of pixels, every pixel not of the text's colour takes the
// line's: the underline runs under the text without crossing its strokes.
void UnderlineRow(HDC dc, int x, int y, int width, COLORREF skip, COLORREF line) {
  for (int i = 0; i < width; ++i)
    if (GetPixel(dc, x + i, y) != skip) SetPixelV(dc, x + i, y, line);
}

SIZE Measure(HDC dc, HFONT font, const std::u16string& text) {
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  return size;
}

constexpr COLORREF kHoverText = 0xFF0000, kHoverLine = 0xFE0000;

}  // namespace

// Colours of the page are masked to 24 bits; a text that does not parse is
// no colour at all, so the default of its place applies.
COLORREF CPaxelWTree::PageColor(const core::Bstr& text) {
  if (text.view().empty()) return common::kNoColor;
  const COLORREF parsed = common::ParseColor(text.get(), 1);
  return parsed == static_cast<COLORREF>(-1) ? common::kNoColor : (parsed & 0xFFFFFF);
}

COLORREF CPaxelWTree::Rgb(OLE_COLOR color) {
  COLORREF rgb = 0;
  return SUCCEEDED(OleTranslateColor(color, nullptr, &rgb)) ? rgb : 0;
}

bool CPaxelWTree::HasCustomDraw() const {
  return !m_bstrItemEnable.view().empty() || !m_bstrItemForeColor.view().empty() ||
         !m_bstrItemBackColor.view().empty() || !m_bstrItemFontItalic.view().empty() ||
         !m_bstrItemFontFace.view().empty() || m_bSelectColorMode == VARIANT_TRUE;
}

HRESULT CPaxelWTree::SetSelectColor(core::Bstr& text, COLORREF& color, BSTR newVal) {
  const std::u16string_view now = newVal ? core::BstrView(newVal) : std::u16string_view();
  if (core::WcsIEqualAscii(text.view(), now)) return S_OK;
  text = core::Bstr(now);
  color = PageColor(text);
  if (m_hTree && m_bSelectColorMode == VARIANT_TRUE) Repaint();
  return S_OK;
}

void CPaxelWTree::DrawVisibleItems(HDC dc) {
  const POINT at = CursorInTree();
  HTREEITEM hot = HitItemText(at);
  const int shown = static_cast<int>(SendMessageW(m_hTree, TVM_GETVISIBLECOUNT, 0, 0)) + 1;
  HTREEITEM node = Next(m_hTree, TVGN_FIRSTVISIBLE, nullptr);
  for (int i = 0; node && i < shown; ++i, node = Next(m_hTree, TVGN_NEXTVISIBLE, node))
    DrawItemText(node, node == hot, dc);
}

POINT CPaxelWTree::CursorInTree() const {
  POINT at{};
  GetCursorPos(&at);
  ScreenToClient(m_hTree, &at);
  return at;
}

void CPaxelWTree::DrawItemText(HTREEITEM node, bool hot, HDC given) {
  const TREE_ITEM_DATA* record = Record(node);
  RECT r{};
  if (!m_hTree || !record || !TextRect(m_hTree, node, r)) return;
  const bool enabled = m_bstrItemEnable.view().empty() || record->bEnable != 0;
  HDC dc = given ? given : GetDC(m_hTree);
  if (!dc) return;
  const int saved = SaveDC(dc);

  // Font A: the tree's, bold for a bold row; font B: A with the row's face
  // and italics. The underline sits u pixels above the text's bottom.
  auto treeFont = reinterpret_cast<HFONT>(SendMessageW(m_hTree, WM_GETFONT, 0, 0));
  LOGFONTW lf{};
  // A tree window without a font of its own paints in the DC's.
  if (!treeFont) treeFont = static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT));
  GetObjectW(treeFont, sizeof lf, &lf);
  if (record->bBold) lf.lfWeight = FW_BOLD;
  HFONT fontA = CreateFontIndirectW(&lf);
  const std::u16string text = FromPage(record->szText);
  const SIZE sizeA = Measure(dc, fontA, text);
  const std::u16string face(record->bstrFontFace.view());
  if (!face.empty()) {
    const size_t n = std::min<size_t>(face.size(), LF_FACESIZE - 1);
    std::copy_n(face.data(), n, lf.lfFaceName);
    lf.lfFaceName[n] = 0;
  }
  if (record->bItalic) lf.lfItalic = TRUE;
  HFONT fontB = CreateFontIndirectW(&lf);
  SIZE sizeB = Measure(dc, fontB, text);
  int u = sizeA.cy - sizeB.cy + 3;
  HFONT textFont = fontB;
  const int height = r.bottom - r.top;
  // A face taller than the row would be cut: the tree's own font instead.
  if (sizeB.cy >= height) {
    textFont = treeFont ? treeFont : fontA;
    sizeB = sizeA;
    u = 3;
  }
  if (height < sizeB.cy + 3) u = 2;
  const int lineY = r.bottom - u, lineX = r.left + 2;
  SelectObject(dc, textFont);

  const UINT state = static_cast<UINT>(SendMessageW(m_hTree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(node),
                                                    TVIS_SELECTED | TVIS_DROPHILITED));
  const bool focused = GetFocus() == m_hTree;
  const bool picture = m_hBackBitmap != nullptr;
  if (!(state & (TVIS_SELECTED | TVIS_DROPHILITED))) {
    const COLORREF back = Rgb(m_clrBack);
    if (!picture) gdi::FillColor(dc, r, back);
    const COLORREF textBack = m_bstrItemBackColor.view().empty() ? back : Rgb(record->clrBack);
    COLORREF textColor = Rgb(record->clrFore), lineColor = textBack == 0xFFFFFF ? 0xFFFFFE : textBack + 1;
    if (enabled && hot) {
      textColor = kHoverText;
      lineColor = kHoverLine;
    }
    SetTextColor(dc, textColor);
    if (!picture || !m_bstrItemBackColor.view().empty()) {
      SetBkMode(dc, OPAQUE);
      SetBkColor(dc, textBack);
      TextOutW(dc, r.left + 2, r.top + 1, text.c_str(), static_cast<int>(text.size()));
      UnderlineRow(dc, lineX, lineY, sizeB.cx, textColor, lineColor);
    } else {
      SetBkMode(dc, TRANSPARENT);
      TextOutW(dc, r.left + 2, r.top + 1, text.c_str(), static_cast<int>(text.size()));
      if (enabled && hot)
        UnderlineRow(dc, lineX, lineY, sizeB.cx, textColor, lineColor);
      else if (!given)
        // Outside a paint the picture behind a node that loses its hover
        // comes back by a repaint; a paint composes it afresh.
        InvalidateRect(m_hTree, &r, FALSE);
    }
  } else if (m_bSelectColorMode == VARIANT_TRUE) {
    HTREEITEM drop = Next(m_hTree, TVGN_DROPHILITE, nullptr);
    RECT dropRect{}, client{};
    GetClientRect(m_hTree, &client);
    const bool dropShown = drop && TextRect(m_hTree, drop, dropRect) && dropRect.bottom > 0 &&
                           dropRect.top < client.bottom;
    if (!((state & TVIS_SELECTED) && dropShown))
      DrawSelectedItemText(hot, dc, r, enabled, text, sizeB.cx, u, focused);
  } else {
    struct Pair {
      COLORREF skip, line;
    };
    const Pair pair = enabled && hot ? (focused ? Pair{0xFFFFFF, 0xFEFFFF} : Pair{0x000000, 0x010000})
                                     : (focused ? Pair{0xFFFFFF, 0x6A240A} : Pair{0x000000, 0xC8D0D4});
    UnderlineRow(dc, lineX, lineY, sizeA.cx, pair.skip, pair.line);
  }

  RestoreDC(dc, saved);
  DeleteObject(fontA);
  DeleteObject(fontB);
  if (!given) ReleaseDC(m_hTree, dc);
}

void CPaxelWTree::DrawSelectedItemText(bool hot, HDC dc, const RECT& r, bool enabled, const std::u16string& text,
                                       int width, int u, bool focused) {
  if (m_bSelectColorMode != VARIANT_TRUE) return;
  auto either = [](COLORREF given, COLORREF fallback) { return given == common::kNoColor ? fallback : given; };
  auto complement = [](COLORREF given, COLORREF fallback) {
    return given == common::kNoColor ? fallback : (~given & 0xFFFFFF);
  };
  COLORREF back, fore, line;
  if (focused) {
    back = either(m_clrSelectBack, 0xC56A31);
    fore = either(m_clrSelectFore, 0xFFFFFF);
    line = enabled && hot ? either(m_clrSelectFore, 0x010000) : complement(m_clrSelectFore, 0xFEFFFF);
  } else {
    back = either(m_clrNFSelectBack, 0xD8E9EC);
    fore = either(m_clrNFSelectFore, 0x000000);
    line = !enabled || hot ? either(m_clrNFSelectFore, 0x6A240A) : complement(m_clrNFSelectFore, 0xC8D0D4);
  }
  gdi::FillColor(dc, r, back);
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, fore);
  TextOutW(dc, r.left + 2, r.top + (r.bottom - r.top - extent.cy) / 2, text.c_str(), static_cast<int>(text.size()));
  UnderlineRow(dc, r.left + 2, r.bottom - u, width, fore, line);
}

// ---- Mouse and cursor -----------------------------------------------------------

void CPaxelWTree::OnTreeMouseMove(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  if (!m_bTrackingLeave) {
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd, 0};
    TrackMouseEvent(&track);
    m_bTrackingLeave = true;
  }
  if (!HasCustomDraw()) {
    CallWindowProcW(m_treeProc, hwnd, WM_MOUSEMOVE, wParam, lParam);
    return;
  }
  CallTreeUntracked(hwnd, WM_MOUSEMOVE, wParam, lParam);
  HTREEITEM hot = HitItemText({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
  if (hot == m_hHotItem) return;
  if (m_hHotItem) DrawItemText(m_hHotItem, false, nullptr);
  if (hot) DrawItemText(hot, true, nullptr);
  m_hHotItem = hot;
}

// The tree window's own handling without its hot tracking, whose underline
// would fight the hover drawn here.
LRESULT CPaxelWTree::CallTreeUntracked(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
  SetWindowLongPtrW(hwnd, GWL_STYLE, static_cast<LONG_PTR>(style & ~TVS_TRACKSELECT));
  const LRESULT result = CallWindowProcW(m_treeProc, hwnd, message, wParam, lParam);
  SetWindowLongPtrW(hwnd, GWL_STYLE, static_cast<LONG_PTR>(style));
  return result;
}

// The rows moved under a mouse that stayed: the hover is the node now under
// it, as the repaint the scroll asks for draws it.
LRESULT CPaxelWTree::OnTreeScroll(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = CallTreeUntracked(hwnd, message, wParam, lParam);
  m_hHotItem = HitItemText(CursorInTree());
  return result;
}

void CPaxelWTree::OnTreeMouseLeave() {
  if (HasCustomDraw() && m_hHotItem) {
    DrawItemText(m_hHotItem, false, nullptr);
    m_hHotItem = nullptr;
  }
  m_bTrackingLeave = false;
}

bool CPaxelWTree::OnTreeSetCursor() {
  HTREEITEM node = HitItemText(CursorInTree());
  if (!node) return false;
  LPCWSTR shape = IDC_HAND;
  const TREE_ITEM_DATA* record = Record(node);
  if (!m_bstrItemCursor.view().empty() && record) {
    const std::u16string name = FromPage(ToPage(record->bstrCursor.view()));
    static const struct {
      const char16_t* name;
      LPCWSTR id;
    } kCursors[] = {{u"arrow", IDC_ARROW}, {u"cross", IDC_CROSS}, {u"ibeam", IDC_IBEAM},        {u"no", IDC_NO},
                    {u"help", IDC_HELP},   {u"wait", IDC_WAIT},   {u"starting", IDC_APPSTARTING}};
    for (const auto& entry : kCursors)
      if (core::WcsIEqualAscii(name, entry.name)) shape = entry.id;
  }
  HCURSOR cursor = LoadCursorW(nullptr, shape);
  if (!cursor) return false;
  SetCursor(cursor);
  return true;
}

}  // namespace folio::tree
