// The static control's own painting:
//   - text kinds (SS_LEFT, SS_CENTER, SS_RIGHT, SS_LEFTNOWORDWRAP,
//     SS_SIMPLE): the parent's brush over the whole control, then the text
//     from the top-left corner in the colours the parent set on the DC,
//     word-wrapped unless the kind keeps one line, '&' underlining the next
//     character unless SS_NOPREFIX; grey text while disabled;
//   - SS_ICON and SS_BITMAP: the parent's brush, then the picture at the
//     top-left corner, centred (SS_CENTERIMAGE; a bitmap's margin takes the
//     colour of its top-left pixel) or stretched over the control
//     (SS_REALSIZECONTROL);
//   - rectangles and frames in the dark shadow, shadow and highlight
//     colours, etched lines and frames in the 3D shadow and highlight,
//     without asking the parent.
// A window's frame: a thin frame in the window-frame colour, a dialog or
// sizing frame as a raised edge filled out to the frame's width; the
// caption bar shading from the caption colour to its gradient colour, the
// title in bold on the left and the close (and minimize, maximize) buttons
// on the right; inside it all the sunken client edge or the thin static
// edge.
#include "static_painter.h"

#include <algorithm>

#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/fill_color.h"
#include "gdi/gdi.h"
#include "gdi/objects.h"
#include "gdi/syscolor.h"
#include "gdi/text.h"
#include "icon.h"
#include "win/controls.h"
#include "win/resource.h"

