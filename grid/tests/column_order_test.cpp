// The column order: blocks moved and swapped, and the groups' column
// ranges following the columns.
#include <gtest/gtest.h>

#include <string>

#include "core/wtext.h"
#include "grid/grid_model.h"

using namespace folio::grid;

namespace {

// A, then the level-1 group X1 holding the level-2 group G1 (B, C) and D,
// then E.
constexpr char16_t kFormat[] =
    u"<C> id=A </C> <X> id=X1 <G> id=G1 <C> id=B </C> <C> id=C </C> </G> <C> id=D </C> </X> <C> id=E </C>";

std::string Order(const CGridModel& model) {
  std::string ids;
  for (int c = 0; c < model.columns.GetCount(); ++c) ids += folio::core::Utf16ToUtf8(model.columns.GetAt(c)->id);
  return ids;
}

std::string Range(const CGridHeaderGroup* g) { return std::to_string(g->firstcolumn) + ".." + std::to_string(g->lastcolumn); }

TEST(ColumnOrder, BlocksMoveAndSwapAndGroupsFollow) {
  struct Case {
    const char* what;
    bool (*apply)(CGridModel&);
    bool done;
    const char* order;
    const char* x1;
    const char* g1;
  } cases[] = {
      {"the group X1 to the front", [](CGridModel& m) { return m.MoveColumnBlock(1, 3, 0); }, true, "BCDAE", "0..2", "0..1"},
      {"G1 to the end", [](CGridModel& m) { return m.MoveColumnBlock(1, 2, 5); }, true, "ADEBC", "1..4", "3..4"},
      {"A after D", [](CGridModel& m) { return m.MoveColumnBlock(0, 1, 4); }, true, "BCDAE", "0..2", "0..1"},
      {"to its own place", [](CGridModel& m) { return m.MoveColumnBlock(1, 2, 3); }, true, "ABCDE", "1..3", "1..2"},
      {"into itself", [](CGridModel& m) { return m.MoveColumnBlock(1, 3, 2); }, false, "ABCDE", "1..3", "1..2"},
      {"past the columns", [](CGridModel& m) { return m.MoveColumnBlock(4, 2, 0); }, false, "ABCDE", "1..3", "1..2"},
      // Units of different widths change places whole.
      {"G1 with D", [](CGridModel& m) { return m.SwapColumnBlocks(3, 1, 1, 2); }, true, "ADBCE", "1..3", "2..3"},
      {"A with X1", [](CGridModel& m) { return m.SwapColumnBlocks(0, 1, 1, 3); }, true, "BCDAE", "0..2", "0..1"},
      {"overlapping", [](CGridModel& m) { return m.SwapColumnBlocks(0, 2, 1, 1); }, false, "ABCDE", "1..3", "1..2"},
  };
  for (const Case& c : cases) {
    CGridModel model;
    model.ParseFormat(kFormat);
    ASSERT_EQ(Order(model), "ABCDE");
    EXPECT_EQ(c.apply(model), c.done) << c.what;
    model.RenumberGroups();
    EXPECT_EQ(Order(model), c.order) << c.what;
    EXPECT_EQ(Range(model.topGroups.GetAt(0)), c.x1) << c.what;
    EXPECT_EQ(Range(model.groups.GetAt(0)), c.g1) << c.what;
  }
}

// Rearranged by top-level blocks: their order, the fixed and the hidden
// columns ("!" fixed, "-" hidden), the groups taking their first column's
// marks, and where the scrolling starts; a refused order changes nothing.
TEST(ColumnOrder, RearrangedByTopLevelBlocks) {
  constexpr char16_t blocks[] =
      u"<C> id=A, topid=T1 </C> <X> topid=T2 <G> id=G1 <C> id=B </C> <C> id=C </C> </G> </X>"
      u"<C> id=D, topid=T3 </C>";
  auto marks = [](const CGridModel& model) {
    std::string text;
    for (int c = 0; c < model.columns.GetCount(); ++c) {
      const CGridColumn* column = model.columns.GetAt(c);
      text += folio::core::Utf16ToUtf8(column->id) + (column->fixed ? "!" : "") + (column->show ? "" : "-");
    }
    const CGridHeaderGroup* x = model.topGroups.GetAt(0);
    const CGridHeaderGroup* g = model.groups.GetAt(0);
    return text + " X" + (x->fixed ? "!" : "") + (x->show ? "" : "-") + " G" + (g->fixed ? "!" : "") +
           (g->show ? "" : "-") + " " + std::to_string(model.fixedColumnCount) + "/" +
           std::to_string(model.firstScrollColumn);
  };
  struct Case {
    const char16_t* order;
    bool allowed;
    bool done;
    const char* result;
  } cases[] = {
      {u" T2 : t3 ", true, true, "B!C!DA- X! G! 2/2"},
      {u"T3,T1", true, true, "DAB-C- X- G- 0/0"},
      {u"T1:", true, true, "AB-C-D- X- G- 0/0"},
      {u"T1,t1", true, false, "ABCD X G 0/0"},
      {u"T9", true, false, "ABCD X G 0/0"},
      {u"T1:T2:T3", true, false, "ABCD X G 0/0"},
      {u"", true, false, "ABCD X G 0/0"},
      {u"T3", false, false, "ABCD X G 0/0"},
  };
  for (const Case& c : cases) {
    CGridModel model;
    model.ParseFormat(blocks);
    model.rearrangeAllowed = c.allowed ? 1 : 0;
    EXPECT_EQ(model.Rearrange(c.order), c.done) << folio::core::Utf16ToUtf8(c.order);
    EXPECT_EQ(marks(model), c.result) << folio::core::Utf16ToUtf8(c.order);
  }
}

}  // namespace
