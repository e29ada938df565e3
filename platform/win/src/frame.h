// The non-client area of a window: frame, caption, menu bar, client edge and
// scroll bars, laid out from the window's styles with the system metrics.
#pragma once

#include <functional>

#include "com/message_queue.h"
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

// What the loop of a drag on a window's frame does with a message it took.
enum class DragStep { Go, Stop, Dispatch };
// The loop of a drag begun on `hwnd`'s frame (the caption, a bar's thumb):
// holds the capture and hands each message taken to `step` until it says
// Stop, the capture goes elsewhere or the thread is told to quit (the quit
// is left for the loop outside); then gives the capture back, unless the
// window held it before. With nothing queued it asks the thread's modal
// input source for more, and ends as on a release where the pointer last
// was once the source has none; only a thread without a source waits for
// input.
void RunDragLoop(HWND hwnd, const std::function<DragStep(const MSG&)>& step);

// The thread's modal input source (SetModalInputSource), empty when none.
const std::function<bool()>& ModalInputSourceOfThread();

}  // namespace folio::win::detail
