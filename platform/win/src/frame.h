// The non-client area of a window: frame, caption, menu bar, client edge and
// scroll bars, laid out from the window's styles with the system metrics.
#pragma once

#include "core/windef.h"

namespace folio::win::detail {

struct FrameLayout {
  RECT caption{};  // all in the same coordinates as the window rectangle given
  RECT menu{};
  RECT vScroll{};
  RECT hScroll{};
  RECT sizeBox{};
  RECT client{};
  int border = 0;  // width of the outer frame
  bool thickFrame = false;
  bool dialogFrame = false;  // the outer frame is a dialog frame (else thick or thin)
  RECT edge{};     // the rectangle the client or static edge runs around
  int edgeWidth = 0;
};

FrameLayout LayoutFrame(DWORD style, DWORD exStyle, bool hasMenu, const RECT& window);
// The window rectangle that has the given client rectangle.
RECT WindowRectForClient(DWORD style, DWORD exStyle, bool hasMenu, const RECT& client);
// DefWindowProc's WM_NCHITTEST for a point in the window rectangle's
// coordinates.
int HitTestFrame(DWORD style, DWORD exStyle, bool hasMenu, const RECT& window, POINT pt);
// DefWindowProc's WM_NCPAINT: the frame and edge, then the scroll bars.
void PaintNonClient(HWND hwnd);

}  // namespace folio::win::detail
