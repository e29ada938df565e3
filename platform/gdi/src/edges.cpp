// Three-dimensional edges, focus rectangles and frame controls, drawn with
// the system colours through the ordinary fill calls.
#include <algorithm>

#include "checker_brush.h"
#include "dc.h"
#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/objects.h"
#include "gdi/syscolor.h"

namespace folio::gdi {
namespace {

void Fill(HDC dc, int l, int t, int r, int b, int sysColor) {
  if (r <= l || b <= t) return;
  RECT rc{l, t, r, b};
  FillRect(dc, &rc, GetSysColorBrush(sysColor));
}

// Colours of one border: top-left and bottom-right.
struct BorderColors {
  int lt, rb;
};

BorderColors OuterColors(UINT edge, UINT flags) {
  if (flags & BF_MONO) return {COLOR_WINDOWFRAME, COLOR_WINDOWFRAME};
  if (flags & BF_FLAT) return {COLOR_3DSHADOW, COLOR_3DSHADOW};
  if (edge & BDR_RAISEDOUTER) return {(flags & BF_SOFT) ? COLOR_3DHILIGHT : COLOR_3DLIGHT, COLOR_3DDKSHADOW};
  return {COLOR_3DSHADOW, COLOR_3DHILIGHT};  // BDR_SUNKENOUTER
}

BorderColors InnerColors(UINT edge, UINT flags) {
  if (flags & BF_MONO) return {COLOR_WINDOW, COLOR_WINDOW};
  if (flags & BF_FLAT) return {COLOR_3DFACE, COLOR_3DFACE};
  if (edge & BDR_RAISEDINNER) return {(flags & BF_SOFT) ? COLOR_3DLIGHT : COLOR_3DHILIGHT, COLOR_3DSHADOW};
  return {COLOR_3DDKSHADOW, COLOR_3DLIGHT};  // BDR_SUNKENINNER
}

// One 1-pixel border on the sides asked for; the bottom and right lines run
// the full length, so the far corners take the bottom-right colour. An empty
// or inverted rectangle has no border to draw and is left as it is.
void Border(HDC dc, RECT& r, BorderColors c, UINT flags) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  if (flags & BF_TOP) Fill(dc, r.left, r.top, r.right - 1, r.top + 1, c.lt);
  if (flags & BF_LEFT) Fill(dc, r.left, r.top, r.left + 1, r.bottom - 1, c.lt);
  if (flags & BF_BOTTOM) Fill(dc, r.left, r.bottom - 1, r.right, r.bottom, c.rb);
  if (flags & BF_RIGHT) Fill(dc, r.right - 1, r.top, r.right, r.bottom, c.rb);
  if (flags & BF_TOP) ++r.top;
  if (flags & BF_LEFT) ++r.left;
  if (flags & BF_BOTTOM) --r.bottom;
  if (flags & BF_RIGHT) --r.right;
}

void Glyph(HDC dc, const std::vector<POINT>& points, int sysColor) {
  HBRUSH brush = GetSysColorBrush(sysColor);
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(sysColor));
  HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
  Polygon(dc, points.data(), static_cast<int>(points.size()));
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

void Lines(HDC dc, const std::vector<POINT>& points, int sysColor, int width = 1) {
  HPEN pen = CreatePen(PS_SOLID, width, GetSysColor(sysColor));
  HGDIOBJ old = SelectObject(dc, pen);
  Polyline(dc, points.data(), static_cast<int>(points.size()));
  SelectObject(dc, old);
  DeleteObject(pen);
}

// The largest centred square inside a rectangle.
RECT Square(const RECT& r) {
  int size = std::min(r.right - r.left, r.bottom - r.top);
  int x = r.left + (r.right - r.left - size) / 2, y = r.top + (r.bottom - r.top - size) / 2;
  return {x, y, x + size, y + size};
}

void Arrow(HDC dc, const RECT& r, int direction, int color) {
  // direction: 0 up, 1 down, 2 left, 3 right
  int w = r.right - r.left, h = r.bottom - r.top;
  int size = std::max(2, std::min(w, h) / 4);
  int cx = r.left + w / 2, cy = r.top + h / 2;
  std::vector<POINT> p;
  switch (direction) {
    case 0: p = {{cx - size, cy + size / 2}, {cx + size, cy + size / 2}, {cx, cy - size / 2 - 1}}; break;
    case 1: p = {{cx - size, cy - size / 2}, {cx + size, cy - size / 2}, {cx, cy + size / 2 + 1}}; break;
    case 2: p = {{cx + size / 2, cy - size}, {cx + size / 2, cy + size}, {cx - size / 2 - 1, cy}}; break;
    default: p = {{cx - size / 2, cy - size}, {cx - size / 2, cy + size}, {cx + size / 2 + 1, cy}}; break;
  }
  Glyph(dc, p, color);
}

void CheckMark(HDC dc, const RECT& r, int color) {
  int w = r.right - r.left, h = r.bottom - r.top;
  int x = r.left + w / 4, y = r.top + h / 2;
  int s = std::max(2, std::min(w, h) / 4);
  for (int i = 0; i < 3; ++i) Lines(dc, {{x, y - 1 + i}, {x + s, y + s - 1 + i}, {x + 2 * s + 1, y - s + i}}, color);
}

}  // namespace
}  // namespace folio::gdi

