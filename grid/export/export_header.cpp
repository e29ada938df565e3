// Where each header cell of the grid goes in a sheet written cell by cell,
// and how a header text is broken into lines.
#include <algorithm>
#include <string>
#include <vector>

#include "grid/export/export_header.h"
#include "grid/text_split.h"

namespace folio::grid {

namespace {

// The export position of the last exported column at or before `last`.
int LastPosition(const std::vector<int>& map, int last) {
  int position = -1;
  for (int k = 0; k <= last && k < static_cast<int>(map.size()); ++k)
    if (map[static_cast<size_t>(k)] >= 0) position = map[static_cast<size_t>(k)];
  return position;
}

}  // namespace

std::u16string SplitHeaderLines(const std::u16string& text) {
  const char16_t separator = HeaderLineSeparator(text);
  std::u16string lines = text;
  for (char16_t& c : lines)
    if (c == separator) c = u'\n';
  return lines;
}

std::vector<ExportHeaderCell> LayoutExportHeader(const CGridModel& model, const std::vector<int>& map, int startRow,
                                                 int* headerRows) {
  const bool upperRow = model.hasTopGroups != 0, lowerRow = model.hasGroups != 0;
  *headerRows = upperRow && lowerRow ? 3 : upperRow || lowerRow ? 2 : 1;
  std::vector<ExportHeaderCell> cells;
  int lastUpper = -1, lastLower = -1;
  for (int i = 0; i < model.columns.GetCount() && i < static_cast<int>(map.size()); ++i) {
    const int position = map[static_cast<size_t>(i)];
    if (position < 0) continue;
    const CGridColumn* c = model.columns.GetAt(i);
    const CGridHeaderGroup* upper = upperRow ? model.topGroups.GetAt(c->topgroupindex) : nullptr;
    const CGridHeaderGroup* lower = lowerRow ? model.groups.GetAt(c->groupindex) : nullptr;
    if (upper && c->topgroupindex != lastUpper) {
      cells.push_back({ExportHeaderCell::Kind::kUpper, c->topgroupindex, startRow, startRow, position,
                       std::max(position, LastPosition(map, upper->lastcolumn))});
      lastUpper = c->topgroupindex;
    }
    if (lower && c->groupindex != lastLower) {
      const int a = upperRow && lower->parentindex >= 0 ? 1 : 0, b = upperRow ? 1 : 0;
      cells.push_back({ExportHeaderCell::Kind::kLower, c->groupindex, startRow + a, startRow + b, position,
                       std::max(position, LastPosition(map, lower->lastcolumn))});
      lastLower = c->groupindex;
    }
    int top = 0;
    if (upperRow && lowerRow) top = lower ? 2 : upper ? 1 : 0;
    else if (upperRow) top = upper ? 1 : 0;
    else if (lowerRow) top = lower ? 1 : 0;
    cells.push_back({ExportHeaderCell::Kind::kColumn, i, startRow + top, startRow + *headerRows - 1, position,
                     position});
  }
  return cells;
}

int ExportedColumnCount(const std::vector<int>& map) {
  return static_cast<int>(std::count_if(map.begin(), map.end(), [](int at) { return at >= 0; }));
}

}  // namespace folio::grid
