// What the standard controls draw themselves (the edit its background and
// its lines, the button its face), through the drawing layer when one is
// installed: without one nothing is drawn.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/types.h"
#include "core/windef.h"

namespace folio::win {

// A button as it shows itself, worked out by the button control for the
// drawing layer to paint.
struct ButtonPicture {
  enum class Kind { Push, Check, Radio, Group };
  Kind kind = Kind::Push;
  RECT client{};
  std::u16string text;
  HFONT font = nullptr;       // null: the DC's font
  // What the parent answered for the button's colours; it also set the
  // DC's text colour, which check boxes, radio buttons and group boxes use.
  HBRUSH background = nullptr;
  UINT check = 0;              // BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE
  bool pushed = false;
  bool focused = false;
  bool enabled = true;
  bool defaultButton = false;  // a push button with the heavy frame
  bool leftText = false;       // check box or radio button with its box on the right
  bool multiline = false;
  bool flat = false;
  // Alignment bits of the style (BS_LEFT, BS_RIGHT, BS_CENTER; BS_TOP,
  // BS_BOTTOM, BS_VCENTER); 0 is the kind's own.
  DWORD horizontal = 0;
  DWORD vertical = 0;
};

// A static control as it shows itself: its kind (SS_TYPEMASK), text or
// picture, and the colours its parent chose, for the drawing layer to paint.
struct StaticPicture {
  DWORD style = 0;            // the whole window style; SS_TYPEMASK gives the kind
  RECT client{};
  std::u16string text;
  HFONT font = nullptr;       // null: the DC's font
  // What the parent answered to WM_CTLCOLORSTATIC; it also set the DC's
  // text and background colours. Frames, rectangles and etched lines do
  // not ask.
  HBRUSH background = nullptr;
  HANDLE image = nullptr;     // SS_ICON: an HICON; SS_BITMAP: an HBITMAP
  bool enabled = true;
};

// A window's frame as DefWindowProc's WM_NCPAINT draws it, in the window
// DC's coordinates: the outer frame (thin, dialog or sizing), the caption
// bar with its title and buttons, then the client edge or static edge.
struct FramePicture {
  enum class Outer { None, Thin, Dialog, Sizing };
  RECT window{};
  Outer outer = Outer::None;
  int outerWidth = 0;
  RECT caption{};  // empty: no caption
  std::u16string title;
  bool closeButton = false;    // WS_SYSMENU
  bool sizeButtons = false;    // WS_MINIMIZEBOX or WS_MAXIMIZEBOX
  bool maximized = false;
  bool smallCaption = false;   // WS_EX_TOOLWINDOW
  RECT edge{};  // the rectangle the edge is drawn around (inside the outer frame and caption)
  bool clientEdge = false;
  bool staticEdge = false;
};

class ControlPainter {
 public:
  virtual ~ControlPainter() = default;
  // A rectangle filled with a brush.
  virtual void FillControlRect(HDC dc, const RECT& rect, HBRUSH brush) = 0;
  // A line of text in a font at a point, with the DC's own text and
  // background colours, or with the colours given (selected text).
  virtual void DrawControlText(HDC dc, int x, int y, HFONT font, std::u16string_view text, const COLORREF* textColor,
                               const COLORREF* backColor) = 0;
  // A button's face, box or frame, its text and its focus.
  virtual void DrawButton(HDC dc, const ButtonPicture& picture) = 0;
  // A static control's text, picture, rectangle, frame or etched line.
  virtual void DrawStatic(HDC dc, const StaticPicture& picture) = 0;
  // A window's non-client frame and caption.
  virtual void DrawFrame(HDC dc, const FramePicture& picture) = 0;
};

void SetControlPainter(std::shared_ptr<ControlPainter> painter);
std::shared_ptr<ControlPainter> GetControlPainter();

}  // namespace folio::win