using namespace folio::gdi;

BOOL DrawEdge(HDC handle, LPRECT rect, UINT edge, UINT flags) {
  auto dc = GetDc(handle);
  if (!dc || !rect) return FALSE;
  CallScope scope(*dc, "DrawEdge");
  if (scope.Logging()) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%X,0x%X", edge, flags);
    scope.Log(FormatInts({rect->left, rect->top, rect->right, rect->bottom}) + "," + text, dc->ToDeviceRect(*rect));
  }
  RECT r = *rect;
  if (edge & BDR_OUTER) Border(handle, r, OuterColors(edge, flags), flags);
  if (edge & BDR_INNER) Border(handle, r, InnerColors(edge, flags), flags);
  if (flags & BF_MIDDLE) Fill(handle, r.left, r.top, r.right, r.bottom, (flags & BF_MONO) ? COLOR_WINDOW : COLOR_3DFACE);
  if (flags & BF_ADJUST) *rect = r;
  return TRUE;
}

BOOL DrawFocusRect(HDC handle, const RECT* rect) {
  auto dc = GetDc(handle);
  if (!dc || !rect) return FALSE;
  CallScope scope(*dc, "DrawFocusRect");
  if (scope.Logging())
    scope.Log(FormatInts({rect->left, rect->top, rect->right, rect->bottom}), dc->ToDeviceRect(*rect));
  // Every other pixel of a one-pixel frame is inverted, so a second call
  // removes it.
  HBRUSH brush = CreateCheckerBrush();
  COLORREF oldText = SetTextColor(handle, RGB(0, 0, 0)), oldBk = SetBkColor(handle, RGB(255, 255, 255));
  HGDIOBJ old = SelectObject(handle, brush);
  const RECT& r = *rect;
  int w = r.right - r.left, h = r.bottom - r.top;
  if (w > 0 && h > 0) {
    PatBlt(handle, r.left, r.top, w, 1, PATINVERT);
    if (h > 1) PatBlt(handle, r.left, r.bottom - 1, w, 1, PATINVERT);
    if (h > 2) {
      PatBlt(handle, r.left, r.top + 1, 1, h - 2, PATINVERT);
      if (w > 1) PatBlt(handle, r.right - 1, r.top + 1, 1, h - 2, PATINVERT);
    }
  }
  SelectObject(handle, old);
  SetTextColor(handle, oldText);
  SetBkColor(handle, oldBk);
  DeleteObject(brush);
  return TRUE;
}

