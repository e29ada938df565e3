// The multi-row grid's in-cell editor and drop-down list. The editor is one
// narrow EDIT window of the grid, subclassed, placed over the cell being
// edited and parked off-screen otherwise; it filters what is typed (length,
// digits, the sign and the decimals of numeric cells) and tells the grid
// window about keys, focus and characters. The list is one narrow
// "ComboLBox" popup owned by the grid window that offers the items of combo
// and lookup cells and tells the grid about keys, focus and clicks.
#pragma once

#include <string>

#include "win/win.h"

namespace folio::mgrid {

// WM_COMMAND codes of the editor's reports to the grid window.
inline constexpr WORD kReportKeySeen = 0x100;
inline constexpr WORD kReportCharTaken = 0x102;
inline constexpr WPARAM kReportKeyDone = 1027;
inline constexpr WORD kReportListClick = 0x201;
// Input kinds the editor knows (the CHILD element's inputtype bits).
inline constexpr int kEditNumeric = 1;
inline constexpr int kEditUpper = 2;
inline constexpr int kEditLower = 4;
inline constexpr int kEditPassword = 8;

class CEditCtrl {
 public:
  CEditCtrl() = default;
  ~CEditCtrl() { Destroy(); }
  CEditCtrl(const CEditCtrl&) = delete;
  CEditCtrl& operator=(const CEditCtrl&) = delete;

  // The edit window, child of the grid's window; false when it cannot be
  // made.
  bool Create(HWND parent);
  void Destroy();
  HWND Window() const { return m_hwnd; }
  // The whole text, widened from the page's code page.
  std::u16string Text(UINT codePage) const;
  void SetText(std::u16string_view text, UINT codePage);
  // Parked at (-3000, -3000), 2000 x 2000.
  void Park();

  bool active = false;
  int inputtype = 0;
  int limit = -1;
  int decimals = -1;
  std::u16string origtext;
  UINT codePage = 0;

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);
  // Whether a typed character may go in (Backspace always may).
  bool Accepts(char16_t ch) const;
  void Report(WPARAM wParam, LPARAM lParam);

  HWND m_hwnd = nullptr;
  HWND m_parent = nullptr;
  WNDPROC m_previous = nullptr;
};

class CListBox {
 public:
  CListBox() = default;
  ~CListBox() { Destroy(); }
  CListBox(const CListBox&) = delete;
  CListBox& operator=(const CListBox&) = delete;

  // The popup list owned by the grid's window, hidden; false when it
  // cannot be made.
  bool Create(HWND owner);
  void Destroy();
  HWND Window() const { return m_hwnd; }
  // Places the list at the screen point (x, y) just below a cell of
  // `cellHeight`, `count` items high; above the cell when it would pass the
  // screen's bottom.
  void Place(int x, int y, int width, int count, int cellHeight);
  // Shown, enabled and focused; or hidden, disabled and emptied of text.
  bool Show(bool show);
  void AddItem(std::u16string_view text, UINT codePage);
  // The font the list was given, deleted.
  void DeleteFont();
  // Parked at (-3000, -3000), 2000 x 2000.
  void Park();

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);
  void Report(WPARAM wParam, LPARAM lParam);

  HWND m_hwnd = nullptr;
  HWND m_owner = nullptr;
  WNDPROC m_previous = nullptr;
};

// The text a numeric field opens with: cut `decimals` digits behind its
// first "." (the "." too for 0; nothing cut below 0).
std::u16string CutDecimals(std::u16string text, int decimals);
// The text cut to `limit` characters (none below 0), one more when the
// field is numeric and a "." lies within the limit.
std::u16string CutToLimit(std::u16string text, int limit, bool numeric);
// Whether `result` is a numeric text the editor lets through: a "-" only at
// its start, no "." at its start or after a leading "-", one "." at most, at
// most `decimals` digits behind it (any number below 0).
bool NumericTextAllowed(std::u16string_view result, int decimals);

}  // namespace folio::mgrid
