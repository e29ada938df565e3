// What the standard controls draw themselves (the edit its background and
// its lines, the button its face), through the drawing layer when one is
// installed: without one nothing is drawn.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
  bool active = true;          // the caption in the active or the inactive colours (WM_NCACTIVATE)
  RECT edge{};  // the rectangle the edge is drawn around (inside the outer frame and caption)
  bool clientEdge = false;
  bool staticEdge = false;
};

// A tab control's row of tabs over the raised panel its pages sit on. The
// chosen tab stands out: two pixels higher and wider, joined to the panel.
struct TabStripPicture {
  struct Tab {
    RECT rect{};  // the tab's rectangle as it stands when not chosen
    std::u16string text;
  };
  RECT client{};
  RECT panel{};  // the panel under the tabs
  std::vector<Tab> tabs;
  int current = -1;
  HFONT font = nullptr;  // null: the DC's font
  bool focused = false;  // the chosen tab shows the focus
  bool enabled = true;
};

// A combo box as it shows itself: the sunken field, the drop button at its
// right, and, for a drop-down list, the chosen item's text (highlighted
// while the box has the focus). A box with an edit shows the edit over the
// field; a box whose owner draws its items has the item drawn by the owner.
struct ComboBoxPicture {
  RECT client{};
  RECT item{};    // where the chosen item (or the edit) goes
  RECT itemText{};  // where the chosen item's text goes, within item
  RECT button{};  // the drop button; empty for a simple combo box
  std::u16string text;
  HFONT font = nullptr;   // null: the DC's font
  bool showsText = true;  // false: an edit or the owner covers the item
  bool focused = false;
  bool enabled = true;
  bool pushed = false;  // the drop button held down
};

// One item of a popup menu the window layer draws itself (owner-drawn
// items are their owner's): its text with the letter after '&' underlined
// and what follows a tab right-aligned, the check mark in the column on the
// left, the arrow of a submenu on the right; a separator is an etched line.
struct MenuItemPicture {
  RECT item{};
  std::u16string text;
  HFONT font = nullptr;  // the menu font
  int checkColumn = 0;   // the width of the check-mark column before the text
  int arrowColumn = 0;   // the width of the arrow column after it
  bool separator = false;
  bool selected = false;
  bool grayed = false;
  bool checked = false;
  bool submenu = false;
  bool defaultItem = false;  // drawn bold
  bool arrowOnly = false;    // an owner-drawn item with a submenu: only the arrow, over the owner's drawing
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
  // A tab control's tabs and panel.
  virtual void DrawTabStrip(HDC dc, const TabStripPicture& picture) = 0;
  // A combo box's field, drop button and chosen item.
  virtual void DrawComboBox(HDC dc, const ComboBoxPicture& picture) = 0;
  // The font of menus, and a popup menu's item in it.
  virtual HFONT MenuFont() = 0;
  virtual void DrawMenuItem(HDC dc, const MenuItemPicture& picture) = 0;
};

void SetControlPainter(std::shared_ptr<ControlPainter> painter);
std::shared_ptr<ControlPainter> GetControlPainter();

}  // namespace folio::win
