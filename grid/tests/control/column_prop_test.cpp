// ColumnProp through the grid's dispatch interface, as a page script uses
// it: which column or group an id reaches, and what each kind of keyword
// repaints at once (the grid window's drawing logged) with Redraw on and off.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "gdi/window_dc.h"
#include "grid_window_fixture.h"

namespace folio::grid::testing {
namespace {

class GridColumnPropTest : public GridWindowWithDataTest {
 protected:
  static Variant Prop(IGrid* grid, const char16_t* id, const char16_t* keyword) {
    return Get(grid, u"ColumnProp", {Str(id), Str(keyword)});
  }
  static void SetProp(IGrid* grid, const char16_t* id, const char16_t* keyword, const Variant& value) {
    EXPECT_EQ(Put(grid, u"ColumnProp", {Str(id), Str(keyword)}, value), S_OK);
  }
};

TEST_F(GridColumnPropTest, AnIdReachesTheLastColumnThenLevel2ThenLevel1Groups) {
  auto grid = Place(1252);
  Put(grid.get(), u"Format",
      Str(u"<X> id=TOP, name=Level1 <G> id=MID, name=Level2 <C> id=A, name=first, width=10 </C></G></X>"
          u"<G> id=A, name=GroupA <C> id=B, width=20 </C></G>"
          u"<C> id=a, name=second, width=30 </C><C> id=\u00c9t\u00e9, width=40 </C>"
          u"<X> id=TOP2, name=Top2 <G> id=top2, name=Mid2 <C> id=C </C></G></X>"));
  // Two columns "A" and "a": the later one, whatever the case of id and keyword.
  EXPECT_EQ(Text(Prop(grid.get(), u"A", u"width")), "30");
  SetProp(grid.get(), u"a", u"WIDTH", Long(35));
  EXPECT_EQ(grid->Model().columns.GetAt(0)->width, 10);
  EXPECT_EQ(grid->Model().columns.GetAt(2)->width, 35);
  // The group of that id is never reached.
  EXPECT_EQ(Text(Prop(grid.get(), u"A", u"title")), "second");
  // Letters outside ASCII match exactly.
  EXPECT_EQ(Text(Prop(grid.get(), u"\u00c9t\u00e9", u"width")), "40");
  EXPECT_EQ(Prop(grid.get(), u"\u00e9t\u00e9", u"width").vt, VT_EMPTY);
  // Groups: level 2 before level 1 of the same id.
  EXPECT_EQ(Text(Prop(grid.get(), u"mid", u"title")), "Level2");
  EXPECT_EQ(Text(Prop(grid.get(), u"top", u"title")), "Level1");
  EXPECT_EQ(Text(Prop(grid.get(), u"TOP2", u"title")), "Mid2");
  // Unknown ids and keywords: nothing read, nothing written, nothing reported.
  EXPECT_EQ(Prop(grid.get(), u"nosuchid", u"width").vt, VT_EMPTY);
  EXPECT_EQ(Prop(grid.get(), u"A", u"nosuchkeyword").vt, VT_EMPTY);
  SetProp(grid.get(), u"nosuchid", u"width", Long(1));
  SetProp(grid.get(), u"A", u"nosuchkeyword", Long(1));
  EXPECT_EQ(Text(Get(grid.get(), u"ErrorCode")), "0");
}

// Which bands a write repaints at once: "H" the header, "R" body rows,
// "S" the summary row.
TEST_F(GridColumnPropTest, EachRefreshClassRepaintsWhatItNames) {
  Rows(3);
  auto grid = Show({0, 0, 300, 200}, {{u"BorderStyle", Long(0)}, {u"ViewSummary", Long(1)}, {u"DataID", Str(u"ds")}},
                   u"<C> id=A, width=100 </C><C> id=B, width=100, sumtext=@sum </C>");
  Settle();
  auto log = std::make_shared<gdi::CallLog>();
  gdi::SetWindowCallLog(grid->Window(), log);
  const int summaryTop = grid->Layout().clientHeight - 20;
  struct Case {
    bool redraw;
    const char16_t* keyword;
    Variant value;
    std::string bands;
    bool redrawAfter;
  } cases[] = {
      {true, u"headbgcolor", Str(u"#FF0000"), "HS", true},
      {true, u"backcolor", Str(u"#00FF00"), "HRS", true},
      {false, u"backcolor", Str(u"#0000FF"), "", false},
      {false, u"headbgcolor", Str(u"#00FFFF"), "", false},
      {false, u"checkboxtext", Str(u"B"), "HRS", false},
      {false, u"wordwrap", Str(u"word"), "HRS", true},
      {false, u"password", Str(u"false"), "HRS", true},
      {true, u"value", Str(u"a"), "", true},  // the current value in other case
      {true, u"listcount", Long(5), "", true},
      {true, u"width", Long(120), "HRS", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.keyword));
    Put(grid.get(), u"Redraw", Bool(c.redraw ? -1 : 0));
    log->Clear();
    SetProp(grid.get(), u"A", c.keyword, c.value);
    EXPECT_EQ(PaintedBands(*log, summaryTop), c.bands);
    EXPECT_EQ(Get(grid.get(), u"Redraw").boolVal != VARIANT_FALSE, c.redrawAfter);
  }
  // Written while Redraw was off: stored all the same.
  EXPECT_EQ(Text(Prop(grid.get(), u"A", u"backcolor")), std::to_string(0xFF0000));
  gdi::SetWindowCallLog(grid->Window(), nullptr);
}

// A width written by a script ends percentage widths for good.
TEST_F(GridColumnPropTest, AWidthStopsPercentWidths) {
  auto grid = Show({0, 0, 316, 200}, {{u"BorderStyle", Long(0)}, {u"PercentWidthMode", Bool(-1)}},
                   u"<C> id=A, width=50% </C><C> id=B, width=50% </C>");
  SetProp(grid.get(), u"A", u"width", Long(40));
  Put(grid.get(), u"Redraw", Bool(-1));
  grid->RefreshLayout(false);
  EXPECT_EQ(grid->Model().columns.GetAt(0)->width, 40);
}

}  // namespace
}  // namespace folio::grid::testing
