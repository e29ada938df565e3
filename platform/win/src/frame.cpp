#include "frame.h"

#include <algorithm>

#include "win/messages.h"
#include "win/metrics.h"
#include "win/window.h"

namespace folio::win::detail {

namespace {

bool HasThickFrame(DWORD style) {
  return (style & WS_THICKFRAME) && (style & (WS_DLGFRAME | WS_BORDER)) != WS_DLGFRAME;
}
bool HasDialogFrame(DWORD style, DWORD exStyle) {
  return (exStyle & WS_EX_DLGMODALFRAME) || ((style & WS_DLGFRAME) && !(style & WS_THICKFRAME));
}
bool HasThinFrame(DWORD style) { return (style & WS_BORDER) || !(style & (WS_CHILD | WS_POPUP)); }

int FrameWidth(DWORD style, DWORD exStyle) {
  if (HasThickFrame(style)) return GetSystemMetrics(SM_CXFRAME);
  if (HasDialogFrame(style, exStyle)) return GetSystemMetrics(SM_CXDLGFRAME);
  if (HasThinFrame(style)) return GetSystemMetrics(SM_CXBORDER);
  return 0;
}

int EdgeWidth(DWORD exStyle) {
  if (exStyle & WS_EX_CLIENTEDGE) return GetSystemMetrics(SM_CXEDGE);
  if (exStyle & WS_EX_STATICEDGE) return GetSystemMetrics(SM_CXBORDER);
  return 0;
}

int CaptionHeight(DWORD style, DWORD exStyle) {
  if ((style & WS_CAPTION) != WS_CAPTION) return 0;
  return GetSystemMetrics(exStyle & WS_EX_TOOLWINDOW ? SM_CYSMCAPTION : SM_CYCAPTION);
}

}  // namespace

FrameLayout LayoutFrame(DWORD style, DWORD exStyle, bool hasMenu, const RECT& window) {
  FrameLayout f;
  f.thickFrame = HasThickFrame(style);
  f.dialogFrame = !f.thickFrame && HasDialogFrame(style, exStyle);
  f.border = FrameWidth(style, exStyle);
  RECT inner = window;
  InflateRect(&inner, -f.border, -f.border);
  if (int caption = CaptionHeight(style, exStyle)) {
    f.caption = {inner.left, inner.top, inner.right, inner.top + caption - 1};
    inner.top += caption;
  }
  if (hasMenu && !(style & WS_CHILD)) {
    int menu = GetSystemMetrics(SM_CYMENU);
    f.menu = {inner.left, inner.top, inner.right, inner.top + menu - 1};
    inner.top += menu;
  }
  f.edge = inner;
  f.edgeWidth = EdgeWidth(exStyle);
  InflateRect(&inner, -f.edgeWidth, -f.edgeWidth);
  // A scroll bar takes its room only while the rest stays at least as wide.
  if (style & WS_VSCROLL) {
    int w = GetSystemMetrics(SM_CXVSCROLL);
    if (inner.right - inner.left >= w) {
      if (exStyle & WS_EX_LEFTSCROLLBAR) {
        f.vScroll = {inner.left, inner.top, inner.left + w, inner.bottom};
        inner.left += w;
      } else {
        f.vScroll = {inner.right - w, inner.top, inner.right, inner.bottom};
        inner.right -= w;
      }
    }
  }
  if (style & WS_HSCROLL) {
    int h = GetSystemMetrics(SM_CYHSCROLL);
    if (inner.bottom - inner.top >= h) {
      f.hScroll = {inner.left, inner.bottom - h, inner.right, inner.bottom};
      inner.bottom -= h;
      if (!IsRectEmpty(&f.vScroll)) {
        f.vScroll.bottom -= h;
        f.sizeBox = {f.vScroll.left, f.vScroll.bottom, f.vScroll.right, f.vScroll.bottom + h};
      }
    }
  }
  inner.right = std::max(inner.right, inner.left);
  inner.bottom = std::max(inner.bottom, inner.top);
  f.client = inner;
  return f;
}

RECT WindowRectForClient(DWORD style, DWORD exStyle, bool hasMenu, const RECT& client) {
  int frame = FrameWidth(style, exStyle) + EdgeWidth(exStyle);
  RECT rc = client;
  InflateRect(&rc, frame, frame);
  rc.top -= CaptionHeight(style, exStyle);
  if (hasMenu && !(style & WS_CHILD)) rc.top -= GetSystemMetrics(SM_CYMENU);
  return rc;
}

int HitTestFrame(DWORD style, DWORD exStyle, bool hasMenu, const RECT& window, POINT pt) {
  if (!PtInRect(&window, pt)) return HTNOWHERE;
  FrameLayout f = LayoutFrame(style, exStyle, hasMenu, window);
  if (PtInRect(&f.client, pt)) return HTCLIENT;
  if (PtInRect(&f.vScroll, pt)) return HTVSCROLL;
  if (PtInRect(&f.hScroll, pt)) return HTHSCROLL;
  if (PtInRect(&f.sizeBox, pt)) return f.thickFrame ? HTBOTTOMRIGHT : HTNOWHERE;
  if (PtInRect(&f.menu, pt)) return HTMENU;
  if (PtInRect(&f.caption, pt)) {
    int button = GetSystemMetrics(SM_CXSIZE);
    if ((style & WS_SYSMENU) && pt.x < f.caption.left + button) return HTSYSMENU;
    if (style & WS_SYSMENU) {
      int right = f.caption.right;
      if (pt.x >= right - button) return HTCLOSE;
      right -= button;
      if (style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) {
        if (pt.x >= right - button) return HTMAXBUTTON;
        if (pt.x >= right - 2 * button) return HTMINBUTTON;
      }
    }
    return HTCAPTION;
  }
  RECT inside = window;
  InflateRect(&inside, -f.border, -f.border);
  if (f.thickFrame && !PtInRect(&inside, pt)) {
    // Corners reach as far as a caption button along each edge.
    int corner = GetSystemMetrics(SM_CXSIZE);
    bool left = pt.x < inside.left, right = pt.x >= inside.right;
    bool top = pt.y < inside.top, bottom = pt.y >= inside.bottom;
    bool nearLeft = pt.x < window.left + corner, nearRight = pt.x >= window.right - corner;
    bool nearTop = pt.y < window.top + corner, nearBottom = pt.y >= window.bottom - corner;
    if ((top && nearLeft) || (left && nearTop)) return HTTOPLEFT;
    if ((top && nearRight) || (right && nearTop)) return HTTOPRIGHT;
    if ((bottom && nearLeft) || (left && nearBottom)) return HTBOTTOMLEFT;
    if ((bottom && nearRight) || (right && nearBottom)) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    if (top) return HTTOP;
    return HTBOTTOM;
  }
  return HTBORDER;
}

}  // namespace folio::win::detail
