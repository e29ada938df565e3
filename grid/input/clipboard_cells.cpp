// Pasted fields into cells, the cells a copy request reports, and what a
// drop of text does.
#include "grid/input/clipboard_cells.h"

#include <algorithm>
#include <vector>

#include "com/drag_drop.h"
#include "grid/text_split.h"
#include "win/messages.h"

namespace folio::grid {

void ForEachPastedField(std::u16string_view text, CellPos from, int rowCount, int columnCount,
                        const std::function<bool(int column)>& shown,
                        const std::function<void(int row, int column, const std::u16string& field)>& paste) {
  const std::vector<std::u16string> lines = SplitText(text, u"\n", 0, false, false, false);
  for (size_t line = 0; line < lines.size(); ++line) {
    const int row = from.row + static_cast<int>(line);
    if (row >= rowCount) break;
    // Lines copied from the grid, or from any program here, end in CR LF:
    // the CR is the line's end, not part of its last field.
    std::u16string_view text = lines[line];
    if (!text.empty() && text.back() == u'\r') text.remove_suffix(1);
    const std::vector<std::u16string> fields = SplitText(text, u"\t", 0, false, false, false);
    int column = from.column;
    for (const std::u16string& field : fields) {
      while (column < columnCount && !shown(column)) ++column;
      if (column >= columnCount) break;
      paste(row, column, field);
      ++column;
    }
  }
}

CopyArea CopyRequestArea(const CellBlock& block, int columnCount, bool wholeRows, const RowMarks* marks,
                         int rowCount) {
  CopyArea area;
  area.firstRow = block.TopRow();
  area.lastRow = block.BottomRow();
  const int lastColumn = std::max(columnCount - 1, 0);
  area.firstColumn = std::clamp(block.LeftColumn(), 0, lastColumn);
  area.lastColumn = std::clamp(block.RightColumn(), 0, lastColumn);
  if (wholeRows) {
    area.firstColumn = 0;
    area.lastColumn = columnCount - 1;
  }
  if (marks) {
    int first = -1, last = -1;
    for (int row = 0; row < rowCount; ++row)
      if (marks->GetRowMark(row)) {
        if (first < 0) first = row;
        last = row;
      }
    if (first >= 0) {
      area.firstRow = first;
      area.lastRow = last;
    }
  }
  return area;
}

DWORD DropEffectFor(DWORD keys, DWORD allowed, bool moveByDefault) {
  const DWORD wanted = (keys & MK_CONTROL) ? DROPEFFECT_COPY
                       : (keys & MK_SHIFT) ? DROPEFFECT_MOVE
                       : moveByDefault     ? DROPEFFECT_MOVE
                                           : DROPEFFECT_COPY;
  if (const DWORD both = wanted & allowed) return both;
  if (allowed & DROPEFFECT_MOVE) return DROPEFFECT_MOVE;
  if (allowed & DROPEFFECT_COPY) return DROPEFFECT_COPY;
  return DROPEFFECT_NONE;
}

}  // namespace folio::grid
