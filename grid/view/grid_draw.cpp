// The painters' shared primitives. Every GDI object made here is deleted,
// and every object selected deselected, before the primitive returns.
#include "grid/view/grid_draw.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/display_mask.h"
#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/fill_color.h"
#include "gdi/objects.h"
#include "gdi/text.h"
#include "grid/text_split.h"

namespace folio::grid::draw {

bool IsNoColor(COLORREF color) { return color == static_cast<COLORREF>(-1) || color == 0xFF000000; }

void CellText(HDC dc, const RECT& rect, const char16_t* text, int align, COLORREF back, COLORREF fore,
              const CGridColumn* column, HFONT font, const CellTextRules& rules) {
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  UINT flags = DT_VCENTER | DT_NOPREFIX;
  if (align == 2) flags |= DT_CENTER;
  else if (align == 3) flags |= DT_RIGHT;
  const bool setBack = !IsNoColor(back), setFore = !IsNoColor(fore);
  const COLORREF oldBack = setBack ? SetBkColor(dc, back) : 0;
  const COLORREF oldFore = setFore ? SetTextColor(dc, fore) : 0;
  if (setBack) gdi::FillColor(dc, rect, back);
  RECT inner = rect;
  inner.left += column ? column->leftmargin : 3;
  inner.right -= column ? column->rightmargin : 3;
  if (text && *text) {
    std::u16string shown(text);
    if (!rules.viewCRLF) std::erase_if(shown, [](char16_t c) { return c == u'\r' || c == u'\n'; });
    if (column && !column->displayformat.empty()) {
      // Separators of the number are dropped before the mask lays it out
      // again: all of them for whole numbers, the grouping ones for
      // decimals (a "," right after the point stays).
      if (column->datatype == 2 || column->datatype == 9) {
        std::erase_if(shown, [](char16_t c) { return c == u',' || c == u'.'; });
      } else if (column->datatype == 3) {
        std::u16string kept;
        for (size_t i = 0; i < shown.size(); ++i)
          if (shown[i] != u',' || (i > 0 && shown[i - 1] == u'.')) kept += shown[i];
        shown = std::move(kept);
      }
      shown = std::u16string(common::ApplyDisplayMask(column->displayformat.c_str(), shown.c_str()).view());
    }
    if (column && column->multiline == 1) {
      UINT wrap = 0;
      if (column->textflags & kWrapWord) wrap = DT_WORDBREAK;
      else if (column->textflags & kWrapWordEx) wrap = DT_WORDBREAK | DT_NOFULLWIDTHCHARBREAK;
      RECT measure = inner;
      DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &measure, flags | wrap | DT_CALCRECT);
      const int textHeight = measure.bottom - measure.top;
      const int height = inner.bottom - inner.top;
      inner.top += rules.rowHeight < textHeight ? 1 : (height - textHeight) / 2;
      flags |= wrap;
    } else {
      flags |= DT_SINGLELINE;
    }
    DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &inner, flags);
  }
  if (setFore) SetTextColor(dc, oldFore);
  if (setBack) SetBkColor(dc, oldBack);
  if (font) SelectObject(dc, oldFont);
}

void MultiLineText(HDC dc, const RECT& rect, std::u16string_view text, int align, COLORREF back, COLORREF fore,
                   HFONT font, int valign, int lineHeight, int lineSpace) {
  const char16_t separator = HeaderLineSeparator(text);
  std::vector<std::u16string_view> lines;
  for (size_t start = 0;;) {
    size_t end = text.find(separator, start);
    std::u16string_view line = text.substr(start, end == std::u16string_view::npos ? text.size() - start : end - start);
    while (!line.empty() && (line.front() == u' ' || line.front() == u'\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == u' ' || line.back() == u'\t')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::u16string_view::npos) break;
    start = end + 1;
  }
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  const COLORREF oldBack = IsNoColor(back) ? 0 : SetBkColor(dc, back);
  const COLORREF oldText = IsNoColor(fore) ? 0 : SetTextColor(dc, fore);
  if (!IsNoColor(back)) gdi::FillColor(dc, rect, back);
  const int block = static_cast<int>(lines.size()) * lineHeight;
  int top = rect.top + std::max(0, (static_cast<int>(rect.bottom - rect.top) - block) / 2);
  if (valign == 1) top = rect.top + 3;
  else if (valign == 3) top = rect.bottom - block - 3;
  UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  if (align == 2) flags |= DT_CENTER;
  else if (align == 3) flags |= DT_RIGHT;
  for (std::u16string_view line : lines) {
    if (top > rect.bottom) break;
    RECT band{rect.left + 3, top, rect.right - 3, std::min<LONG>(top + lineHeight, rect.bottom)};
    if (!line.empty()) {
      DrawTextW(dc, line.data(), static_cast<int>(line.size()), &band, flags);
      top += lineHeight + lineSpace;
    } else {
      top += lineHeight;
    }
  }
  if (!IsNoColor(fore)) SetTextColor(dc, oldText);
  if (!IsNoColor(back)) SetBkColor(dc, oldBack);
  if (font) SelectObject(dc, oldFont);
}

void HeaderEdge(HDC dc, RECT r, const HeaderEdgeStyle& style) {
  switch (style.headBorder) {
    case 0: DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT); break;
    case 1: DrawEdge(dc, &r, BDR_SUNKENINNER, BF_RECT); break;
    case 2: DrawEdge(dc, &r, EDGE_RAISED, BF_RECT); break;
    case 3: DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT); break;
    case 4: {
      const COLORREF line = style.headLineColor;
      if (line == static_cast<COLORREF>(-1)) {
        DrawEdge(dc, &r, BDR_RAISEDINNER, BF_BOTTOM | BF_RIGHT);
      } else if (line != 0xFF000000) {
        HPEN pen = CreatePen(PS_SOLID, 1, line);
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, r.left, r.bottom - 1, nullptr);
        LineTo(dc, r.right - 1, r.bottom - 1);
        LineTo(dc, r.right - 1, r.top - 1);
        if (style.borderStyle == 0 && style.headLeftTopLine && r.left == 0) {
          MoveToEx(dc, 0, r.bottom, nullptr);
          LineTo(dc, 0, r.top - 1);
        }
        SelectObject(dc, old);
        DeleteObject(pen);
      }
      break;
    }
    default: break;
  }
}

