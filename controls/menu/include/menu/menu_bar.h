// The menu bar's row of buttons: the top-level items of the menu (CBtnInfo,
// one per data-set row of level 1), one button for each (CPaxelImgBtn: a
// caption, a picture from the image set, or a gap), and the row that lays
// them out, finds the button under the mouse, keeps the hot and pressed
// ones, steps with the arrow keys and draws itself (CPaxelMenuBar).
//
// A bitmap picture is a strip of four equal frames: normal, pressed, hot,
// disabled.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "com/ptr.h"
#include "core/bstr.h"
#include "core/types.h"
#include "core/windef.h"
#include "gdi/gdi_types.h"

struct IImageSet;
struct IPicture;

namespace folio::menu {

// One menu item taken from a data-set row; also the item data of an
// owner-drawn popup item.
class CBtnInfo {
 public:
  CBtnInfo();
  CBtnInfo(const CBtnInfo&) = default;
  CBtnInfo& operator=(const CBtnInfo&) = default;
  virtual ~CBtnInfo() = default;

  // Row -1, not a leaf, enabled, the system grey text; the texts are kept.
  void Reset();

  core::Bstr m_bstrImage;  // the picture's name in the image set
  core::Bstr m_bstrText;
  LONG m_nRow = -1;
  LONG m_bLeaf = 0;
  LONG m_bEnabled = 1;
  COLORREF m_clrDisabled = 0;
};

// Whether an enable mark disables: its first character is "F" or "0"
// (ASCII case ignored).
bool DisablingMark(std::u16string_view mark);

class CPaxelMenuBar;

enum class PictureKind { None = 0, Bitmap = 1, Icon = 2 };

class CPaxelImgBtn {
 public:
  CPaxelImgBtn(CPaxelMenuBar* owner, int index, UINT codePage);
  CPaxelImgBtn(const CPaxelImgBtn&) = delete;
  CPaxelImgBtn& operator=(const CPaxelImgBtn&) = delete;
  virtual ~CPaxelImgBtn();

  void SetInfo(const CBtnInfo& info);
  // Takes a picture of the image set; false when it has no handle (the
  // button then has none).
  bool SetPicture(IPicture* picture, PictureKind kind, int maxHeight);
  // A picture of the library's own (0: the button becomes a gap).
  bool LoadResourceImage(UINT id);
  void MeasureButton(HDC dc, RECT& rect);
  void DrawButton(HDC dc);
  bool ContainsPoint(POINT at, int adjust) const;
  // The frame of the picture strip its state shows.
  int Frame() const;

  // The text in the page's code page (none: empty with m_hasText false).
  std::string m_text;
  bool m_hasText = false;
  LONG m_bEnabled = 0;
  COLORREF m_clrDisabled = 0;
  PictureKind m_kind = PictureKind::None;
  HANDLE m_hPicture = nullptr;
  com::ComPtr<IPicture> m_picture;
  bool m_ownsHandle = false;
  int m_nPicWidth = 0, m_nPicHeight = 0;
  RECT m_rect{};
  POINT m_ptText{};
  POINT m_ptPicture{};
  LONG m_bHot = 0, m_bPressed = 0;
  LONG m_bNoPicture = 0;
  int m_nGap = 40;
  int m_nIndex;

 private:
  void FreePicture();

  CPaxelMenuBar* m_owner;
  UINT m_codePage;
};

class CPaxelMenuBar {
 public:
  CPaxelMenuBar() = default;
  CPaxelMenuBar(const CPaxelMenuBar&) = delete;
  CPaxelMenuBar& operator=(const CPaxelMenuBar&) = delete;
  virtual ~CPaxelMenuBar() = default;

  void SetupButtons(int gap, int flag);
  void ClearButtons() { m_buttons.clear(); }
  // Pictures from the image set by the items' picture names; an unknown
  // name "SPT" makes a gap. False when the image set gives no pictures.
  bool LoadButtonImages(IImageSet* imageSet, int maxHeight);
  void LayoutRow(HWND window, HDC dc, const RECT& rect, int margin, int adjust);
  // The button under `at`, -1 for none; HitTest also makes it the keys'.
  int ButtonAt(POINT at, int adjust) const;
  int HitTest(POINT at, int adjust);
  void SetHot(int n);
  void ClearStates();
  int HoverAt(POINT at, int adjust);
  int PressAt(POINT at, int adjust);
  int ReleaseAt(POINT at, int adjust);
  void KeyStep(const MSG& msg);
  // The button whose popup is up: drawn pressed, the keys' button; the
  // others up.
  void ShowOpen(int n);
  void DrawBar(HDC dc);

  std::vector<std::unique_ptr<CBtnInfo>> m_items;
  std::vector<std::unique_ptr<CPaxelImgBtn>> m_buttons;
  int m_nGap = 40;
  int m_nGapFlag = 1;
  UINT m_nEdge = 4;  // BDR_RAISEDINNER
  RECT m_rcBar{};
  int m_nHeight = 0;
  int m_nStartX = 0;
  HWND m_hWnd = nullptr;
  UINT m_codePage = 0;
  int m_nPressed = -1;
  int m_nKey = 0;

 private:
  void Invalidate(int n);
  bool Valid(int n) const { return n >= 0 && n < static_cast<int>(m_buttons.size()); }
};

}  // namespace folio::menu