namespace folio::gdi {

namespace {

using folio::win::FramePicture;
using folio::win::StaticPicture;

int RectColor(DWORD kind) {
  switch (kind) {
    case SS_BLACKRECT:
    case SS_BLACKFRAME: return COLOR_3DDKSHADOW;
    case SS_GRAYRECT:
    case SS_GRAYFRAME: return COLOR_3DSHADOW;
    default: return COLOR_3DHILIGHT;
  }
}

UINT TextFormat(DWORD style) {
  UINT format = 0;
  switch (style & SS_TYPEMASK) {
    case SS_CENTER: format = DT_CENTER | DT_EXPANDTABS | DT_WORDBREAK; break;
    case SS_RIGHT: format = DT_RIGHT | DT_EXPANDTABS | DT_WORDBREAK; break;
    case SS_SIMPLE: format = DT_LEFT | DT_SINGLELINE; break;
    case SS_LEFTNOWORDWRAP: format = DT_LEFT | DT_EXPANDTABS; break;
    default: format = DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK; break;
  }
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  if ((style & SS_TYPEMASK) == SS_SIMPLE) return format;
  if (style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
  if (style & SS_EDITCONTROL) format |= DT_EDITCONTROL;
  switch (style & SS_ELLIPSISMASK) {
    case SS_ENDELLIPSIS: format |= DT_END_ELLIPSIS; break;
    case SS_PATHELLIPSIS: format |= DT_PATH_ELLIPSIS; break;
    case SS_WORDELLIPSIS: format |= DT_WORD_ELLIPSIS; break;
    default: break;
  }
  return format;
}

void PaintText(HDC dc, const StaticPicture& picture) {
  RECT client = picture.client;
  if (picture.background) FillRect(dc, &client, picture.background);
  if (picture.text.empty()) return;
  if (!picture.enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  DrawTextW(dc, picture.text.c_str(), static_cast<int>(picture.text.size()), &client, TextFormat(picture.style));
}

// Where a picture of `size` lands in the control.
RECT PicturePlace(const StaticPicture& picture, SIZE size) {
  const RECT& c = picture.client;
  if (picture.style & SS_REALSIZECONTROL) return c;
  if (picture.style & SS_CENTERIMAGE) {
    const int x = c.left + (c.right - c.left - size.cx) / 2, y = c.top + (c.bottom - c.top - size.cy) / 2;
    return {x, y, x + size.cx, y + size.cy};
  }
  return {c.left, c.top, c.left + size.cx, c.top + size.cy};
}

void PaintIcon(HDC dc, const StaticPicture& picture) {
  RECT client = picture.client;
  if (picture.background) FillRect(dc, &client, picture.background);
  auto icon = static_cast<HICON>(picture.image);
  std::shared_ptr<Icon> object = icon ? IconOf(icon) : nullptr;
  if (!object) return;
  const SIZE size{object->width, object->height};
  const RECT at = PicturePlace(picture, size);
  DrawIconEx(dc, at.left, at.top, icon, at.right - at.left, at.bottom - at.top, 0, nullptr, DI_NORMAL);
}

void PaintBitmap(HDC dc, const StaticPicture& picture) {
  RECT client = picture.client;
  auto bitmap = static_cast<HBITMAP>(picture.image);
  BITMAP bm{};
  if (!bitmap || !GetObjectW(bitmap, sizeof bm, &bm)) {
    if (picture.background) FillRect(dc, &client, picture.background);
    return;
  }
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ was = SelectObject(source, bitmap);
  if (picture.style & SS_CENTERIMAGE) {
    // The margin around a centred bitmap continues its corner's colour.
    FillColor(dc, client, GetPixel(source, 0, 0));
  } else if (picture.background) {
    FillRect(dc, &client, picture.background);
  }
  const RECT at = PicturePlace(picture, {bm.bmWidth, bm.bmHeight});
  StretchBlt(dc, at.left, at.top, at.right - at.left, at.bottom - at.top, source, 0, 0, bm.bmWidth, bm.bmHeight,
             SRCCOPY);
  SelectObject(source, was);
  DeleteDC(source);
}

// The caption bar's shading, one run of columns per colour.
void ShadeCaption(HDC dc, const RECT& bar, bool active) {
  const COLORREF from = GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION),
                 to = GetSysColor(active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION);
  const int width = bar.right - bar.left;
  auto mix = [&](int x) {
    auto channel = [&](int a, int b) { return a + (b - a) * x / std::max(1, width - 1); };
    return RGB(channel(GetRValue(from), GetRValue(to)), channel(GetGValue(from), GetGValue(to)),
               channel(GetBValue(from), GetBValue(to)));
  };
  for (int x = 0; x < width;) {
    const COLORREF color = mix(x);
    int end = x + 1;
    while (end < width && mix(end) == color) ++end;
    FillColor(dc, RECT{bar.left + x, bar.top, bar.left + end, bar.bottom}, color);
    x = end;
  }
}

void PaintCaption(HDC dc, const FramePicture& picture) {
  const RECT& bar = picture.caption;
  ShadeCaption(dc, bar, picture.active);
  // The caption's last line parts it from the menu or the client area.
  RECT below{bar.left, bar.bottom, bar.right, bar.bottom + 1};
  FillRect(dc, &below, GetSysColorBrush(COLOR_3DFACE));
  const int height = bar.bottom - bar.top;
  const int buttonHeight = std::max(0, height - 4);
  const int buttonWidth = picture.smallCaption ? buttonHeight : buttonHeight + 2;
  int right = bar.right - 2;
  if (picture.closeButton && buttonHeight > 0) {
    RECT close{right - buttonWidth, bar.top + 2, right, bar.top + 2 + buttonHeight};
    DrawFrameControl(dc, &close, DFC_CAPTION, DFCS_CAPTIONCLOSE);
    right = close.left - 2;
    if (picture.sizeButtons) {
      RECT max{right - buttonWidth, close.top, right, close.bottom};
      DrawFrameControl(dc, &max, DFC_CAPTION, picture.maximized ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX);
      RECT min{max.left - buttonWidth, close.top, max.left, close.bottom};
      DrawFrameControl(dc, &min, DFC_CAPTION, DFCS_CAPTIONMIN);
      right = min.left - 2;
    }
  }
  if (picture.title.empty()) return;
  LOGFONTW font{};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
  font.lfWeight = FW_BOLD;
  HFONT bold = CreateFontIndirectW(&font);
  const int saved = SaveDC(dc);
  SelectObject(dc, bold);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(picture.active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  RECT text{bar.left + 3, bar.top, right, bar.bottom};
  DrawTextW(dc, picture.title.c_str(), static_cast<int>(picture.title.size()), &text,
            DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
  RestoreDC(dc, saved);
  DeleteObject(bold);
}

}  // namespace

void PaintStatic(HDC dc, const StaticPicture& picture) {
  if (!dc) return;
  const int saved = SaveDC(dc);
  if (picture.font) SelectObject(dc, picture.font);
  RECT client = picture.client;
  switch (const DWORD kind = picture.style & SS_TYPEMASK) {
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT: FillRect(dc, &client, GetSysColorBrush(RectColor(kind))); break;
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME: FrameRect(dc, &client, GetSysColorBrush(RectColor(kind))); break;
    case SS_ETCHEDHORZ: DrawEdge(dc, &client, EDGE_ETCHED, BF_TOP); break;
    case SS_ETCHEDVERT: DrawEdge(dc, &client, EDGE_ETCHED, BF_LEFT); break;
    case SS_ETCHEDFRAME: DrawEdge(dc, &client, EDGE_ETCHED, BF_RECT); break;
    case SS_ICON: PaintIcon(dc, picture); break;
    case SS_BITMAP: PaintBitmap(dc, picture); break;
    case SS_LEFT:
    case SS_CENTER:
    case SS_RIGHT:
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP: PaintText(dc, picture); break;
    default:
      // Enhanced metafiles are not shown: the parent's brush only.
      if (picture.background) FillRect(dc, &client, picture.background);
      break;
  }
  RestoreDC(dc, saved);
}

void PaintFrame(HDC dc, const FramePicture& picture) {
  if (!dc) return;
  RECT outer = picture.window;
  switch (picture.outer) {
    case FramePicture::Outer::None: break;
    case FramePicture::Outer::Thin: FrameRect(dc, &outer, GetSysColorBrush(COLOR_WINDOWFRAME)); break;
    case FramePicture::Outer::Dialog:
    case FramePicture::Outer::Sizing: {
      DrawEdge(dc, &outer, EDGE_RAISED, BF_RECT | BF_ADJUST);
      const int fill = picture.outer == FramePicture::Outer::Dialog ? COLOR_3DFACE : COLOR_ACTIVEBORDER;
      for (int i = 2; i < picture.outerWidth && !IsRectEmpty(&outer); ++i) {
        FrameRect(dc, &outer, GetSysColorBrush(fill));
        InflateRect(&outer, -1, -1);
      }
      break;
    }
  }
  if (!IsRectEmpty(&picture.caption)) PaintCaption(dc, picture);
  RECT edge = picture.edge;
  if (picture.clientEdge) DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
  else if (picture.staticEdge) DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
}

}  // namespace folio::gdi
