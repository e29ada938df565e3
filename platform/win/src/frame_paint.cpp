// DefWindowProc's WM_NCPAINT: the window's outer frame, caption bar and
// client or static edge, then its standard scroll bars, through the
// drawing layer. The caption is drawn in the active colours while the
// window is active (WM_NCACTIVATE), else in the inactive ones.
#include "frame.h"
#include "scrollbar_internal.h"
#include "user.h"
#include "win/control_paint.h"
#include "win/paint.h"

namespace folio::win::detail {

void PaintNonClient(HWND hwnd) {
  FrameLayout f;
  RECT window{};
  DWORD style = 0, exStyle = 0;
  std::u16string title;
  bool active = false;
  {
    auto lock = LockUser();
    Window* w = FindWindowLocked(hwnd);
    if (!w) return;
    window = WindowRectOnScreen(*w);
    style = w->style;
    exStyle = w->exStyle;
    title = w->text;
    active = w->activeCaption;
    w->frameDrawn = true;
    f = LayoutFrame(w->style, w->exStyle, !(w->style & WS_CHILD) && IsTopLevel(*w) && w->id, window);
  }
  std::shared_ptr<ControlPainter> painter = GetControlPainter();
  if (painter && (f.border > 0 || f.edgeWidth > 0 || !IsRectEmpty(&f.caption))) {
    if (HDC dc = GetWindowDC(hwnd)) {
      FramePicture picture;
      picture.window = {0, 0, window.right - window.left, window.bottom - window.top};
      picture.outerWidth = f.border;
      if (f.border > 0)
        picture.outer = f.thickFrame    ? FramePicture::Outer::Sizing
                        : f.dialogFrame ? FramePicture::Outer::Dialog
                                        : FramePicture::Outer::Thin;
      if (!IsRectEmpty(&f.caption)) {
        picture.caption = f.caption;
        OffsetRect(&picture.caption, -window.left, -window.top);
        picture.title = title;
        picture.closeButton = style & WS_SYSMENU;
        picture.sizeButtons = (style & WS_SYSMENU) && (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
        picture.maximized = style & WS_MAXIMIZE;
        picture.smallCaption = exStyle & WS_EX_TOOLWINDOW;
        picture.active = active;
      }
      picture.edge = f.edge;
      OffsetRect(&picture.edge, -window.left, -window.top);
      picture.clientEdge = f.edgeWidth > 0 && (exStyle & WS_EX_CLIENTEDGE);
      picture.staticEdge = f.edgeWidth > 0 && !picture.clientEdge;
      painter->DrawFrame(dc, picture);
      ReleaseDC(hwnd, dc);
    }
  }
  PaintWindowScrollBars(hwnd);
}

}  // namespace folio::win::detail
