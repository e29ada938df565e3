// The cell readers over a column model and a small data set, with the grid
// they ask the rest of played by a fake: numbers by the column's decimals,
// masks and password stars, lookup texts, colours from expressions and the
// page, and the selection colours.
#include "grid/cells/cell_presenter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "com/ptr.h"
#include "common/colors.h"
#include "core/wtext.h"
#include "fake_cell_host.h"
#include "fake_dataset.h"
#include "gdi/syscolor.h"
#include "grid/cells/cell_export_values.h"
#include "grid/cells/grid_summaries.h"
#include "grid/export/export_run.h"
#include "grid/grid_model.h"

using namespace folio::grid;
using folio::common::testing::FakeDataSet;
using folio::grid::testing::FakeCellHost;
using folio::core::Variant;

namespace {

using Colors = std::pair<COLORREF, COLORREF>;

// A model over a data set, the presenter and the export values over both.
class CellReadersTest : public ::testing::Test {
 protected:
  void Load(const std::u16string& format) {
    host.dataSet = data.get();
    model.SetDataSet(data.get());
    model.ParseFormat(format);
    model.BindColumnsToDataSet();
  }
  int Column(std::u16string_view id) const { return model.FindColumnNoCase(id); }
  std::string Shown(int row, std::u16string_view id) {
    const int column = Column(id);
    Variant value;
    model.GetCellValue(host.CellRowLevel(row), row, column, &value);
    return folio::core::Utf16ToUtf8(cells.CellDisplayText(host.CellRowLevel(row), row, column, value));
  }

