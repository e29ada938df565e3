// Painting: each window keeps an update region (the part to repaint); the
// queue makes WM_PAINT for a visible window that has one, parents before
// children. BeginPaint validates the region, sends WM_NCPAINT when the frame
// needs it and WM_ERASEBKGND when erasing was asked, and gives a device
// context clipped to the region. The device contexts themselves come from
// the drawing layer through the GdiBridge below; without one they are null
// and painting still validates.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "win/messages.h"

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

// RedrawWindow
inline constexpr UINT RDW_INVALIDATE = 0x0001;
inline constexpr UINT RDW_INTERNALPAINT = 0x0002;
inline constexpr UINT RDW_ERASE = 0x0004;
inline constexpr UINT RDW_VALIDATE = 0x0008;
inline constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
inline constexpr UINT RDW_NOERASE = 0x0020;
inline constexpr UINT RDW_NOCHILDREN = 0x0040;
inline constexpr UINT RDW_ALLCHILDREN = 0x0080;
inline constexpr UINT RDW_UPDATENOW = 0x0100;
inline constexpr UINT RDW_ERASENOW = 0x0200;
inline constexpr UINT RDW_FRAME = 0x0400;
inline constexpr UINT RDW_NOFRAME = 0x0800;

// GetDCEx
inline constexpr DWORD DCX_WINDOW = 0x00000001;
inline constexpr DWORD DCX_CACHE = 0x00000002;
inline constexpr DWORD DCX_NORESETATTRS = 0x00000004;
inline constexpr DWORD DCX_CLIPCHILDREN = 0x00000008;
inline constexpr DWORD DCX_CLIPSIBLINGS = 0x00000010;
inline constexpr DWORD DCX_PARENTCLIP = 0x00000020;
inline constexpr DWORD DCX_EXCLUDERGN = 0x00000040;
inline constexpr DWORD DCX_INTERSECTRGN = 0x00000080;
inline constexpr DWORD DCX_LOCKWINDOWUPDATE = 0x00000400;
inline constexpr DWORD DCX_VALIDATE = 0x00200000;

// A null rectangle means the whole client area.
BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);
BOOL ValidateRect(HWND hWnd, const RECT* lpRect);
BOOL InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase);
BOOL ValidateRgn(HWND hWnd, HRGN hRgn);
// Without RDW_ALLCHILDREN or RDW_NOCHILDREN, children share in an
// invalidation unless the window has WS_CLIPCHILDREN.
BOOL RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN hrgnUpdate, UINT flags);
// Sends WM_PAINT now when the window has something to paint.
BOOL UpdateWindow(HWND hWnd);
BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase);
// Answers the drawing layer's region kinds: 0 error (no bridge), 1 empty,
// 2 one rectangle, 3 more.
int GetUpdateRgn(HWND hWnd, HRGN hRgn, BOOL bErase);

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint);
BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);
HDC GetDC(HWND hWnd);
HDC GetDCEx(HWND hWnd, HRGN hrgnClip, DWORD flags);
HDC GetWindowDC(HWND hWnd);
int ReleaseDC(HWND hWnd, HDC hDC);
HWND WindowFromDC(HDC hDC);

