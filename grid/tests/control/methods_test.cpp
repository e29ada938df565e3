// The script's methods on a grid in its window: rearranging top-level
// blocks, fitting and restoring widths, moving to a column, the popup
// menu of MenuData, and the small services the exports use.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "grid/export/export_html.h"
#include "input_fixture.h"
#include "win/responder.h"

namespace folio::grid::testing {
namespace {

std::string Order(const CPaxelWGrid& grid) {
  std::string ids;
  for (int c = 0; c < grid.Model().columns.GetCount(); ++c) {
    const CGridColumn* column = grid.Model().columns.GetAt(c);
    ids += U8(column->id);
    if (column->fixed) ids += "!";
    if (!column->show) ids += "-";
  }
  return ids;
}

class GridMethodsTest : public GridInputTest {};

// Three top-level blocks: A (T1), the level-1 group of B and C (T2), D (T3).
constexpr char16_t kBlocks[] =
    u"<C> id=A, topid=T1, width=50 </C> <X> topid=T2, name=Top <C> id=B, width=50 </C> <C> id=C, width=50 </C> </X>"
    u"<C> id=D, topid=T3, width=50 </C>";

TEST_F(GridMethodsTest, RearrangeReordersFixesAndHidesBlocks) {
  struct Case {
    const char16_t* order;
    bool changed;
    const char* columns;  // "!" fixed, "-" hidden
    int fixedCount;
    const char* group;
  } cases[] = {
      {u"T3,T1,T2", true, "DABC", 0, "2..3"},
      {u" T2 : T1 ", true, "B!C!AD-", 2, "0..1"},
      // Only a fixed list: nothing stays fixed, the rest is hidden.
      {u"T1:", true, "AB-C-D-", 0, "1..2"},
      {u"t3", true, "DA-B-C-", 0, "2..3"},
      {u"T9", false, "ABCD", 0, "1..2"},
      {u"T1,t1", false, "ABCD", 0, "1..2"},
      {u"", false, "ABCD", 0, "1..2"},
      {u"T1:T2:T3", false, "ABCD", 0, "1..2"},
  };
  for (const Case& c : cases) {
    auto grid = Show({0, 0, 400, 200}, {{u"BorderStyle", Long(0)}}, kBlocks);
    VARIANT_BOOL changed = VARIANT_FALSE;
    EXPECT_EQ(grid->Rearrange(Bstr(c.order).get(), &changed), S_OK);
    EXPECT_EQ(changed != VARIANT_FALSE, c.changed) << U8(c.order);
    EXPECT_EQ(Order(*grid), c.columns) << U8(c.order);
    EXPECT_EQ(grid->Model().fixedColumnCount, c.fixedCount) << U8(c.order);
    const CGridHeaderGroup* g = grid->Model().topGroups.GetAt(0);
    EXPECT_EQ(std::to_string(g->firstcolumn) + ".." + std::to_string(g->lastcolumn), c.group) << U8(c.order);
  }
  // Two top-level blocks of one topid: never.
  auto twice = Show({0, 0, 400, 200}, {}, u"<C> id=A, topid=T1 </C><C> id=B, topid=t1 </C>");
  VARIANT_BOOL changed = VARIANT_TRUE;
  twice->Rearrange(Bstr(u"T1").get(), &changed);
  EXPECT_EQ(changed, VARIANT_FALSE);
}

TEST_F(GridMethodsTest, AutoResizeAllColFitsOrRestoresEveryColumn) {
  PageDataSet(u"ds", u"A:str(40),B:str(5)", u"\"a long text in the first column\",\"x\"\r\n");
  auto grid = Follow(Show({0, 0, 400, 200}, {{u"BorderStyle", Long(0)}, {u"DataID", Str(u"ds")}},
                          u"<C> id=A, width=50 </C><C> id=B, width=60 </C>"));
  HDC dc = GetDC(grid->Window());
  HGDIOBJ old = SelectObject(dc, grid->GridFont());
  const int a = grid->MeasureCellText(dc, 0, 0) + 8, b = grid->MeasureCellText(dc, 0, 1) + 8;
  SelectObject(dc, old);
  ReleaseDC(grid->Window(), dc);
  grid->AutoResizeAllCol(VARIANT_TRUE);
  EXPECT_EQ(grid->Model().columns.GetAt(0)->width, a);
  EXPECT_EQ(grid->Model().columns.GetAt(1)->width, b);
  log.clear();
  grid->AutoResizeAllCol(VARIANT_FALSE);
  EXPECT_EQ(grid->Model().columns.GetAt(0)->width, 50);
  EXPECT_EQ(grid->Model().columns.GetAt(1)->width, 60);
  EXPECT_EQ(Only(log, {"g.OnColSizing(", "g.OnAllColSizing("}),
            (std::vector<std::string>{"g.OnColSizing(0," + std::to_string(a) + ",50)",
                                      "g.OnColSizing(1," + std::to_string(b) + ",60)", "g.OnAllColSizing(2)"}));
  // SetAutoResizing fits the named columns (letter case ignored), quietly.
  log.clear();
  grid->SetAutoResizing(Bstr(u"b").get());
  EXPECT_EQ(grid->Model().columns.GetAt(0)->width, 50);
  EXPECT_GE(grid->Model().columns.GetAt(1)->width, b);
  EXPECT_TRUE(Only(log, "g.OnColSizing(").empty());
}

TEST_F(GridMethodsTest, SetColumnMovesUnlessRefusedAndSettlesTheFocus) {
  PageDataSet(u"ds", u"A:str(5),B:str(5)", u"\"x\",\"y\"\r\n");
  auto grid = Follow(Show({0, 0, 400, 200},
                          {{u"BorderStyle", Long(0)}, {u"Editable", Bool(-1)}, {u"DataID", Str(u"ds")}},
                          u"<C> id=A, width=50 </C><C> id=B, width=60 </C>"));
  LONG index = 0;
  grid->GetColumnIndex(Bstr(u"b").get(), &index);
  EXPECT_EQ(index, -1);  // letter case counts here
  m_events->sink->answers[event::kCanColumnPosChange] = Long(0);
  grid->SetColumn(Bstr(u"b").get());
  EXPECT_EQ(grid->CurrentColumn(), 0);
  EXPECT_TRUE(Only(log, "g.OnColumnPosChanged(").empty());
  EXPECT_EQ(GetFocus(), grid->Window());
  m_events->sink->answers.erase(event::kCanColumnPosChange);
  log.clear();
  grid->SetColumn(Bstr(u"b").get());
  EXPECT_EQ(grid->CurrentColumn(), 1);
  EXPECT_EQ(Only(log, {"g.CanColumnPosChange(", "g.OnColumnPosChanged("}),
            (std::vector<std::string>{"g.CanColumnPosChange(1,A)", "g.OnColumnPosChanged(1,A)"}));
}

TEST_F(GridMethodsTest, ThePopupMenuOfMenuDataReportsTheChosenCommand) {
  auto responder = std::make_shared<win::ScriptedResponder>([](const std::string&) {});
  win::SetResponder(responder);
  auto grid = Follow(Show({0, 0, 400, 200}, {}, u"<C> id=A </C>"));
  Put(grid.get(), u"MenuData", Str(u"Top^0^1,Sub1^1^11,Sub2^1^12^false,Second^0^2,SPT^0,Zero^0"));
  responder->Push(u"Top > Sub1");
  grid->TrackPopupMenu(10, 20);
  ASSERT_EQ(responder->Asked().size(), 1u);
  const std::vector<win::Question> asked = responder->Asked();
  std::vector<std::string> labels;
  for (const win::Choice& c : asked[0].choices) labels.push_back(U8(c.label));
  // The disabled Sub2 is no choice; the separator neither.
  EXPECT_EQ(labels, (std::vector<std::string>{"Top > Sub1", "Second", "Zero"}));
  POINT at{10, 20};
  ClientToScreen(grid->Window(), &at);
  EXPECT_EQ(asked[0].point.x, at.x);
  // Command 0 reports nothing; a long caption is cut to 127 bytes.
  responder->Push(u"Zero");
  grid->TrackPopupMenu(10, 20);
  Put(grid.get(), u"MenuData", Str(u"^0^7," + std::u16string(200, u'x') + u"^0^8"));
  responder->Push(8);
  grid->TrackPopupMenu(10, 20);
  EXPECT_EQ(Only(log, "g.OnCommand("),
            (std::vector<std::string>{"g.OnCommand(11,Sub1)", "g.OnCommand(8," + std::string(127, 'x') + ")"}));
  // Without items nothing is asked.
  Put(grid.get(), u"MenuData", Str(u"lonely"));
  grid->TrackPopupMenu(10, 20);
  EXPECT_EQ(responder->Asked().size(), 3u);
  win::SetResponder(nullptr);
}

TEST_F(GridMethodsTest, CheckStatesAndEscapesForTheExports) {
  PageDataSet(u"ds", u"K:str(5)", u"\"false\"\r\n\"0\"\r\n\"\"\r\n\"False\"\r\n\"T\"\r\n");
  auto grid = Show({0, 0, 400, 200}, {{u"DataID", Str(u"ds")}}, u"<C> id=K, editstyle=checkbox </C>");
  const bool expected[] = {true, true, true, false, true};
  for (int row = 0; row < 5; ++row) EXPECT_EQ(grid->IsCellChecked(row, 0), expected[row]) << row;
  PageDataSet(u"nums", u"N:int", u"0\r\n1\r\n");
  auto numbers = Show({0, 0, 400, 200}, {{u"DataID", Str(u"nums")}}, u"<C> id=N, editstyle=checkbox </C>");
  EXPECT_FALSE(numbers->IsCellChecked(0, 0));
  EXPECT_TRUE(numbers->IsCellChecked(1, 0));
  std::u16string text = u"a<b<<c>";
  HtmlEscapeLessThan(&text);
  EXPECT_EQ(U8(text), "a&lt;b&lt;&lt;c>");
  HtmlEscapeLessThan(nullptr);
}

}  // namespace
}  // namespace folio::grid::testing