  folio::com::ComPtr<FakeDataSet> data = folio::com::Make<FakeDataSet>();
  FakeCellHost host;
  CGridModel model;
  CellPresenter cells{model, host};
  CellExportValues exports{model, cells, host};
  GridSummaries summaries{model, host};
};

TEST_F(CellReadersTest, NumbersByTheColumnsDecimalsWithAndWithoutRoundingFirst) {
  data->AddColumn(u"N", 2);
  data->AddColumn(u"R", 3);
  data->decimals = {0, 3};
  data->AppendRow({Variant(1234567), Variant(2.675)});
  data->AppendRow({Variant(-5), Variant(0.125)});
  // R is a decimal column, written cut to the column's places; X computes
  // the same number, and a computed number is rounded to the places before
  // it is written (as is one whose column asks for `round`).
  Load(
      u"<C> id=N </C><C> id=R, dec=2 </C><C> id=X, value={R}, dec=2 </C><C> id=Y, value={R}, round=2 </C>"
      u"<C> id=Z, value={R} </C>");
  struct Case {
    int row;
    const char16_t* id;
    const char* text;
  } cases[] = {
      {0, u"N", "1,234,567"},
      {1, u"N", "-5"},
      {0, u"R", "2.67"},
      {1, u"R", "0.12"},
      {0, u"X", "2.68"},
      {1, u"X", "0.13"},
      {0, u"Y", "2.68"},
      {1, u"Y", "0.13"},
      // Without decimals of its own a computed number takes those of its
      // data column, which it has none of.
      {0, u"Z", "2"},
      {1, u"Z", "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Shown(c.row, c.id), c.text) << c.row << " " << folio::core::Utf16ToUtf8(c.id);
}

TEST_F(CellReadersTest, MasksAndPasswordStars) {
  data->AddColumn(u"T", 1);
  data->AddColumn(u"D", 4);
  data->AddColumn(u"P", 1);
  data->AddColumn(u"K", 2);
  data->AppendRow({Variant(u"12345"), Variant(u"20240131"), Variant(u"가나a"), Variant(1)});
  data->AppendRow({Variant(u"9"), Variant(u"2024"), Variant(u"xy"), Variant(0)});
  // Q masks and hides; W hides only where its expression holds for the row.
  Load(
      u"<C> id=T, mask=\"XXX-XX\" </C><C> id=D </C><C> id=P, password=1 </C>"
      u"<C> id=Q, value=$T, mask=\"XXX-XX\", password=1 </C><C> id=W, value=$T, password={K = 1} </C>"
      u"<C> id=M, value=$T, mask={if(K = 1, 'X.X', '')} </C>");
  struct Case {
    int row;
    const char16_t* id;
    bool partMask;
    const char* text;
  } cases[] = {
      {0, u"T", false, "123-45"},
      {0, u"D", false, "2024/01/31"},
      // A password shows a star for every byte of the page's code page
      // (two for each of the two syllables here).
      {0, u"P", false, "*****"},
      {1, u"P", false, "**"},
      {0, u"Q", false, "******"},
      {0, u"W", false, "*****"},
      {1, u"W", false, "9"},
      // The mask from an expression; an empty one leaves the text.
      {0, u"M", false, "1.2"},
      {1, u"M", false, "9"},
  };
  for (const Case& c : cases) {
    host.look.usePartMask = c.partMask;
    EXPECT_EQ(Shown(c.row, c.id), c.text) << c.row << " " << folio::core::Utf16ToUtf8(c.id);
  }
  EXPECT_TRUE(cells.IsPasswordCell(0, Column(u"W")));
  EXPECT_FALSE(cells.IsPasswordCell(1, Column(u"W")));
  EXPECT_FALSE(cells.IsPasswordCell(0, Column(u"T")));
}

TEST_F(CellReadersTest, LookupTextsFromThePagesDataSetFoundOnce) {
  auto codes = folio::com::Make<FakeDataSet>();
  codes->AddColumn(u"CODE", 1);
  codes->AddColumn(u"NAME", 1);
  codes->AppendRow({Variant(u"1"), Variant(u"Alpha")});
  codes->AppendRow({Variant(u"2"), Variant(u"Beta")});
  host.pageObjects[u"codes"] = codes;
  data->AddColumn(u"L", 1);
  data->AppendRow({Variant(u"2")});
  data->AppendRow({Variant(u"9")});
  data->AppendRow({Variant(u"1")});
  Load(
      u"<C> id=L, editstyle=lookup, data=\"codes:CODE:NAME\", lookupdefaultstring=none </C>"
      u"<C> id=G, value=$L, editstyle=lookup, data=\"gone:CODE:NAME\" </C>"
      u"<C> id=K, value=$L, editstyle=combo, data=\"1:One,2:Two\" </C>");
  EXPECT_EQ(Shown(0, u"L"), "Beta");
  // A code no row holds shows the column's default text.
  EXPECT_EQ(Shown(1, u"L"), "none");
  EXPECT_EQ(Shown(2, u"L"), "Alpha");
  // The page has no data set of that id: the code shows as it is.
  EXPECT_EQ(Shown(0, u"G"), "2");
  EXPECT_EQ(Shown(0, u"K"), "Two");
  EXPECT_EQ(Shown(1, u"K"), "9");
  // The lookup data set is kept by its column once found; the missing one
  // is asked for again.
  const int asked = host.pageLookups;
  EXPECT_EQ(Shown(0, u"L"), "Beta");
  EXPECT_EQ(host.pageLookups, asked);

  // The exports take the translated values, and the scripts' texts of them.
  Variant value;
  exports.GetExportValue(1, Column(u"L"), &value);
  EXPECT_EQ(folio::core::Utf16ToUtf8(folio::core::BstrView(value.bstrVal)), "none");
  exports.GetExportValue(0, Column(u"K"), &value);
  EXPECT_EQ(exports.FormatSourceValueText(value, Column(u"K"), false, 0), u"Two");
}

TEST_F(CellReadersTest, ColoursFromExpressionsDataColumnsAndThePage) {
  data->AddColumn(u"N", 2);
  data->AddColumn(u"C", 1);
  data->AppendRow({Variant(-5), Variant(u"#00ff00")});
  data->AppendRow({Variant(7), Variant(u"nocolour")});
  Load(
      u"<C> id=N, color=$$, bgcolor={C} </C><C> id=D, value=$N, bgcolor=$C </C>"
      u"<C> id=U, value=$N, bgcolor=@flag, color=@flag </C>");
  const COLORREF window = GetSysColor(COLOR_WINDOW), text = GetSysColor(COLOR_WINDOWTEXT);
  auto colors = [&](int row, std::u16string_view id) {
    COLORREF back = 0, fore = 0;
    Variant value;
    model.GetCellValue(0, row, Column(id), &value);
    cells.GetCellColors(0, row, Column(id), value, &back, &fore);
    return std::pair{back, fore};
  };
  // An expression's and a data column's colour text; one that names no
  // colour gives the default, and DefaultColor replaces the system's.
  EXPECT_EQ(colors(0, u"N"), std::pair(RGB(0, 255, 0), RGB(255, 0, 0)));
  EXPECT_EQ(colors(1, u"N"), std::pair(window, text));
  EXPECT_EQ(colors(0, u"D"), std::pair(RGB(0, 255, 0), text));
  host.look.defaultBgColor = RGB(1, 2, 3);
  EXPECT_EQ(colors(1, u"D").first, RGB(1, 2, 3));
  // The page's answer for the key, asked with the row.
  host.userColor = u"#0000ff";
  EXPECT_EQ(colors(1, u"U"), std::pair(RGB(0, 0, 255), RGB(0, 0, 255)));
  EXPECT_EQ(host.asked, (std::vector<std::string>{"1:flag", "1:flag"}));
  host.userColor.clear();
  EXPECT_EQ(colors(1, u"U"), std::pair(RGB(1, 2, 3), text));
}

TEST_F(CellReadersTest, SelectionColoursFollowTheFocusTheCursorAndTheBlock) {
  data->AddColumn(u"A", 2);
  data->AddColumn(u"B", 2);
  for (int i = 0; i < 3; ++i) data->AppendRow({Variant(i), Variant(i)});
  Load(u"<C> id=A </C><C> id=B </C>");
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT), highlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
  host.selection.colors.fill(folio::common::kNoColor);
  host.selection.currentRow = 1;
  host.marks[1] = true;
  auto apply = [&](int row, int column) {
    COLORREF back = 1, fore = 2;
    cells.ApplyCellSelectionColors(row, column, &back, &fore);
    return std::pair{back, fore};
  };
  // A marked row is highlighted while the grid has the focus; unmarked
  // rows and an unfocused grid keep their colours.
  host.selection.focused = true;
  EXPECT_EQ(apply(1, 0), std::pair(highlight, highlightText));
  EXPECT_EQ(apply(0, 0), Colors(1, 2));
  host.selection.focused = false;
  EXPECT_EQ(apply(1, 0), Colors(1, 2));
  // The colour table: the current row of a grid without focus (slot 14).
  host.selection.colors[14] = RGB(9, 9, 9);
  EXPECT_EQ(apply(1, 1), Colors(RGB(9, 9, 9), 2));
  // In cell mode only the current column is highlighted, and a block of
  // several cells is highlighted whether marked or not.
  host.selection.focused = true;
  host.selection.modes.cellMode = true;
  model.currentColumn = 1;
  EXPECT_EQ(apply(1, 0).second, 2u);
  EXPECT_EQ(apply(1, 1), std::pair(highlight, highlightText));
  host.selection.modes.blockSelect = true;
  host.selection.block = CellBlock{0, 0, 1, 2};
  EXPECT_EQ(apply(2, 1), std::pair(highlight, highlightText));
  EXPECT_EQ(apply(2, 0), std::pair(highlight, highlightText));
}

TEST_F(CellReadersTest, ExportRowsRecordWhatTheCellsShow) {
  data->AddColumn(u"N", 2);
  data->AddColumn(u"T", 1);
  data->AppendRow({Variant(1500), Variant(u"12345")});
  data->AppendRow({Variant(-2), Variant(u"x")});
  data->AppendRow({Variant(3), Variant(u"y")}, 1);
  Load(u"<C> id=N, color=$$ </C><C> id=T, mask=\"XXX-XX\", align=center </C>");
  std::vector<ExportRowRecord> rows;
  // Past the rows the block ends; columns the run has and the grid no
  // longer has stay empty.
  exports.FillExportRows(3, 1, 5, &rows);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].row, 1);
  EXPECT_EQ(rows[0].level, 0);
  EXPECT_EQ(rows[1].level, 1);
  ASSERT_EQ(rows[0].cells.size(), 3u);
  EXPECT_EQ(rows[0].cells[0].text, u"-2");
  EXPECT_EQ(rows[0].cells[0].fore, RGB(255, 0, 0));
  EXPECT_EQ(rows[0].cells[0].align, 3);
  EXPECT_EQ(rows[0].cells[1].align, 2);
  EXPECT_EQ(rows[0].cells[2].value.vt, VT_EMPTY);
  EXPECT_TRUE(rows[0].cells[2].text.empty());
  rows.clear();
  exports.FillExportRows(2, 0, 1, &rows);
  EXPECT_EQ(rows.at(0).cells[0].text, u"1,500");
  EXPECT_EQ(rows.at(0).cells[1].text, u"123-45");
}