BOOL DrawFrameControl(HDC handle, LPRECT rect, UINT type, UINT state) {
  auto dc = GetDc(handle);
  if (!dc || !rect) return FALSE;
  CallScope scope(*dc, "DrawFrameControl");
  if (scope.Logging()) {
    char text[32];
    std::snprintf(text, sizeof text, "%u,0x%X", type, state);
    scope.Log(FormatInts({rect->left, rect->top, rect->right, rect->bottom}) + "," + text, dc->ToDeviceRect(*rect));
  }
  UINT kind = state & 0xFF;
  bool pushed = state & (DFCS_PUSHED | DFCS_CHECKED);
  int glyph = (state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_BTNTEXT;
  RECT r = *rect;
  // A scroll arrow (and a combo box's drop button) has the raised edge's
  // highlight inside its light line, as a scroll bar's thumb has; other
  // buttons the soft edge, highlight outermost.
  const UINT soft = type == DFC_SCROLL ? 0 : BF_SOFT;
  auto button = [&](RECT& b) {
    UINT edge = (state & DFCS_FLAT) ? BDR_SUNKENOUTER : (pushed ? EDGE_SUNKEN : EDGE_RAISED);
    UINT flags = BF_RECT | BF_MIDDLE | BF_ADJUST | ((state & DFCS_FLAT) ? BF_FLAT : soft);
    DrawEdge(handle, &b, edge, flags);
    if (pushed) OffsetRect(&b, 1, 1);
  };
  switch (type) {
    case DFC_BUTTON:
      if (kind & DFCS_BUTTONPUSH) {
        button(r);
      } else if (kind & DFCS_BUTTONRADIO) {
        RECT s = Square(r);
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DSHADOW));
        HGDIOBJ oldPen = SelectObject(handle, pen);
        HGDIOBJ oldBrush = SelectObject(handle, GetSysColorBrush((state & (DFCS_INACTIVE | DFCS_PUSHED)) ? COLOR_3DFACE : COLOR_WINDOW));
        Ellipse(handle, s.left, s.top, s.right, s.bottom);
        SelectObject(handle, oldPen);
        DeleteObject(pen);
        if (state & DFCS_CHECKED) {
          int d = std::max(2, (s.right - s.left) / 3);
          int cx = (s.left + s.right) / 2, cy = (s.top + s.bottom) / 2;
          SelectObject(handle, GetSysColorBrush(glyph));
          HGDIOBJ nullPen = SelectObject(handle, GetStockObject(NULL_PEN));
          Ellipse(handle, cx - d / 2, cy - d / 2, cx - d / 2 + d + 1, cy - d / 2 + d + 1);
          SelectObject(handle, nullPen);
        }
        SelectObject(handle, oldBrush);
      } else {  // check box (and three-state)
        RECT s = Square(r);
        DrawEdge(handle, &s, EDGE_SUNKEN, BF_RECT | BF_ADJUST | ((state & DFCS_FLAT) ? BF_FLAT : 0));
        bool grey = (state & (DFCS_INACTIVE | DFCS_PUSHED)) || (kind & DFCS_BUTTON3STATE);
        FillRect(handle, &s, GetSysColorBrush(grey ? COLOR_3DFACE : COLOR_WINDOW));
        if (state & DFCS_CHECKED) CheckMark(handle, s, glyph);
      }
      break;
    case DFC_SCROLL:
      button(r);
      switch (kind) {
        case DFCS_SCROLLUP: Arrow(handle, r, 0, glyph); break;
        case DFCS_SCROLLDOWN: case DFCS_SCROLLCOMBOBOX: Arrow(handle, r, 1, glyph); break;
        case DFCS_SCROLLLEFT: Arrow(handle, r, 2, glyph); break;
        case DFCS_SCROLLRIGHT: Arrow(handle, r, 3, glyph); break;
        default: break;
      }
      break;
    case DFC_CAPTION: {
      button(r);
      int w = r.right - r.left, h = r.bottom - r.top;
      int m = std::max(2, std::min(w, h) / 4);
      RECT g{r.left + m, r.top + m, r.right - m, r.bottom - m};
      if (kind == DFCS_CAPTIONCLOSE) {
        Lines(handle, {{g.left, g.top}, {g.right, g.bottom}}, glyph, 2);
        Lines(handle, {{g.right - 1, g.top}, {g.left - 1, g.bottom}}, glyph, 2);
      } else if (kind == DFCS_CAPTIONMIN) {
        Fill(handle, g.left, g.bottom - 2, g.right, g.bottom, glyph);
      } else {
        RECT frame = g;
        FrameRect(handle, &frame, GetSysColorBrush(glyph));
        Fill(handle, g.left, g.top, g.right, g.top + 2, glyph);
      }
      break;
    }
    case DFC_MENU:
      if (kind == DFCS_MENUCHECK) CheckMark(handle, r, glyph);
      else Arrow(handle, r, 3, glyph);
      break;
    default: return FALSE;
  }
  if (state & DFCS_ADJUSTRECT) *rect = r;
  return TRUE;
}