FontScope::FontScope(HDC dc, HFONT font, int& height, int& width) : m_dc(dc) {
  if (font) m_old = SelectObject(dc, font);
  SIZE size{};
  if (GetTextExtentPoint32W(dc, u"0", 1, &size) && size.cy > 0) {
    height = size.cy;
    width = size.cx;
  }
}

FontScope::~FontScope() {
  if (m_old) SelectObject(m_dc, m_old);
}

SIZE HimetricToPixels(LONG x, LONG y, HDC dc) {
  return SIZE{MulDiv(x, GetDeviceCaps(dc, LOGPIXELSX), 2540), MulDiv(y, GetDeviceCaps(dc, LOGPIXELSY), 2540)};
}

HFONT StyleFont(HFONT font, int style) {
  LOGFONTW lf{};
  if (!font || !GetObjectW(font, sizeof lf, &lf)) return nullptr;
  lf.lfItalic = style == 2 || style == 4 || style == 5 || style == 7;
  lf.lfUnderline = style == 3 || style == 5 || style == 6 || style == 7;
  lf.lfWeight = style == 1 || style == 4 || style == 6 || style == 7 ? 700 : 400;
  return CreateFontIndirectW(&lf);
}

SIZE PicturePixels(HDC dc, IPicture* picture) {
  OLE_XSIZE_HIMETRIC width = 0;
  OLE_YSIZE_HIMETRIC height = 0;
  picture->get_Width(&width);
  picture->get_Height(&height);
  return HimetricToPixels(width, height, dc);
}

HRESULT DrawPicture(HDC dc, IPicture* picture, const RECT& rect, int fit, int alignCode) {
  OLE_XSIZE_HIMETRIC hmWidth = 0;
  OLE_YSIZE_HIMETRIC hmHeight = 0;
  picture->get_Width(&hmWidth);
  picture->get_Height(&hmHeight);
  const SIZE size = PicturePixels(dc, picture);
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (fit == 1) {
    return picture->Render(dc, rect.left, rect.top, width, height, 0, hmHeight, hmWidth, -hmHeight, nullptr);
  }
  if (size.cx > width || size.cy > height) {
    if (fit == 0)
      return picture->Render(dc, rect.left, rect.top, width, height, 0, hmHeight, hmWidth, -hmHeight, nullptr);
    // Original: the top-left part at its own scale, clipped to the rectangle.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
    const HRESULT hr =
        picture->Render(dc, rect.left, rect.top, size.cx, size.cy, 0, hmHeight, hmWidth, -hmHeight, nullptr);
    RestoreDC(dc, saved);
    return hr;
  }
  int x = rect.left, y = rect.top;
  switch (alignCode) {
    case 3:
      x += (width - size.cx) / 2;
      y += (height - size.cy) / 2;
      break;
    case 2: y += height - size.cy; break;
    case 4: x += width - size.cx; break;
    case 6:
      x += width - size.cx;
      y += height - size.cy;
      break;
    default: break;
  }
  return picture->Render(dc, x, y, size.cx, size.cy, 0, hmHeight, hmWidth, -hmHeight, nullptr);
}

void MaskedBitmap(HDC dc, HBITMAP image, HBITMAP mask, int x, int y, int cx, int cy) {
  HDC memory = CreateCompatibleDC(dc);
  if (!memory) return;
  HGDIOBJ old = nullptr;
  if (mask) {
    old = SelectObject(memory, mask);
    BitBlt(dc, x, y, cx, cy, memory, 0, 0, SRCAND);
    SelectObject(memory, image);
    BitBlt(dc, x, y, cx, cy, memory, 0, 0, SRCPAINT);
  } else {
    old = SelectObject(memory, image);
    BitBlt(dc, x, y, cx, cy, memory, 0, 0, SRCCOPY);
  }
  SelectObject(memory, old);
  DeleteDC(memory);
}

void CenteredBitmap(HDC dc, HBITMAP image, HBITMAP mask, SIZE size, const RECT& rect) {
  const int x = rect.left + (rect.right - rect.left - size.cx) / 2;
  const int y = rect.top + (rect.bottom - rect.top - size.cy) / 2;
  MaskedBitmap(dc, image, mask, x, y, size.cx, size.cy);
}

}  // namespace folio::grid::draw