namespace folio::win {

// What the window manager asks of the drawing layer. The drawing layer
// installs one bridge per process (SetGdiBridge) and then window DCs,
// background erasing, resource bitmaps and dialog fonts are real.
struct TreeViewPicture;
struct ListViewPicture;
struct WindowDcRequest {
  HWND hwnd = nullptr;
  // Client area or the whole window.
  bool wholeWindow = false;
  // The area on the screen; its top-left corner is the DC's origin.
  RECT screenRect{};
  // Visible parts in DC coordinates (the update region for BeginPaint,
  // without what visible children cover when the window clips them); empty
  // when nothing of the area shows.
  std::vector<RECT> clip;
  bool forPaint = false;
};
struct DialogFontRequest {
  std::u16string face;
  int pointSize = 8;
  int weight = 400;
  bool italic = false;
  BYTE charset = 1;  // DEFAULT_CHARSET
};

// A standard scroll bar as DefWindowProc's WM_NCPAINT (or a scroll bar
// control's WM_PAINT) draws it, in the DC's coordinates: the bar, its two
// arrow buttons and the thumb (empty when the bar cannot scroll).
struct ScrollBarPaint {
  // The part the pointer holds down: an arrow shows pushed, the track
  // between an arrow and the thumb dark.
  enum class Part { None, LowArrow, LowTrack, HighTrack, HighArrow };
  RECT bar{};
  RECT lowArrow{};   // up or left
  RECT highArrow{};  // down or right
  RECT thumb{};
  bool vertical = true;
  UINT disabledArrows = 0;  // ESB_DISABLE_ bits
  Part pressed = Part::None;
};

class GdiBridge {
 public:
  virtual ~GdiBridge() = default;
  virtual HDC AcquireWindowDC(const WindowDcRequest& request) = 0;
  virtual void ReleaseWindowDC(HWND hwnd, HDC hdc) = 0;
  // DefWindowProc's WM_ERASEBKGND: fills with the class brush, which may be a
  // system colour index + 1. False when nothing was filled.
  virtual bool FillBackground(HDC hdc, HBRUSH brush, const RECT& rect) = 0;
  // DefWindowProc's answer to a WM_CTLCOLOR* message: sets the DC's text
  // and background colours for that kind of control and gives the brush to
  // fill it with (system colours: window for edits and list boxes, 3D face
  // for the rest).
  virtual HBRUSH DefaultControlColors(HDC hdc, UINT ctlColorMessage) = 0;
  // A bitmap from a packed DIB (BITMAPINFOHEADER, colour table, bits), as a
  // resource or a .bmp file without its file header holds it; loadFlags are
  // LoadImage's LR_ flags.
  virtual HBITMAP CreateBitmapFromDib(const BYTE* packedDib, size_t size, UINT loadFlags) = 0;
  // The rectangles of a region and a region set to rectangles.
  virtual std::vector<RECT> RegionRects(HRGN region) = 0;
  virtual bool SetRegionRects(HRGN region, const std::vector<RECT>& rects) = 0;
  // The font of a dialog template (DS_SETFONT) and its average character
  // width and height (the dialog base units).
  virtual HFONT CreateDialogFont(const DialogFontRequest& request) = 0;
  virtual SIZE FontBaseUnits(HFONT font) = 0;
  virtual void DeleteFont(HFONT font) = 0;
  // The size of a line of text in a font (null: the system font), so that
  // edits place their caret and lists their rows.
  virtual SIZE TextExtent(HFONT font, std::u16string_view text) = 0;
  // The x of each boundary of a line of text (text.size() + 1 of them,
  // from 0 to the line's width), measured as one line, so that an edit
  // measures a long text once and not once for every caret place. A bridge
  // that measures only whole texts answers their prefixes' extents.
  virtual std::vector<int> TextPositions(HFONT font, std::u16string_view text) {
    std::vector<int> positions(text.size() + 1, 0);
    for (size_t i = 1; i <= text.size(); ++i) positions[i] = TextExtent(font, text.substr(0, i)).cx;
    return positions;
  }
  // A window is gone: DCs of its own (CS_OWNDC) can go.
  virtual void WindowDestroyed(HWND) {}
  // Icons the drawing layer made (CreateIconIndirect, pictures, image
  // lists): DestroyIcon and CopyIcon of a handle the window layer does not
  // know go here.
  virtual bool DestroyDrawingIcon(HICON) { return false; }
  virtual HICON CopyDrawingIcon(HICON) { return nullptr; }
  // The size of the images of an image list (none: 0 x 0), where controls
  // lay out their items' pictures.
  virtual SIZE ImageListImageSize(HANDLE) { return {0, 0}; }
  // The size of a bitmap (IMAGE_BITMAP) or an icon (IMAGE_ICON) in pixels;
  // 0 x 0 for a handle that is not one.
  virtual SIZE PictureSize(HANDLE, UINT) { return {0, 0}; }
  // A standard scroll bar (a window's or a control's), and the box where a
  // window's two bars meet.
  virtual void DrawScrollBar(HDC, const ScrollBarPaint&) {}
  virtual void DrawSizeBox(HDC, const RECT&) {}
  // A tree view's rows painted on the DC (win/tree_view_paint.h); without
  // a drawing layer a tree view paints nothing.
  virtual void DrawTreeView(HDC, const TreeViewPicture&) {}
  // A list view's header and rows painted on the DC (win/list_view_paint.h);
  // without a drawing layer a list view paints nothing.
  virtual void DrawListView(HDC, const ListViewPicture&) {}
};

void SetGdiBridge(std::shared_ptr<GdiBridge> bridge);
std::shared_ptr<GdiBridge> GetGdiBridge();

// Text measured through the bridge; without one, every character is 6
// pixels wide and a line 13 high (the average character of the default
// dialog font), so that layout stays deterministic.
SIZE MeasureText(HFONT font, std::u16string_view text);
// The x of each boundary of the text (GdiBridge::TextPositions), with the
// same stand-in without a bridge.
std::vector<int> MeasurePositions(HFONT font, std::u16string_view text);

}  // namespace folio::win