// Aggregates over the data rows only (not the subtotal row), written by
// their type; texts, data-set values and appended texts; the second row.
TEST_F(CellReadersTest, SummaryTextsByTheirSource) {
  data->AddColumn(u"N", 2);
  data->AddColumn(u"R", 3);
  data->AddColumn(u"T", 1);
  data->decimals = {0, 2};
  data->AppendRow({Variant(1000), Variant(1.5), Variant(u"b")});
  data->AppendRow({Variant(234), Variant(2.25), Variant(u"c")});
  data->AppendRow({Variant(9999), Variant(99.0), Variant(u"z")}, 1);
  data->AppendRow({Variant(-4), Variant(0.0), Variant(u"a")});
  Load(
      u"<C> id=N, sum=@SUM, sumplustext=\" total\", sumtext2=@cnt, sumplustext2=\" rows\" </C>"
      u"<C> id=R, dec=2, sum=@avg, sumtext2=@Max </C>"
      u"<C> id=T, sum=@sum, sumtext2=@max </C>"
      u"<C> id=L, value=N, sum=@sum, sumtext2=Total </C>"
      u"<C> id=V, value=T, sum=$T </C>"
      // A display mask shapes a value's text, never a literal summary's.
      u"<C> id=M, value=T, mask=\"XXXX-X\", sum=Stock, sumtext2=$T </C>");
  struct Case {
    const char16_t* id;
    int row;
    const char* text;
    int type;
  } cases[] = {
      {u"N", 0, "1,230 total", 2},
      {u"N", 1, "3 rows", 2},
      {u"R", 0, "1.25", 3},
      {u"R", 1, "2.25", 3},
      // Texts are not added up, nor is a column with no data-set column
      // of its id; the largest text is a text.
      {u"T", 0, "", -1},
      {u"T", 1, "c", 1},
      {u"L", 0, "", -1},
      {u"L", 1, "Total", 1},
      // A data-set value is the first row's; no second text, none shown.
      {u"V", 0, "b", 0},
      {u"V", 1, "", -1},
      {u"M", 0, "Stock", 1},
      {u"M", 1, "b   - ", 0},
  };
  for (const Case& c : cases) {
    const GridSummaries::Entry& entry = summaries.Text(Column(c.id), c.row);
    EXPECT_EQ(folio::core::Utf16ToUtf8(entry.text), c.text) << folio::core::Utf16ToUtf8(c.id) << " " << c.row;
    EXPECT_EQ(entry.type, c.type) << folio::core::Utf16ToUtf8(c.id) << " " << c.row;
  }
  // Over its own data column a column's sum is that column's, without the
  // appended text.
  EXPECT_EQ(folio::core::Utf16ToUtf8(summaries.OwnColumnText(Column(u"L"))), "1,230");
  EXPECT_EQ(folio::core::Utf16ToUtf8(summaries.OwnColumnText(Column(u"N"))), "1,230");
}

// A kept sum is what the grid paints until it is told the data changed;
// then it is the data set's again, after a changed value and a deleted row.
TEST_F(CellReadersTest, SummariesAreKeptUntilForgotten) {
  data->AddColumn(u"N", 2);
  data->AppendRow({Variant(10)});
  data->AppendRow({Variant(20)});
  data->AppendRow({Variant(12)});
  Load(u"<C> id=N, sum=@sum, sumtext2=@cnt </C>");
  const int n = Column(u"N");
  auto text = [&](int row) { return folio::core::Utf16ToUtf8(summaries.Text(n, row).text); };
  EXPECT_EQ(text(0), "42");
  data->rows[1].values[0] = Variant(25);
  EXPECT_EQ(text(0), "42");
  summaries.Forget();
  EXPECT_EQ(text(0), "47");
  EXPECT_EQ(text(1), "3");
  data->rows.erase(data->rows.begin());
  EXPECT_EQ(text(1), "3");
  summaries.Forget();
  EXPECT_EQ(text(0), "37");
  EXPECT_EQ(text(1), "2");
  // Without a data set nothing is summed.
  model.SetDataSet(nullptr);
  summaries.Forget();
  EXPECT_EQ(text(0), "");
}

}  // namespace
