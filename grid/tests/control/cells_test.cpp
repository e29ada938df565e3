// What cells show: colours from literals, data columns, expressions and the
// page, the selection colours, alignment, display texts by column type,
// combo, lookup and check-box texts, summaries, and suppressed repeats as
// they are painted.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "grid_window_fixture.h"

namespace folio::grid::testing {
namespace {

class GridCellsTest : public GridWindowWithDataTest {
 protected:
  // The column index of an id.
  static int Column(CPaxelWGrid* grid, const char16_t* id) {
    LONG index = -1;
    grid->GetColumnIndex(Bstr(id), &index);
    return index;
  }
  // The display text of a body cell as painted (0-based row).
  static std::string Shown(CPaxelWGrid* grid, int row, const char16_t* id) {
    const int column = Column(grid, id);
    core::Variant value;
    LONG level = 0;
    grid->DataSet()->get_RowLevel(row + 1, &level);
    grid->Model().GetCellValue(level, row, column, &value);
    return U8(grid->CellDisplayText(level, row, column, value));
  }
  // The texts drawn in the body, row by row, as "text|text|...".
  static std::vector<std::string> BodyTexts(CPaxelWGrid* grid, int width, int height) {
    std::shared_ptr<gdi::CallLog> calls = RecordPaint(grid, width, height);
    std::vector<std::string> rows;
    const LONG rowHeight = Get(grid, u"RowHeight").lVal;
    const int bodyTop = grid->RowTop(0);
    for (const gdi::LoggedCall& call : calls->Calls()) {
      if (call.name != "DrawText" || call.bounds.top < bodyTop) continue;
      const size_t row = static_cast<size_t>((call.bounds.top - bodyTop) / rowHeight);
      if (rows.size() <= row) rows.resize(row + 1);
      const size_t end = call.args.find("\",", 1);
      rows[row] += (rows[row].empty() ? "" : "|") + call.args.substr(1, end - 1);
    }
    return rows;
  }
};

TEST_F(GridCellsTest, NegativeNumbersInRedAndColourSourcesWithTheirFallbacks) {
  PageDataSet(u"ds", u"N:int,R:dec(10.2),T:str(10),C:str(10)",
              u"-5,-0.5,\"-5\",\"#00ff00\"\r\n0,2.5,\"5\",\"nocolour\"\r\n");
  auto grid = Show({0, 0, 400, 200}, {{u"DataID", Str(u"ds")}},
                   u"<C> id=N, color=$$ </C><C> id=R, color=$$ </C><C> id=T, color=$$ </C>"
                   u"<C> id=C, bgcolor=$C </C><C> id=X, value={N}, bgcolor={C} </C>");
  const COLORREF text = GetSysColor(COLOR_WINDOWTEXT), window = GetSysColor(COLOR_WINDOW);
  struct Case {
    const char16_t* id;
    int row;
    bool red;
  } cases[] = {{u"N", 0, true}, {u"R", 0, true}, {u"T", 0, true}, {u"N", 1, false}, {u"R", 1, false},
               {u"T", 1, false}};
  for (const Case& c : cases) {
    const int column = Column(grid.get(), c.id);
    core::Variant value;
    grid->Model().GetCellValue(0, c.row, column, &value);
    COLORREF back = 0, fore = 0;
    grid->GetCellColors(0, c.row, column, value, &back, &fore);
    EXPECT_EQ(fore, c.red ? RGB(255, 0, 0) : text) << U8(c.id) << " " << c.row;
    EXPECT_EQ(back, window);
  }
  // A background from a data column, or from an expression; a text that
  // names no colour falls back to the default background, then the window.
  for (const char16_t* id : {u"C", u"X"}) {
    const int column = Column(grid.get(), id);
    core::Variant value;
    COLORREF back = 0, fore = 0;
    grid->GetCellColors(0, 0, column, value, &back, &fore);
    EXPECT_EQ(back, RGB(0, 255, 0)) << U8(id);
    grid->GetCellColors(0, 1, column, value, &back, &fore);
    EXPECT_EQ(back, window) << U8(id);
    Put(grid.get(), u"DefaultColor", {Str(u"BgColor")}, Str(u"#123456"));
    grid->GetCellColors(0, 1, column, value, &back, &fore);
    EXPECT_EQ(back, RGB(0x12, 0x34, 0x56)) << U8(id);
    Put(grid.get(), u"DefaultColor", {Str(u"BgColor")}, Str(u""));
  }
}

// The page's OnUserColor answers cells whose colour is "@key"; the last
// handler's answer counts.
TEST_F(GridCellsTest, UserColoursComeFromThePage) {
  PageDataSet(u"ds", u"T:str(10)", u"\"a\"\r\n");
  auto grid = Show({0, 0, 400, 200}, {{u"DataID", Str(u"ds")}}, u"<C> id=T, bgcolor=@shade </C>");
  Connected script(grid.get(), "grid", &log);
  script.sink->answers[event::kOnUserColor] = Variant(u"#0000ff");
  core::Variant value;
  COLORREF back = 0, fore = 0;
  grid->GetCellColors(0, 0, 0, value, &back, &fore);
  EXPECT_EQ(back, RGB(0, 0, 255));
  EXPECT_EQ(log, (EventLog{"grid.OnUserColor(1,shade)"}));
}

TEST_F(GridCellsTest, SelectionColoursByStateAndFocus) {
  PageDataSet(u"ds", u"T:str(10)", u"\"a\"\r\n\"b\"\r\n\"c\"\r\n");
  auto grid = Show({0, 0, 400, 200}, {{u"DataID", Str(u"ds")}, {u"MultiRowSelect", Bool(-1)}}, u"<C> id=T </C>");
  Put(grid.get(), u"SingleSelectionColor", {Str(u"FocusCurRow")}, Str(u"BgColor='#ff0000', TextColor='#00ff00'"));
  Put(grid.get(), u"SingleSelectionColor", {Str(u"CurRow")}, Str(u"BgColor='#0000ff'"));
  Put(grid.get(), u"SingleSelectionColor", {Str(u"SelRow")}, Str(u"BgColor='#888888'"));
  grid->DataSet()->put_RowPosition(1);
  grid->DataSet()->put_RowMark(1, 1);
  grid->DataSet()->put_RowMark(3, 1);
  struct Case {
    bool focus;
    int row;
    COLORREF back, fore;
  } cases[] = {
      {true, 0, RGB(255, 0, 0), RGB(0, 255, 0)},                       // focused current row
      {false, 0, RGB(0, 0, 255), GetSysColor(COLOR_WINDOWTEXT)},       // unfocused: its text colour unset
      {false, 2, RGB(0x88, 0x88, 0x88), GetSysColor(COLOR_WINDOWTEXT)},  // another marked row
      {false, 1, GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT)},  // not marked
  };
  for (const Case& c : cases) {
    SetFocus(c.focus ? grid->Window() : m_page);
    COLORREF back = GetSysColor(COLOR_WINDOW), fore = GetSysColor(COLOR_WINDOWTEXT);
    grid->ApplyCellSelectionColors(c.row, 0, &back, &fore);
    EXPECT_EQ(back, c.back) << c.row << c.focus;
    EXPECT_EQ(fore, c.fore) << c.row << c.focus;
  }
  // Without multiple selection, IgnoreSelectionColor leaves marked rows
  // their own colours except the focused highlight's test.
  Put(grid.get(), u"MultiRowSelect", Bool(0));
  Put(grid.get(), u"IgnoreSelectionColor", Bool(-1));
  grid->DataSet()->put_RowMark(1, 1);
  SetFocus(grid->Window());
  COLORREF back = 1, fore = 2;
  grid->ApplyCellSelectionColors(0, 0, &back, &fore);
  EXPECT_NE(back, GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(GridCellsTest, DisplayTextsAndAlignmentByColumnType) {
  PageDataSet(u"ds", u"I:int,R:dec(10.2),T:str(20),P:str(10),K:str(5),B:str(5),L:str(5)",
              u"1234567,-1234.5,\"text\",\"secret\",\"2\",\"TRUE\",\"B\"\r\n"
              u"-7,0.5,\"x\",\"\",\"9\",\"true\",\"Z\"\r\n");
  PageDataSet(u"codes", u"CODE:str(5),NAME:str(20)", u"\"A\",\"Alpha\"\r\n\"B\",\"Beta\"\r\n");
  auto grid = Show({0, 0, 600, 200}, {{u"DataID", Str(u"ds")}},
                   u"<C> id=I </C><C> id=R, dec=2 </C><C> id=T </C>"
                   u"<C> id=P, password=true </C><C> id=X, value={12345.0}, dec=2, password=true </C>"
                   u"<C> id=K, editstyle=combo, data=\"1:one,2:two\" </C>"
                   u"<C> id=B, editstyle=checkbox, checkboxtext=T, align=center </C>"
                   u"<C> id=L, editstyle=lookup, data=\"codes:CODE:NAME\", lookupdefaultstring=none </C>");
  struct Case {
    const char16_t* id;
    int row;
    const char* text;
  } cases[] = {
      {u"I", 0, "1,234,567"}, {u"I", 1, "-7"},        {u"R", 0, "-1,234.50"}, {u"R", 1, "0.50"},
      {u"T", 0, "text"},      {u"P", 0, "******"},    {u"X", 0, "*********"}, {u"K", 0, "two"},
      {u"B", 0, "text"},      {u"L", 0, "Beta"},      {u"L", 1, "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(Shown(grid.get(), c.row, c.id), c.text) << U8(c.id) << " " << c.row;
  core::Variant none;
  // A check-box column with a checkbox text is left-aligned even when its
  // align says centre; numbers right, texts left.
  EXPECT_EQ(grid->CellAlignment(0, Column(grid.get(), u"B"), none), 1);
  EXPECT_EQ(grid->CellAlignment(0, Column(grid.get(), u"I"), none), 3);
  EXPECT_EQ(grid->CellAlignment(0, Column(grid.get(), u"T"), none), 1);
}

TEST_F(GridCellsTest, SummariesAddUpThroughTheDataSet) {
  PageDataSet(u"ds", u"N:int,T:str(5),M:int", u"10,\"a\",1\r\n20,\"b\",2\r\n12,\"c\",3\r\n");
  auto grid = Show({0, 0, 400, 200}, {{u"DataID", Str(u"ds")}, {u"ViewSummary", Long(1)}},
                   u"<C> id=N, sumtext=@SUM </C><C> id=T, sumtext=@sum </C><C> id=M, sumtext=@cnt </C>");
  EXPECT_EQ(U8(grid->GetSummaryText(0)), "42");
  EXPECT_EQ(U8(grid->GetSummaryText(1)), "");
  // The painted summary row: the total, nothing, the count right-aligned.
  std::shared_ptr<gdi::CallLog> calls = RecordPaint(grid.get(), 400, 200);
  std::vector<std::string> summary;
  const int top = grid->Layout().clientHeight - 20;
  for (const gdi::LoggedCall& call : calls->Calls())
    if (call.name == "DrawText" && call.bounds.top >= top) summary.push_back(call.args);
  ASSERT_EQ(summary.size(), 2u);
  EXPECT_EQ(summary[0].substr(0, 5), "\"42\",");
  EXPECT_EQ(summary[1].substr(0, 4), "\"3\",");
  // Right-aligned: the flags at the end of the call.
  const unsigned long flags = std::stoul(summary[1].substr(summary[1].rfind(',') + 1), nullptr, 16);
  EXPECT_TRUE(flags & DT_RIGHT) << summary[1];
}

// A Format a script sets after the grid showed its summary: the summary row
// shows the sum of the stored values in the new format, never the text
// made for the format before (a whole-number sum shown for a decimal one).
TEST_F(GridCellsTest, ASummaryFollowsAFormatSetByScript) {
  PageDataSet(u"ds", u"NAME:str(5),AMT:dec(10.2)", u"\"a\",1000.25\r\n\"b\",770.50\r\n");
  auto grid = Show({0, 0, 400, 200}, {{u"DataID", Str(u"ds")}, {u"ViewSummary", Long(1)}},
                   u"<C> id=NAME </C><C> id=AMT, sumtext=@sum, dec=0 </C>");
  auto paintedSummary = [&] {
    std::shared_ptr<gdi::CallLog> calls = RecordPaint(grid.get(), 400, 200);
    const int top = grid->Layout().clientHeight - 20;
    for (const gdi::LoggedCall& call : calls->Calls())
      if (call.name == "DrawText" && call.bounds.top >= top) return call.args.substr(0, call.args.find('"', 1) + 1);
    return std::string();
  };
  EXPECT_EQ(paintedSummary(), "\"1,770\"");
  EXPECT_EQ(Put(grid.get(), u"Format", Str(u"<C> id=NAME </C><C> id=AMT, sumtext=@sum </C>")), S_OK);
  EXPECT_EQ(paintedSummary(), "\"1,770.75\"");
}

// A three-band header: a column outside the groups reaches through all
// bands; titles split at a backslash, else at semicolons.
TEST_F(GridCellsTest, HeaderBandsAndTitleLines) {
  PageDataSet(u"ds", u"A:str(5),B:str(5),C:str(5)", u"\"a\",\"b\",\"c\"\r\n");
  auto grid = Show({0, 0, 400, 200}, {{u"DataID", Str(u"ds")}, {u"BorderStyle", Long(0)}},
                   u"<C> id=A, name=Alone, width=60 </C>"
                   u"<X> name=Top <G> name=Mid <C> id=B, name=b1\\\\b2, width=60 </C>"
                   u"<C> id=C, name=\"c1;c2\", width=60 </C></G></X>");
  std::shared_ptr<gdi::CallLog> calls = RecordPaint(grid.get(), 400, 200);
  std::vector<std::string> edges, titles;
  for (const gdi::LoggedCall& call : calls->Calls()) {
    const RECT& r = call.bounds;
    if (r.top >= 60 || r.left < 16) continue;
    if (call.name == "DrawEdge")
      edges.push_back(std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
                      std::to_string(r.bottom));
    if (call.name == "DrawText") titles.push_back(call.args.substr(1, call.args.find("\",", 1) - 1));
  }
  EXPECT_EQ(edges, (std::vector<std::string>{"16,0,76,60", "76,0,196,20", "76,20,196,40", "76,40,136,60",
                                             "136,40,196,60"}));
  EXPECT_EQ(titles, (std::vector<std::string>{"Alone", "b1", "b2", "c1", "c2"}));
  // The same texts for the page's script, by band and column id in any case.
  struct Case {
    LONG band;
    const char16_t* id;
    const char* text;  // null: no text
  } cases[] = {{-5, u"b", "Top"}, {-4, u"B", "Mid"}, {-3, u"c", "c1;c2"}, {-5, u"A", nullptr},
               {-2, u"B", nullptr}, {-3, u"nowhere", nullptr}};
  for (const Case& c : cases) {
    BSTR text = nullptr;
    EXPECT_EQ(grid->GetHdrDispName(c.band, Bstr(c.id), &text), S_OK);
    if (c.text) EXPECT_EQ(U8(text ? text : u""), c.text) << c.band << U8(c.id);
    else EXPECT_EQ(text, nullptr) << c.band << U8(c.id);
    SysFreeString(text);
  }
}

// SuppressOption: bit 1 lets a colour change alone keep a run; bit 2 gives
// every suppressed cell its bottom line.
TEST_F(GridCellsTest, SuppressOptionBits) {
  PageDataSet(u"ds", u"A:str(5),N:int", u"\"x\",1\r\n\"x\",2\r\n\"x\",3\r\n");
  auto grid = Show({0, 0, 300, 200}, {{u"DataID", Str(u"ds")}, {u"LineColor", Str(u"#000000")}},
                   u"<C> id=A, width=60, suppress=1, bgcolor={if(currow = 2, '#0000ff', '#ff0000')} </C>"
                   u"<C> id=N, width=60 </C>");
  // Horizontal lines drawn across column A (x 16..76) in each row.
  auto bottoms = [&] {
    std::vector<int> perRow(3, 0);
    const std::shared_ptr<gdi::CallLog> calls = RecordPaint(grid.get(), 300, 200);
    for (const gdi::LoggedCall& call : calls->Calls()) {
      const RECT& r = call.bounds;
      if (call.name != "LineTo" || r.bottom - r.top != 1 || r.left != 16 || r.top < 20) continue;
      const size_t row = static_cast<size_t>((r.top - 20) / 20);
      if (row < perRow.size()) ++perRow[row];
    }
    return perRow;
  };
  struct Case {
    LONG option;
    std::vector<std::string> texts;
    std::vector<int> bottoms;
  } cases[] = {
      // The second row's colour differs: it starts a run of its own.
      {0, {"x|1", "x|2", "x|3"}, {1, 1, 1}},
      {1, {"x|1", "2", "3"}, {0, 0, 1}},
      {3, {"x|1", "2", "3"}, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    Put(grid.get(), u"SuppressOption", Long(c.option));
    EXPECT_EQ(BodyTexts(grid.get(), 300, 200), c.texts) << c.option;
    EXPECT_EQ(bottoms(), c.bottoms) << c.option;
  }
}

// A combo column with alwaysshoweditstyle shows its button in every row,
// also while the grid does not have the focus.
TEST_F(GridCellsTest, ButtonsShownInEveryRowWithAlwaysShowEditStyle) {
  PageDataSet(u"ds", u"K:str(5)", u"\"1\"\r\n\"2\"\r\n");
  auto buttons = [&](const char16_t* format) {
    auto grid = Show({0, 0, 300, 200}, {{u"DataID", Str(u"ds")}}, format);
    SetFocus(m_page);
    int count = 0;
    const std::shared_ptr<gdi::CallLog> calls = RecordPaint(grid.get(), 300, 200);
    for (const gdi::LoggedCall& call : calls->Calls())
      if (call.name == "DrawEdge" && call.bounds.left >= 16 && call.bounds.right - call.bounds.left == 16 &&
          call.bounds.top >= 20)
        ++count;
    return count;
  };
  EXPECT_EQ(buttons(u"<C> id=K, width=100, editstyle=combo, data=\"1:one,2:two\", alwaysshoweditstyle=true </C>"), 2);
  EXPECT_EQ(buttons(u"<C> id=K, width=100, editstyle=combo, data=\"1:one,2:two\" </C>"), 0);
}

// A group scrolled half out: with fixalign its cell is drawn whole and
// copied from where its visible part begins (the title stays centred over
// the whole group); without, the cell begins at its first visible column.
TEST_F(GridCellsTest, AGroupScrolledHalfOut) {
  struct Case {
    const char* fixalign;
    std::string blit;
  } cases[] = {{"true", "116,0,150,20,150,0,0xCC0020"}, {"false", "116,0,150,20,0,0,0xCC0020"}};
  for (const Case& c : cases) {
    const std::u16string format = u"<FC> id=A, width=100 </FC><X> name=Group, fixalign=" +
                                  core::Utf8ToUtf16(c.fixalign) +
                                  u" <C> id=B, width=150 </C><C> id=C, width=150 </C></X>";
    auto grid = Show({0, 0, 300, 200}, {{u"BorderStyle", Long(0)}}, format.c_str());
    grid->Model().scrollColumn = 2;
    std::vector<std::string> blits;
    const std::shared_ptr<gdi::CallLog> calls = RecordPaint(grid.get(), 300, 200);
    for (const gdi::LoggedCall& call : calls->Calls())
      if (call.name == "BitBlt" && call.bounds.top == 0 && call.bounds.left >= 100) blits.push_back(call.args);
    EXPECT_EQ(blits, std::vector<std::string>{c.blit}) << c.fixalign;
  }
}

// Suppressed repeats: a level-2 column repeats only while the level-1
// column before it repeats too; the first visible row always shows.
TEST_F(GridCellsTest, SuppressedRepeatsAsPainted) {
  PageDataSet(u"ds", u"A:str(5),B:str(5),C:int",
              u"\"x\",\"p\",1\r\n\"x\",\"p\",2\r\n\"y\",\"p\",3\r\n\"y\",\"q\",4\r\n");
  auto grid = Show({0, 0, 400, 200}, {{u"DataID", Str(u"ds")}, {u"LineColor", Str(u"#000000")}},
                   u"<C> id=A, suppress=1 </C><C> id=B, suppress=2 </C><C> id=C </C>");
  EXPECT_EQ(BodyTexts(grid.get(), 400, 200), (std::vector<std::string>{"x|p|1", "2", "y|p|3", "q|4"}));
}

// With HeadMoveMode the head-move button takes the last 18 pixels of a
// movable title (left of a right-hand sort mark), raised within the band,
// and the title is laid out in what is left; fixed columns and columns
// with headmove=false have none.
TEST_F(GridCellsTest, TheHeadMoveButtonTakesTheRightOfMovableTitles) {
  auto grid = Show({0, 0, 400, 200}, {{u"BorderStyle", Long(0)}, {u"HeadMoveMode", Long(1)}, {u"SortView", Str(u"right")}},
                   u"<FC> id=F, name=F, width=60 </FC><C> id=A, name=A, width=100 </C>"
                   u"<C> id=B, name=B, width=100, sort=true </C><C> id=C, name=C, width=100, headmove=false </C>");
  std::shared_ptr<gdi::CallLog> calls = RecordPaint(grid.get(), 400, 200);
  std::vector<std::string> raised;
  std::map<std::string, LONG> titleRight;
  for (const gdi::LoggedCall& call : calls->Calls()) {
    if (call.bounds.top >= 20) continue;
    if (call.name == "DrawEdge" && call.args.find(",0x5,") != std::string::npos)  // EDGE_RAISED
      raised.push_back(call.args.substr(0, call.args.find(",0x5,")));
    if (call.name == "DrawText" && call.args.size() > 3 && call.args[0] == '"' && call.args[2] == '"')
    {
      // "T",left,top,right,bottom,flags: the text's box, 3 pixels inside.
      std::vector<std::string> fields;
      std::stringstream in(call.args);
      for (std::string f; std::getline(in, f, ',');) fields.push_back(f);
      titleRight[call.args.substr(1, 1)] = std::stol(fields.at(3)) + 3;
    }
  }
  // A from x 76 to 176; B from 176 to 276 with its 14-pixel mark at the
  // right; the edge 18 high around the band's middle.
  EXPECT_EQ(raised, (std::vector<std::string>{"158,1,176,19", "244,1,262,19"}));
  EXPECT_EQ(titleRight["F"], 76);
  EXPECT_EQ(titleRight["A"], 158);
  EXPECT_EQ(titleRight["B"], 244);
  EXPECT_EQ(titleRight["C"], 376);
}

}  // namespace
}  // namespace folio::grid::testing
