// Keeping the subtotal rows of a view right while rows and cells change
// under them: the group sums after a cell changes, and the groups a deleted
// row leaves behind. The subtotal rows are the live rows of status 4 whose
// level is above 0; the view builds them, this only brings them up to date.
#pragma once

#include <vector>

#include "dataset/record_store.h"

namespace folio::dataset {

inline constexpr int kGrandTotalLevel = 9999;

// One subtotal definition as the upkeep reads it: its column (0-based, -1
// for none) and its level (1 to 9998 for a group, 9999 the grand total).
struct SubtotalEntry {
  int column = -1;
  int level = 0;
};

struct SubtotalLayout {
  std::vector<SubtotalEntry> entries;  // in definition order, the total entry first when there is one
  bool top = false;                    // subtotal rows above their group (else below it)

  bool empty() const { return entries.empty(); }
  // A group definition: a column and a level from 1 to 9998.
  static bool IsGroup(const SubtotalEntry& e) { return e.column >= 0 && e.level >= 1 && e.level < kGrandTotalLevel; }
  bool IsGroupColumn(int column) const;
  // The levels brought up to date, innermost first: the group levels from
  // the last definition to the first (one equal to the level taken just
  // before it is skipped), then the grand total when the list starts with it.
  std::vector<int> UpkeepLevels() const;
};

// After a cell of `column` in live row `row` changed: the subtotal rows of
// the groups around the row get the column's new group sums, written
// without status tracking. Does nothing when no subtotal row stands on the
// row's side (above with the top placement, below otherwise).
void UpdateGroupSums(CPaxelRecord& store, const SubtotalLayout& layout, int row, int column);

// After live row `position` was deleted (and perhaps removed from the live
// list): the subtotal rows of the groups that held it. A group left with no
// row loses its subtotal row; the others get new sums of every numeric
// column that is neither constant nor a group column. Answers how many
// subtotal rows were removed.
int UpdateAfterDelete(CPaxelRecord& store, const SubtotalLayout& layout, int position, bool hide);

}  // namespace folio::dataset
