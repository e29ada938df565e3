// The grid's keyboard: the accelerator filter the container calls for
// every keystroke before it is dispatched, the key and character messages
// of the grid window, and what each key does to the current cell, the
// editor and the selection. Where a row or column key lands is
// key_navigation's; the grid is reached through GridInputHost.
#pragma once

#include "com/message_queue.h"
#include "core/types.h"
#include "core/windef.h"
#include "grid/input/input_host.h"
#include "grid/view/grid_scroller.h"

namespace folio::grid {

// Posted to the grid window by Ctrl+V and Ctrl+C outside the editor when
// the block or the dragged rows take the clipboard.
inline constexpr UINT WM_GRID_PASTEKEY = 0x85E;
inline constexpr UINT WM_GRID_COPYKEY = 0x85F;

class GridKeys {
 public:
  GridKeys(GridInputHost& host, GridScroller& scroller) : m_host(host), m_scroller(scroller) {}
  GridKeys(const GridKeys&) = delete;
  GridKeys& operator=(const GridKeys&) = delete;

  // 0 not the grid's, 1 handled (consumed), 2 handled and given to the
  // grid window. Enter may become Tab, and Tab the grid's next-cell key.
  int FilterAccelerator(MSG& msg);
  void OnKeyDown(WPARAM key);
  void OnChar(WPARAM character);

  // TranslatedKeyDown: the last key down was an Enter taken as Tab.
  VARIANT_BOOL TranslatedKeyDown() const { return m_translatedKeyDown; }
  void SetTranslatedKeyDown(VARIANT_BOOL value) { m_translatedKeyDown = value; }
  // IsChangeTabKeyIndex: the last Tab found a cell to go to.
  bool TabIndexChanged() const { return m_tabIndexChanged == 1; }
  // EnableTabKey: off, the next Tab (forward) may stay on the current cell
  // and turns it on again.
  void EnableTabKey(VARIANT_BOOL value) { m_enableTabKey = value; }
  // The page's script opened a cell's list: the key that follows leaves
  // the focus where the list put it.
  void NoteListOpenedByScript() { m_listOpenedByScript = true; }

 private:
  // The next (forward) or previous editable cell from the current one;
  // false when there is none.
  bool FindEditableCell(bool backward, bool fromCurrent, int* row, int* column);
  void MoveToNextEditableCell(bool backward);
  void MoveByRows(int key);
  void MoveByColumns(bool left, bool shift);

  GridInputHost& m_host;
  // Where the view stands: the layout, the rows and the current row.
  GridScroller& m_scroller;
  VARIANT_BOOL m_translatedKeyDown = VARIANT_FALSE;
  int m_tabIndexChanged = 0;
  VARIANT_BOOL m_enableTabKey = VARIANT_TRUE;
  bool m_listOpenedByScript = false;
};

}  // namespace folio::grid
