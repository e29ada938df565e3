// One attribute of one column or header group, read and changed by keyword
// after the Format built them (IGrid::ColumnProp). Each record kind has one
// keyword table: a row lists every synonym, what a write stores, what a
// read gives and how much of the grid a write repaints. The control finds
// the record and does the repainting the write asks for.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/variant.h"
#include "grid/export_text.h"
#include "grid/grid_model.h"

namespace folio::grid {

// What the grid does after a write.
enum class PropRefresh {
  kNone,
  kRebind,          // columns bound again; layout refresh bringing the current row into view, if Redraw
  kLayout,          // layout refresh, if Redraw
  kHeader,          // header and summary rows, if Redraw
  kRows,            // header, summary and body rows, if Redraw
  kRowsNow,         // header and body rows whatever Redraw is; Redraw left as it was
  kRowsNowRedraw,   // the same, and Redraw TRUE afterwards
  kLayoutNowRedraw, // layout refresh bringing the current row into view whatever Redraw is; Redraw TRUE afterwards
  kEdit,            // as kRows, skipped while BlockInvalidateGridForEdit is on
  kValue,           // columns bound again, pictures loaded again, then as kRebind
  kPictures,        // pictures loaded again, then the layout refresh bringing the current row into view, if Redraw
};

struct PropWrite {
  bool done = false;  // the keyword is one of the record's and writes
  PropRefresh refresh = PropRefresh::kNone;
  bool userResized = false;  // a width was set: percentage widths no longer apply
  bool language = false;     // the input-method mode of the current cell again
};

// A column's attribute; nullopt for an unknown or write-only keyword and
// for reads that give no value. `visible` is the grid's judgement of the
// column with its groups, which the `show` read reports.
std::optional<core::Variant> GetColumnProp(const CGridModel& model, const CGridColumn& column,
                                           std::u16string_view keyword, bool visible);
// Changes a column's attribute; `value` nullopt is an absent value.
// `codePage` is the page's, for the digit limits.
PropWrite PutColumnProp(CGridModel& model, CGridColumn& column, std::u16string_view keyword,
                        const std::optional<std::u16string>& value, UINT codePage);

// The same for a header group; `parent` is a level-2 group's level-1 group
// (null for level-1 groups and level-2 groups outside one).
std::optional<core::Variant> GetGroupProp(const CGridModel& model, const CGridHeaderGroup& group,
                                          const CGridHeaderGroup* parent, std::u16string_view keyword);
PropWrite PutGroupProp(CGridModel& model, CGridHeaderGroup& group, std::u16string_view keyword,
                       const std::optional<std::u16string>& value);

}  // namespace folio::grid
