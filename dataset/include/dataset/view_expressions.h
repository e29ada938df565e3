// The texts that configure the view: the sort expressions (SortExpr and
// SortExpr2) and the group expression of the cross-tab (GroupExpr).
//
// SortExpr: cut into entries at every "+" and "-", the sign staying at the
// front of the entry it opens; blanks dropped, quotes without meaning. A
// leading "-" sorts descending, "+" or none ascending; an empty id adds
// nothing.  COL1-COL2+COL3  gives COL1 up, COL2 down, COL3 up.
//
// SortExpr2: for ids that hold blanks, signs or commas. Outside brackets
// blanks are skipped, signs collected and every other character ignored;
// "[" opens an id in which every character counts, nested brackets
// included; the "]" that closes the outermost bracket ends the entry, read
// with the signs collected before it.  [Cust Name]-[Net-Amount]  gives
// "Cust Name" up and "Net-Amount" down.
//
// GroupExpr: exactly three items cut at "," with blanks dropped: the key
// ids (cut at ":"), the pivot id, the value ids (cut at ":").
//   DEPT:UNIT,MONTH,AMT:QTY
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace folio::dataset {

struct SortKey {
  std::u16string id;
  int direction = 1;  // 1 ascending, -1 descending

  bool operator==(const SortKey&) const = default;
};

std::vector<SortKey> ParseSortExpr(std::u16string_view text);
std::vector<SortKey> ParseSortExpr2(std::u16string_view text);

struct GroupExpression {
  std::vector<std::u16string> keys;
  std::u16string pivot;
  std::vector<std::u16string> values;

  // A parse that gave no key leaves everything empty.
  bool Empty() const { return keys.empty(); }
};

GroupExpression ParseGroupExpr(std::u16string_view text);

}  // namespace folio::dataset
