// The grid's cells and the clipboard: Ctrl+C on the current cell, the copy
// and paste requests the page answers (messages from the keyboard), and
// tab-separated text pasted into the cells from the current one on. Text
// travels as CF_TEXT in the page's code page; pastes write through the
// data set.
#pragma once

#include <string>
#include <string_view>

#include "grid/input/input_host.h"
#include "grid/view/grid_scroller.h"

namespace folio::grid {

class CellClipboard {
 public:
  CellClipboard(GridInputHost& host, GridScroller& scroller) : m_host(host), m_scroller(scroller) {}
  CellClipboard(const CellClipboard&) = delete;
  CellClipboard& operator=(const CellClipboard&) = delete;

  // Ctrl+C in cell mode: the current cell's display text, unless the cell
  // hides or has no text (check box, picture, password) or its editor
  // copies by itself.
  void CopyCell();
  // OnCopy with the block's corners in order; in row mode the whole rows,
  // and with MultiRowSelect the first and last marked rows.
  void CopyRequest();
  // OnPaste with the current cell (the first column in row mode).
  void PasteRequest();
  // Tab-separated fields of CR LF lines into the cells from the current
  // one on: each line a row down, each field the next visible column; only
  // cells a user could type into are written, each text cut to what its
  // data column holds.
  void PasteFields(std::u16string_view text);

 private:
  void PasteField(int row, int column, const std::u16string& text);

  GridInputHost& m_host;
  // Where the view stands: the layout, the rows and the current row.
  GridScroller& m_scroller;
};

}  // namespace folio::grid
