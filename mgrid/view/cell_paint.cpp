// How one cell is drawn from its style: background, picture and border,
// a line (or lines) of text with the sort mark, the header's check box.
#include <algorithm>
#include <climits>
#include <string>

#include "core/codepage.h"
#include "core/variant.h"
#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/fill_color.h"
#include "gdi/objects.h"
#include "gdi/text.h"
#include "mgrid/layout/column.h"
#include "mgrid/layout/layout_rewrite.h"
#include "mgrid/view/cell_paint.h"
#include "common/text_array.h"
#include "win/metrics.h"
#include "win/send.h"

namespace folio::mgrid {

namespace {

constexpr COLORREF kKeyGreen = 0x00FF00;

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// Horizontal place of `width` pixels in [left, right) by the align bits;
// left without a horizontal bit.
int PlaceX(int align, int left, int right, int width) {
  if (align & 1) return left;
  if (align & 2) return left + (right - left - width) / 2;
  if (align & 4) return right - width;
  return left;
}

// Vertical place; top without a vertical bit.
int PlaceY(int align, int top, int bottom, int height) {
  if (align & 8) return top;
  if (align & 16) return top + (bottom - top - height) / 2;
  if (align & 32) return bottom - height;
  return top;
}

// The text with its font selected, restored when it goes.
class CellFont {
 public:
  CellFont(HDC dc, const CCellStyle& style, UINT codePage) : m_dc(dc) {
    const LOGFONTA logfont = style.GetEffectiveFont(codePage);
    m_font = CreateFontIndirectA(&logfont);
    m_old = SelectObject(dc, m_font);
  }
  ~CellFont() {
    SelectObject(m_dc, m_old);
    DeleteObject(m_font);
  }
  CellFont(const CellFont&) = delete;
  CellFont& operator=(const CellFont&) = delete;

