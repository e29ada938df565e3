// Header units, the places they move to and the head-move list.
#include "grid/input/header_units.h"

#include <algorithm>
#include <cstdlib>

#include "core/wtext.h"

namespace folio::grid {

HeaderUnit UnitAt(const CGridModel& model, int column, int bandCode) {
  const CGridColumn* c = model.columns.GetAt(column);
  HeaderUnit unit{u'c', column, column, column};
  if (!c) return unit;
  const CGridHeaderGroup* g = nullptr;
  if (bandCode == -5 && (g = model.topGroups.GetAt(c->topgroupindex)))
    unit = HeaderUnit{u'x', c->topgroupindex, g->firstcolumn, g->lastcolumn};
  else if ((bandCode == -5 || bandCode == -4) && (g = model.groups.GetAt(c->groupindex)))
    unit = HeaderUnit{u'g', c->groupindex, g->firstcolumn, g->lastcolumn};
  return unit;
}

std::vector<HeaderUnit> SiblingUnits(const CGridModel& model, const HeaderUnit& unit) {
  const int count = model.columns.GetCount();
  const CGridColumn* own = model.columns.GetAt(unit.first);
  const CGridHeaderGroup* ownGroup = unit.kind == u'g' ? model.groups.GetAt(unit.index) : nullptr;
  // The scope: which columns take part, and at which depth their units are
  // taken (0 the top level, 1 inside a level-1 group, 2 inside a level-2
  // group).
  int depth = 0;
  int scope = -1;
  if (unit.kind == u'c' && own && own->groupindex >= 0) {
    depth = 2;
    scope = own->groupindex;
  } else if (unit.kind == u'c' && own && own->topgroupindex >= 0) {
    depth = 1;
    scope = own->topgroupindex;
  } else if (unit.kind == u'g' && ownGroup && ownGroup->parentindex >= 0) {
    depth = 1;
    scope = ownGroup->parentindex;
  }
  std::vector<HeaderUnit> units;
  for (int column = 0; column < count; ++column) {
    const CGridColumn* c = model.columns.GetAt(column);
    HeaderUnit key{u'c', column, column, column};
    if (depth == 2) {
      if (c->groupindex != scope) continue;
    } else if (depth == 1) {
      if (c->topgroupindex != scope) continue;
      // A column moves among the group's own columns, a level-2 group
      // among the group's level-2 groups.
      if ((unit.kind == u'c') != (c->groupindex < 0)) continue;
      if (c->groupindex >= 0) key = UnitAt(model, column, -4);
    } else {
      key = c->topgroupindex >= 0 ? UnitAt(model, column, -5) : c->groupindex >= 0 ? UnitAt(model, column, -4) : key;
    }
    if (std::find(units.begin(), units.end(), key) == units.end()) units.push_back(key);
  }
  return units;
}

bool UnitShownAndMovable(const CGridModel& model, const HeaderUnit& unit) {
  if (unit.kind == u'c') {
    const CGridColumn* c = model.columns.GetAt(unit.index);
    return c && c->show && !c->fixed && unit.index >= model.fixedColumnCount;
  }
  const CGridHeaderGroup* g = (unit.kind == u'x' ? model.topGroups : model.groups).GetAt(unit.index);
  return g && g->show && !g->fixed && unit.first >= model.fixedColumnCount;
}

HeaderDrop HeaderDropAt(const CGridModel& model, const HeaderUnit& dragged, int column, int x, int direction,
                        const std::function<RECT(const HeaderUnit&)>& extent) {
  const std::vector<HeaderUnit> units = SiblingUnits(model, dragged);
  const auto over = std::find_if(units.begin(), units.end(),
                                 [&](const HeaderUnit& u) { return column >= u.first && column <= u.last; });
  if (over == units.end() || *over == dragged) {
    // Nothing moves: the unit stays where it is.
    return {dragged.first, static_cast<int>(extent(dragged).left)};
  }
  const RECT r = extent(*over);
  const int twice = 2 * x, sum = static_cast<int>(r.left + r.right);
  const bool before = twice < sum || (twice == sum && direction < 0);
  return before ? HeaderDrop{over->first, static_cast<int>(r.left)}
                : HeaderDrop{over->last + 1, static_cast<int>(r.right)};
}

std::vector<std::u16string> HeadMoveList(const CGridModel& model, const HeaderUnit& unit, int mode,
                                          const std::function<std::u16string(int column)>& columnTitle) {
  const std::vector<HeaderUnit> units = SiblingUnits(model, unit);
  const auto own = std::find(units.begin(), units.end(), unit);
  std::vector<std::u16string> items;
  for (auto u = units.begin(); u != units.end(); ++u) {
    if (u == own || (mode == 1 && own != units.end() && u == own + 1) || !UnitShownAndMovable(model, *u)) continue;
    std::u16string text = core::Utf8ToUtf16(std::to_string(u->index)) + u',' + u->kind + u':';
    if (u->kind == u'c') text += columnTitle(u->index);
    else text += (u->kind == u'x' ? model.topGroups : model.groups).GetAt(u->index)->title;
    items.push_back(std::move(text));
  }
  return items;
}

bool ApplyHeadMoveChoice(CGridModel& model, int mode, const HeaderUnit& unit, std::u16string_view item) {
  // "index,kind:text"
  const std::u16string_view head = item.substr(0, item.find(u':'));
  const size_t comma = head.find(u',');
  if (comma == std::u16string_view::npos || comma + 1 >= head.size()) return false;
  const int index = std::atoi(core::Utf16ToUtf8(head.substr(0, comma)).c_str());
  const char16_t kind = head[comma + 1];
  HeaderUnit target{kind, index, index, index};
  if (kind != u'c') {
    const CGridHeaderGroup* g = (kind == u'x' ? model.topGroups : model.groups).GetAt(index);
    if (!g) return false;
    target.first = g->firstcolumn;
    target.last = g->lastcolumn;
  } else if (!model.columns.GetAt(index)) {
    return false;
  }
  HeaderUnit moving = unit;
  if (moving.kind != u'c') {
    const CGridHeaderGroup* g = (moving.kind == u'x' ? model.topGroups : model.groups).GetAt(moving.index);
    if (!g) return false;
    moving.first = g->firstcolumn;
    moving.last = g->lastcolumn;
  }
  return mode == 1 ? model.MoveColumnBlock(moving.first, moving.Count(), target.first)
                   : model.SwapColumnBlocks(moving.first, moving.Count(), target.first, target.Count());
}

int UnitBandTop(const CGridModel& model, const GridGeometry& geometry, const HeaderUnit& unit) {
  if (unit.kind == u'x') return 0;
  if (unit.kind == u'g') {
    const CGridHeaderGroup* g = model.groups.GetAt(unit.index);
    return g && g->parentindex >= 0 ? geometry.Level1BandHeight() : 0;
  }
  const CGridColumn* c = model.columns.GetAt(unit.index);
  if (c && c->groupindex >= 0) return geometry.Level1BandHeight() + geometry.Level2BandHeight();
  if (c && c->topgroupindex >= 0) return geometry.Level1BandHeight();
  return 0;
}

RECT UnitExtent(const CGridModel& model, const GridGeometry& geometry, const HeaderUnit& unit) {
  RECT extent{0, 0, 0, 0};
  bool any = false;
  geometry.WalkColumns(geometry.IndicatorWidth(), [&](int c, int at) {
    if (c < unit.first || c > unit.last) return;
    const int right = at + model.columns.GetAt(c)->width;
    extent.left = any ? std::min<int>(extent.left, at) : at;
    extent.right = any ? std::max<int>(extent.right, right) : right;
    any = true;
  });
  extent.right = std::min<int>(extent.right, geometry.Layout().clientWidth);
  extent.top = UnitBandTop(model, geometry, unit);
  extent.bottom = geometry.BodyTop();
  return extent;
}

}  // namespace folio::grid
