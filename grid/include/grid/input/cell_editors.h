// The grid's in-cell editor windows: three edit windows over the current
// cell (single-line, multi-line, password), the subclass that filters what
// is typed into the one in use, and the drop-down list of combo and lookup
// cells. They tell the grid (their parent or owner) what happened through
// WM_COMMAND and WM_KEYDOWN.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "com/ptr.h"
#include "common/dataset_interfaces.h"
#include "grid/input/edit_rules.h"
#include "win/win.h"

namespace folio::grid {

// Notification codes the editors send the grid in WM_COMMAND.
inline constexpr WPARAM kEditFocusIn = MAKEWPARAM(0, 7);
inline constexpr WPARAM kEditFocusOut = MAKEWPARAM(0, 8);
inline constexpr WPARAM kEditListChoice = 8;
inline constexpr WPARAM kEditKeyPress = 0x0100;
inline constexpr WPARAM kEditKeyUp = 0x0101;

class CEditManager {
 public:
  virtual ~CEditManager() = default;
  bool CreateEditWindows(HWND parent);
  void DestroyEditWindows();
  HWND GetSingleLine() const { return m_singleLine; }
  HWND GetMultiLine() const { return m_multiLine; }
  HWND GetPassword() const { return m_password; }
  bool Created() const { return m_created; }
  // Scroll bars, read-only state and a repaint by the column's edit flags.
  static void ApplyWindowOptions(DWORD flags, HWND window, bool multiLine);

 private:
  HWND m_singleLine = nullptr;
  HWND m_multiLine = nullptr;
  HWND m_password = nullptr;
  bool m_created = false;
  DWORD m_baseStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP | ES_AUTOHSCROLL;
};

class CPaxelEditCtrl {
 public:
  CPaxelEditCtrl() = default;
  ~CPaxelEditCtrl() { Detach(); }
  CPaxelEditCtrl(const CPaxelEditCtrl&) = delete;
  CPaxelEditCtrl& operator=(const CPaxelEditCtrl&) = delete;

  void Attach(HWND edit, HWND grid);
  void Detach();
  HWND Window() const { return m_hwnd; }

  // 1 without a window, else 0.
  int StartEdit(int kind, int inputMode, std::u16string_view text, int maxLength, int decimals);
  int StartEditColumn(int kind, int inputMode, std::u16string_view columnId, std::u16string_view text, int maxLength,
                      int decimals);
  void SetAutoComma() { rules.autoComma = true; }
  void SetDateCheck() { rules.dateCheck = true; }
  void Show();
  void Hide();
  bool Visible() const;
  void Move(int x, int y, int width, int height);
  void SelectAll();
  void SetCaret(int position);
  std::u16string GetText() const;
  void RemoveCommasFromText();
  void FocusIfVisible();
  void SkipNextChars() { skipChars = 2; }

  EditRules rules;
  std::u16string columnId;
  int imeState = -1;
  int skipChars = 0;
  bool allShowEdit = false;
  bool editingActive = false;
  bool limitInitialDecimals = false;
  bool cellMoveLeftRight = false;

  // The window procedure the subclass puts in place.
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnChar(WPARAM ch, LPARAM lParam);
  LRESULT OnKeyDown(WPARAM key, LPARAM lParam);
  void Regroup(int mode);
  // Backspace and Delete in a decimal: undone when the digits would pass
  // their limits (the point was deleted).
  LRESULT DecimalDelete(UINT message, WPARAM wParam, LPARAM lParam);
  void Selection(int* start, int* end) const;

  HWND m_hwnd = nullptr;
  HWND m_grid = nullptr;
  WNDPROC m_previous = nullptr;
};

class CPaxelEditList {
 public:
  CPaxelEditList() = default;
  ~CPaxelEditList() { Close(); }
  CPaxelEditList(const CPaxelEditList&) = delete;
  CPaxelEditList& operator=(const CPaxelEditList&) = delete;

  void OpenCodeList(HWND owner, HFONT font, const RECT& rect, int rowHeight, std::u16string_view currentText,
                    const std::vector<std::u16string>& items);
  void OpenLookup(HWND owner, HFONT font, const RECT& rect, int rowHeight, std::u16string_view currentText,
                  IDataSet* set, std::u16string_view keyColumn, const std::vector<std::u16string>& displayColumns,
                  std::u16string_view filterColumn, std::u16string_view filterValue, int align, bool lines);
  // The type-ahead list of a lookup: the rows whose display column
  // `matchColumn` begins with `typed` (ASCII case ignored); `*lastMatch`
  // gets each match's text in turn. TRUE when nothing is shown (no display
  // columns, no match: the window is then gone), FALSE when the list shows.
  BOOL OpenLookupMatches(HWND owner, HFONT font, const RECT& rect, int rowHeight, std::u16string_view currentText,
                         IDataSet* set, std::u16string_view keyColumn,
                         const std::vector<std::u16string>& displayColumns, std::u16string_view filterColumn,
                         std::u16string_view filterValue, int align, bool lines, std::u16string_view typed);
  // The list window's frame above and below its rows: a list placed for n
  // rows is n row heights and this much high, and shows its last row whole.
  static int FrameHeight();
  void Show();
  void Hide();
  void Close();
  // Flat scroll bars on the list, now and for every list opened later.
  void SetFlatScrollBars(bool on);
  bool FlatScrollBars() const { return m_flat; }
  HWND Window() const { return m_hwnd; }
  bool Visible() const;
  // The entries in the type-ahead list.
  int MatchCount() const { return static_cast<int>(m_matchRows.size()); }
  int matchColumn = 0;
  std::u16string* lastMatch = nullptr;
  bool matchMode = false;

  int listKind = 11;
  int selectedIndex = -1;
  int openIndex = -1;
  int itemCount = 0;
  int visibleRows = 10;
  int rowHeight = 20;
  int topIndex = 0;
  bool closing = false;
  bool escapePressed = false;
  // Where the focus went when losing it closed the list (nullptr: to no
  // window); none when the list closed otherwise.
  std::optional<HWND> focusTakenBy;
  bool keyboardMode = false;
  bool listWheel = false;
  int align = 0;
  bool lines = false;
  // The entry under the selection: the row of the lookup set (0-based)
  // after the filter's mapping.
  int SelectedRow() const;

  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void Place(const RECT& rect);
  void SetScroll(bool redraw);
  void OnKeyDown(WPARAM key);
  void Choose();
  void HandBackFocus();
  void Paint(HDC dc);
  std::u16string EntryText(int entry, size_t displayColumn) const;
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  HWND m_hwnd = nullptr;
  HWND m_owner = nullptr;
  bool m_flat = false;
  HFONT m_font = nullptr;
  std::vector<std::u16string> m_items;
  com::ComPtr<IDataSet> m_lookupSet;
  std::u16string m_keyColumn;
  std::vector<std::u16string> m_displayColumns;
  std::vector<int> m_filteredRows;
  std::vector<int> m_matchRows;
  std::u16string m_matchText;
};

}  // namespace folio::grid