 private:
  HDC m_dc;
  HFONT m_font;
  HGDIOBJ m_old;
};

SIZE Extent(HDC dc, const std::string& text) {
  SIZE size{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size;
}

void DrawAnsi(HDC dc, int x, int y, const RECT& clip, const std::string& text, COLORREF color) {
  if (clip.right <= clip.left || clip.bottom <= clip.top) return;
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColor = SetTextColor(dc, PaintColor(color));
  ExtTextOutA(dc, x, y, ETO_CLIPPED, &clip, text.c_str(), static_cast<UINT>(text.size()), nullptr);
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
}

// The sort mark right of the text: pulls the text's clip in when the mark
// needs the room.
void PlaceSortMark(const CCellStyle& style, HDC dc, const RECT& cell, int textRight, RECT& textRect) {
  if (style.sortmark == 0) return;
  const SIZE mark = PictureSize(style.sortimage[0]);
  int x = textRight + 10;
  int width = mark.cx;
  if (x + width > cell.right - 2) {
    x = cell.right - width - 2;
    textRect.right = cell.right - width - 4;
  }
  if (x < cell.left + 2) {
    x = cell.left + 2;
    width = Width(cell) - 4;
  }
  const int y = cell.top + (Height(cell) - mark.cy) / 2;
  if (y > cell.top) style.DrawSortMark(dc, x, y, width, mark.cy);
}

bool NothingToDraw(const RECT& rect, int clipLeft) {
  return clipLeft >= rect.right || Height(rect) <= 0 || Width(rect) <= 0;
}

RECT MarginRect(const CCellStyle& style, const RECT& rect) {
  return {rect.left + style.leftmargin, rect.top + style.topmargin, rect.right - style.rightmargin,
          rect.bottom - style.bottommargin};
}

}  // namespace

void SendEvaluationRow(HWND window, long row) {
  if (window) SendMessageW(window, kMsgEvaluationRow, static_cast<WPARAM>(row), 0);
}

SIZE PictureSize(HBITMAP picture) {
  BITMAP info{};
  if (!picture || !GetObjectW(picture, sizeof info, &info)) return {0, 0};
  return {info.bmWidth, info.bmHeight};
}

void BlendSolid(HDC dc, int x, int y, int width, int height, COLORREF color, BYTE alpha) {
  if (width <= 0 || height <= 0) return;
  // Only the part that can show is blended: the colour's bitmap is never
  // larger than the device context's clip box.
  RECT clip{};
  if (GetClipBox(dc, &clip) == ERROR) return;
  if (clip.top > clip.bottom) std::swap(clip.top, clip.bottom);  // a mapping whose y axis points up
  const RECT wanted{x, y, static_cast<LONG>(std::min<long long>(static_cast<long long>(x) + width, INT_MAX)),
                    static_cast<LONG>(std::min<long long>(static_cast<long long>(y) + height, INT_MAX))};
  RECT shown{};
  if (!IntersectRect(&shown, &wanted, &clip)) return;
  x = shown.left, y = shown.top, width = shown.right - shown.left, height = shown.bottom - shown.top;
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  const RECT all{0, 0, width, height};
  gdi::FillColor(memory, all, PaintColor(color));
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, 0};
  AlphaBlend(dc, x, y, width, height, memory, 0, 0, width, height, blend);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

void TransparentStretch(HDC dc, int x, int y, int width, int height, HBITMAP picture, int srcX, int srcY, int srcWidth,
                        int srcHeight, COLORREF transparent) {
  if (!picture || width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0) return;
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, picture);
  TransparentBlt(dc, x, y, width, height, source, srcX, srcY, srcWidth, srcHeight, PaintColor(transparent));
  SelectObject(source, old);
  DeleteDC(source);
}

void CCellStyle::DrawBack(HDC dc, const RECT& rect) {
  const BYTE fillAlpha = static_cast<BYTE>(std::clamp((100 - alpharate) * 255 / 100, 0, 255));
  if (imagemode & kImageBlended) {
    BlendSolid(dc, rect.left, rect.top, Width(rect), Height(rect), bgcolor, fillAlpha);
  } else if (imagemode & kImagePlaced) {
    const COLORREF back = GetEffectiveBgColor();
    if (imagemode & kImageTransparent)
      gdi::FillColor(dc, rect, PaintColor(back));
    else
      BlendSolid(dc, rect.left, rect.top, Width(rect), Height(rect), back, fillAlpha);
    const SIZE size = PictureSize(image);
    if (size.cx > 0 && size.cy > 0) {
      int x = PlaceX(align, rect.left, rect.right, size.cx);
      int y = PlaceY(align, rect.top, rect.bottom, size.cy);
      int srcX = 0, srcY = 0;
      if (x < rect.left) srcX = rect.left - x, x = rect.left;
      if (y < rect.top) srcY = rect.top - y, y = rect.top;
      const int width = std::min<int>(size.cx - srcX, rect.right - x);
      const int height = std::min<int>(size.cy - srcY, rect.bottom - y);
      if (width > 0 && height > 0) {
        if (imagemode & kImageTransparent) {
          TransparentStretch(dc, x, y, width, height, image, srcX, srcY, width, height, transcolor);
        } else {
          HDC source = CreateCompatibleDC(dc);
          HGDIOBJ old = SelectObject(source, image);
          BitBlt(dc, x, y, width, height, source, srcX, srcY, SRCCOPY);
          SelectObject(source, old);
          DeleteDC(source);
        }
      }
    }
  } else if (imagemode & kImageStretched) {
    const SIZE size = PictureSize(image);
    if (size.cx > 0 && size.cy > 0) {
      if (imagemode & kImageTransparent) {
        TransparentStretch(dc, rect.left, rect.top, Width(rect), Height(rect), image, 0, 0, size.cx, size.cy,
                           transcolor);
      } else {
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(source, image);
        StretchBlt(dc, rect.left, rect.top, Width(rect), Height(rect), source, 0, 0, size.cx, size.cy, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
      }
    }
  } else {
    gdi::FillColor(dc, rect, PaintColor(GetEffectiveBgColor()));
  }

  switch (borderstyle) {
    case 1: {
      HPEN pen = CreatePen(PS_SOLID, 1, PaintColor(GetEffectiveBorderColor()));
      HGDIOBJ old = SelectObject(dc, pen);
      const int left = (rect.left == 0 ? 1 : rect.left) - 1;
      const int top = (rect.top == 0 ? 1 : rect.top) - 1;
      MoveToEx(dc, left, top, nullptr);
      LineTo(dc, rect.right - 1, top);
      LineTo(dc, rect.right - 1, rect.bottom - 1);
      LineTo(dc, left, rect.bottom - 1);
      LineTo(dc, left, top);
      SelectObject(dc, old);
      DeleteObject(pen);
      break;
    }
    case 2:
    case 4:
    case 8:
    case 16: {
      const UINT edge = borderstyle == 2   ? BDR_RAISEDINNER
                        : borderstyle == 4 ? BDR_SUNKENINNER
                        : borderstyle == 8 ? BDR_RAISEDOUTER
                                           : BDR_SUNKENOUTER;
      RECT edges = rect;
      DrawEdge(dc, &edges, edge, BF_RECT);
      break;
    }
    default: break;
  }
}

void CCellStyle::DrawSortMark(HDC dc, int x, int y, int width, int height) const {
  if (sortmark != 1 && sortmark != 2) return;
  HBITMAP picture = sortimage[sortmark - 1];
  const SIZE size = PictureSize(picture);
  if (size.cx <= 0 || size.cy <= 0) return;
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, picture);
  TransparentBlt(dc, x, y, width, height, source, 0, 0, size.cx, size.cy, kKeyGreen);
  SelectObject(source, old);
  DeleteDC(source);
}

void CCellStyle::DrawText(HDC dc, UINT codePage, const RECT& rect, int clipLeft, LPCWSTR text) {
  if (NothingToDraw(rect, clipLeft)) return;
  RECT back = rect;
  back.left = std::max<int>(back.left, clipLeft);
  DrawBack(dc, back);
  if (!text || !text[0]) return;
  const std::string ansi = core::ToNarrow(std::u16string_view(text), codePage);
  CellFont font(dc, *this, codePage);
  RECT textRect = MarginRect(*this, rect);
  const SIZE size = Extent(dc, ansi);
  const int y = PlaceY(align, textRect.top, textRect.bottom, size.cy);
  const int x = PlaceX(align, textRect.left, textRect.right, size.cx);
  if (textRect.left < clipLeft) textRect.left = clipLeft + 2;
  PlaceSortMark(*this, dc, rect, x + size.cx, textRect);
  textRect.bottom = y + size.cy;
  DrawAnsi(dc, x, y, textRect, ansi, GetEffectiveColor());
}

void CCellStyle::DrawLines(HDC dc, UINT codePage, const RECT& rect, int clipLeft, LPCWSTR text) {
  if (NothingToDraw(rect, clipLeft)) return;
  RECT back = rect;
  back.left = std::max<int>(back.left, clipLeft);
  DrawBack(dc, back);
  if (!text || !text[0]) return;
  const std::string whole = core::ToNarrow(std::u16string_view(text), codePage);
  CellFont font(dc, *this, codePage);
  common::CTextArray pieces;
  const int count = SplitText(pieces, text, u";", u"", 0);
  RECT textRect = MarginRect(*this, rect);
  const SIZE size = Extent(dc, whole);
  const int lineHeight = size.cy;
  int y = PlaceY(align, textRect.top, textRect.bottom, lineHeight * count);
  const int x = PlaceX(align, textRect.left, textRect.right, size.cx);
  if (textRect.left < clipLeft) textRect.left = clipLeft + 2;
  PlaceSortMark(*this, dc, rect, x + size.cx, textRect);
  const COLORREF color = GetEffectiveColor();
  for (int i = 0; i < count; ++i, y += lineHeight) {
    const LPCWSTR piece = pieces.GetAt(i);
    const std::string line = core::ToNarrow(std::u16string_view(piece ? piece : u""), codePage);
    int lineX = x;
    if (count > 1 && !(align & 1) && (align & 6)) lineX = PlaceX(align, textRect.left, textRect.right, Extent(dc, line).cx);
    RECT band = textRect;
    band.top = i == 0 ? textRect.top : y;
    band.bottom = y + lineHeight;
    if (count > 1) band.bottom = std::min<int>(band.bottom, rect.bottom);
    DrawAnsi(dc, lineX, y, band, line, color);
  }
}

void CHeaderCell::Draw(HDC dc, UINT codePage, const RECT& rect, int clipLeft, bool enabled) {
  core::Variant value;
  GetEffectiveText(&value);
  const common::CWideString text = FormatValue(value);
  if (!check) {
    DrawLines(dc, codePage, rect, clipLeft, text.c_str());
    return;
  }
  HBITMAP picture = checked ? m_checkedimage : m_uncheckedimage;
  const SIZE size = PictureSize(picture);
  RECT box;
  box.top = rect.top + (Height(rect) - size.cy) / 2;
  box.bottom = box.top + size.cy;
  if (align & 4) {
    box.right = rect.right - 3;
    box.left = box.right - size.cx;
    rightmargin = size.cx + 6;
  } else {
    box.left = rect.left + 3;
    box.right = box.left + size.cx;
    if (align & 1) leftmargin = size.cx + 6;
  }
  CCellStyle boxStyle;
  boxStyle.image = picture;
  boxStyle.imagemode = kImagePlaced | kImageTransparent;
  boxStyle.borderstyle = 0;
  boxStyle.transcolor = kKeyGreen;
  boxStyle.align = 18;
  boxStyle.bgcolor = GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE);
  DrawLines(dc, codePage, rect, clipLeft, text.c_str());
  boxStyle.DrawText(dc, codePage, box, clipLeft, u"");
}

}  // namespace folio::mgrid
