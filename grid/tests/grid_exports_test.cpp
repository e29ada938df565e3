// The spreadsheet exports' documents and headers driven over a grid of the
// tests' own: what they read of the grid through its view, and what they
// make of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/wtext.h"
#include "fake_export_grid.h"
#include "grid/export/grid_exports.h"

namespace folio::grid {
namespace {

std::string U8(const std::u16string& text) { return core::Utf16ToUtf8(text); }

BodyChunkRequest Request(const CGridModel& model, BodyDocumentKind kind, int rows) {
  BodyChunkRequest r;
  r.kind = kind;
  r.face = "Arial";
  r.size = 9;
  for (int c = 0; c < model.columns.GetCount(); ++c) r.map.push_back(c);
  r.sheetRows = rows;
  r.headerRows = 1;
  return r;
}

// Every column bound, each a data column of its own.
void Bind(CGridModel& model) {
  for (int c = 0; c < model.columns.GetCount(); ++c) model.columns.GetAt(c)->valueindex = c + 1;
}

TEST(GridExports, HeaderPlanReadsGroupsTitlesWidthsAndLineColour) {
  FakeExportGrid grid(u"<X> name=G <C> id=A, name=T1, width=90 </C><C> id=B, name=T2, width=45 </C></X>"
                      u"<C> id=C, name=T3, width=72 </C>");
  grid.lineColor = u"#ff0000";
  // Titles split into lines at '\' where there is one, else at ';'.
  CGridModel& model = grid.model;
  (model.groups.GetCount() ? model.groups : model.topGroups).GetAt(0)->title = u"G\\H;I";
  model.columns.GetAt(0)->title = u"One;Two";
  ExportSettings settings;
  GridExports exports(grid, grid, settings);
  // Column B left out: the group covers A alone, C moves up a position.
  const ExcelHeaderPlan plan = exports.PlanExcelHeader({0, -1, 1}, 2);
  EXPECT_TRUE(plan.shown);
  EXPECT_EQ(plan.rows, 2);
  EXPECT_EQ(U8(plan.lineColor), "#ff0000");
  ASSERT_EQ(plan.widths.size(), 2u);
  EXPECT_EQ(plan.widths[0], std::make_pair(0, 10));  // pixels / 9
  EXPECT_EQ(plan.widths[1], std::make_pair(1, 8));
  std::vector<std::string> texts;
  for (const ExcelHeaderPlan::Cell& cell : plan.cells) texts.push_back(U8(cell.text));
  EXPECT_EQ(texts, (std::vector<std::string>{"G\nH;I", "One\nTwo", "T3"}));
  EXPECT_EQ(plan.cells[0].place.top, 2);
  EXPECT_EQ(plan.cells[1].place.top, 3);
  EXPECT_EQ(plan.cells[2].place.bottom, 3);  // an ungrouped column spans both rows

  // Without the header shown only the widths are planned.
  grid.viewHeader = false;
  const ExcelHeaderPlan hidden = exports.PlanExcelHeader({0, -1, 1}, 0);
  EXPECT_FALSE(hidden.shown);
  EXPECT_TRUE(hidden.cells.empty());
  EXPECT_EQ(hidden.widths.size(), 2u);
}

TEST(GridExports, ColumnMapsLeaveOutUnboundHiddenAndNamedColumns) {
  FakeExportGrid grid(u"<C> id=A </C><C> id=B </C><C> id=C </C><C> id=D </C>");
  Bind(grid.model);
  grid.model.columns.GetAt(3)->valueindex = -1;  // no data column
  grid.hidden.insert(1);
  ExportSettings settings;
  GridExports exports(grid, grid, settings);
  exports.Settings().SetHiddenColumns(u" c ;");
  struct Case {
    bool hidden, byName;
    std::vector<int> map;
  } cases[] = {
      {false, true, {0, -1, -1, -1}},
      {true, true, {0, 1, -1, -1}},
      {true, false, {0, 1, 2, -1}},
      {false, false, {0, -1, 1, -1}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(exports.LongExportColumnMap(c.hidden, c.byName), c.map) << c.hidden << c.byName;
  EXPECT_EQ(U8(exports.Settings().HiddenColumnsText()), "c;");
}

TEST(GridExports, BodyChunkWritesCellsLevelsAndSummaryOverTheView) {
  FakeExportGrid grid(u"<C> id=A </C><C> id=P </C><C> id=N </C>", 3);
  Bind(grid.model);
  grid.model.columns.GetAt(2)->datatype = 2;
  grid.passwordColumn = 1;
  grid.SetCell(0, 2, core::Variant(static_cast<LONG>(1234567)));
  grid.levels[2] = 1;  // a subtotal row
  grid.viewSummary = 2;
  grid.summaries[0] = u"Sum";
  ExportSettings settings;
  GridExports exports(grid, grid, settings);
  const BodyChunk chunk = exports.BuildBodyChunk(Request(grid.model, BodyDocumentKind::kExcel, 3), 0, nullptr);
  const std::string& doc = chunk.text;
  // The summary row on top, then every row: numbers grouped and right
  // aligned, the password column as stars.
  const size_t summary = doc.find(">Sum</FONT>"), first = doc.find(">r0c0</FONT>");
  ASSERT_NE(summary, std::string::npos) << doc;
  ASSERT_NE(first, std::string::npos) << doc;
  EXPECT_LT(summary, first);
  EXPECT_NE(doc.find("<TD class=2 align=right bgcolor=#ffffff style=\"color:#000000\" ><FONT face=Arial "
                     "style=\"font-size:9pt;\">1,234,567</FONT></TD>"),
            std::string::npos)
      << doc;
  EXPECT_NE(doc.find(">****</FONT>"), std::string::npos) << doc;
  EXPECT_EQ(doc.find("r0c1"), std::string::npos) << "a password shown";
  EXPECT_NE(doc.find(">r2c0</FONT>"), std::string::npos) << doc;
  EXPECT_EQ(chunk.pasteRow, 1);
  EXPECT_FALSE(chunk.empty);

  // A grid without rows gives nothing to paste.
  grid.rows = 0;
  EXPECT_TRUE(exports.BuildBodyChunk(Request(grid.model, BodyDocumentKind::kExcel, 0), 0, nullptr).empty);
}

TEST(GridExports, TitleListsAcceptAppendAndEmptyOnly) {
  common::CTextArray titles;
  ExportSettings::EditTitles(titles, 1, u"first");
  ExportSettings::EditTitles(titles, 1, u"");
  ExportSettings::EditTitles(titles, 2, u"ignored");
  EXPECT_EQ(ExportSettings::Texts(titles).size(), 2u);
  EXPECT_EQ(U8(ExportSettings::Texts(titles)[0]), "first");
  EXPECT_EQ(U8(ExportSettings::Texts(titles)[1]), "");
  ExportSettings::EditTitles(titles, 0, u"");
  EXPECT_TRUE(ExportSettings::Texts(titles).empty());
}

}  // namespace
}  // namespace folio::grid
