// What moves when a header is dragged or its head-move button used: the
// header units (a column, a level-2 group or a level-1 group), the units
// among which one may move, where a dragged one lands, and the head-move
// list's items and choice.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/windef.h"
#include "grid/grid_model.h"
#include "grid/view/grid_geometry.h"

namespace folio::grid {

// A header unit: a column ('c'), a level-2 group ('g') or a level-1 group
// ('x') with its columns first to last.
struct HeaderUnit {
  char16_t kind = u'c';
  int index = -1;
  int first = 0;
  int last = -1;
  int Count() const { return last - first + 1; }
  friend bool operator==(const HeaderUnit& a, const HeaderUnit& b) { return a.kind == b.kind && a.index == b.index; }
};

// The unit a header band shows over a column: the band's code (-5
// level-1, -4 level-2, -3 title) picks the group or the column.
HeaderUnit UnitAt(const CGridModel& model, int column, int bandCode);
// Where a unit's header cell begins in its band, and the visible extent of
// its columns from there down to the rows (left >= right when none shows).
int UnitBandTop(const CGridModel& model, const GridGeometry& geometry, const HeaderUnit& unit);
RECT UnitExtent(const CGridModel& model, const GridGeometry& geometry, const HeaderUnit& unit);
// The units among which `unit` may move, itself included, in column
// order: the columns of its level-2 group, the group-less columns of its
// level-1 group, the level-2 groups of its level-1 group, or the
// top-level units.
std::vector<HeaderUnit> SiblingUnits(const CGridModel& model, const HeaderUnit& unit);
// Shown, not fixed and past the fixed columns.
bool UnitShownAndMovable(const CGridModel& model, const HeaderUnit& unit);

// Where a dragged unit lands with the pointer at x over `column`: before
// the sibling unit there (its left half, or its middle while the pointer
// moves left) or after it; where it is when over itself or over no
// sibling. `extent` gives a unit's visible left and right; lineX is where
// the line that shows the place is drawn.
struct HeaderDrop {
  int before = 0;
  int lineX = 0;
};
HeaderDrop HeaderDropAt(const CGridModel& model, const HeaderUnit& dragged, int column, int x, int direction,
                        const std::function<RECT(const HeaderUnit&)>& extent);

// The head-move list for `unit`: "index,kind:title" of each sibling it may
// move before (mode 1: not the one right after it, where it stands
// already) or change places with (mode 2); `columnTitle` gives a column's
// header text.
std::vector<std::u16string> HeadMoveList(const CGridModel& model, const HeaderUnit& unit, int mode,
                                          const std::function<std::u16string(int column)>& columnTitle);
// The list's chosen item carried out on the model: `unit` moved before, or
// swapped with, the unit the item names, both as their columns stand now.
// False when nothing moved (an item or unit that is gone, or a move the
// model refuses).
bool ApplyHeadMoveChoice(CGridModel& model, int mode, const HeaderUnit& unit, std::u16string_view item);

}  // namespace folio::grid
