// The texts cells show: values by kind and mask, group rows that bind or
// inherit, combo and lookup texts, and runs of equal merge keys.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/codepage.h"
#include "fake_dataset.h"
#include "gdi/dc.h"
#include "gdi/objects.h"
#include "gdi/text.h"
#include "layout_test_host.h"
#include "mgrid/layout/layout_reader.h"
#include "mgrid/view/row_tree.h"

namespace folio::mgrid::testing {
namespace {

using common::testing::FakeDataSet;

std::string Narrow(const common::CWideString& text) { return core::Utf16ToUtf8(text.view()); }

std::vector<CMColumn> Columns(LayoutTestHost& host, const std::string& layout) {
  std::vector<CMColumn> columns;
  EXPECT_TRUE(ReadColumnLayout(host, core::Utf8ToUtf16("<L>" + layout + "</L>").c_str(), columns)) << layout;
  return columns;
}

// Merge references as the grid's rebuild resolves them.
void Resolve(std::vector<CMColumn>& columns, FakeDataSet& data) {
  for (CMColumn& column : columns)
    for (CSuppressRef& ref : column.suppress) {
      for (const CMColumn& other : columns)
        if (other.id.view() == ref.refcolid.view()) ref.column = &other;
      LONG index = 0;
      data.get_ColumnIndex(core::Bstr(ref.refcolid.view()).get(), &index);
      ref.dataColumn = index;
    }
}

TEST(CellValues, FormatValueByKindThenMask) {
  struct Case {
    core::Variant value;
    int decimals;
    const char16_t* mask;
    const char* text;
  };
  const Case cases[] = {
      {core::Variant(42), 0, u"", "42"},
      {core::Variant(-7), 3, u"", "-7"},
      {core::Variant(2.5), 2, u"", "2.50"},
      {core::Variant(2.555), 0, u"", "3"},
      {core::Variant(1234567.5), 2, u"#,###.00", "1,234,567.50"},
      // This mask gives nothing (its last 0 meets the finished number).
      {core::Variant(1234.0), 2, u"#,##0.00", ""},
      {core::Variant(static_cast<long long>(9000000000)), 0, u"", "9000000000"},
      {core::Variant(u"text"), 2, u"", "text"},
      {core::Variant(u"0123456"), 0, u"XXX-XXXX", "012-3456"},
      {core::Variant(true), 0, u"", ""},
      {core::Variant(), 0, u"", ""},
  };
  for (const Case& c : cases) {
    CCellStyle style;
    style.decimals = c.decimals;
    style.displayformat = c.mask;
    EXPECT_EQ(Narrow(style.FormatValue(c.value)), c.text) << c.text;
  }
  core::Variant single;
  single.vt = VT_R4;
  single.fltVal = 0.25f;
  CCellStyle style;
  style.decimals = 1;
  EXPECT_EQ(Narrow(style.FormatValue(single)), "0.2");
  // A layout cannot make a number print thousands of digits.
  style.decimals = 1 << 30;
  EXPECT_EQ(style.FormatValue(core::Variant(1.0)).GetLength(), 102);
}

// Rows: a data row, its subtotal (level 1) and grand total (level 2) rows,
// then a data row of another group.
class GroupRows : public ::testing::Test {
 protected:
  void SetUp() override {
    data->AddColumn(u"NAME");
    data->AddColumn(u"AMT", 3);
    data->AppendRow({core::Variant(u"Ann"), core::Variant(10)});
    data->AppendRow({core::Variant(u"sub"), core::Variant(42)}, 1);
    data->AppendRow({core::Variant(u"all"), core::Variant(99)}, 2);
    data->AppendRow({core::Variant(u"Bob"), core::Variant(5)});
  }
  std::string Text(const CMColumn& column, long row) {
    long level = -9;
    const std::string text = Narrow(column.GetCellText(row, data.get(), &level));
    return text + "/" + std::to_string(level);
  }
  LayoutTestHost host;
  com::ComPtr<FakeDataSet> data = com::Make<FakeDataSet>();
};

TEST_F(GroupRows, BindShowsTheGroupRowsOwnValueAndInheritTheDataRowAbove) {
  auto columns = Columns(host,
                         R"(<COLUMN id="A" referencecolumnid="AMT"><VIEW left="0" right="50" top="0" bottom="20" displayformat="#,##0"/>)"
                         R"(<GROUP level="1" text="BIND"/><GROUP level="2" text="Total"/></COLUMN>)"
                         R"(<COLUMN id="N" referencecolumnid="NAME"><GROUP level="1" text="inherit"/>)"
                         R"(<GROUP level="2" text="inherit"/></COLUMN>)"
                         R"(<COLUMN id="X" referencecolumnid="NAME"/>)");
  const CMColumn& amount = columns[0];
  const CMColumn& name = columns[1];
  EXPECT_EQ(Text(amount, 1), "10/0");
  // "bind" with no mask of its own: the subtotal as the data set keeps it.
  EXPECT_EQ(Text(amount, 2), "42/1");
  EXPECT_EQ(Text(amount, 3), "Total/2");
  // Both group rows below a data row show that row's text.
  EXPECT_EQ(Text(name, 2), "Ann/1");
  EXPECT_EQ(Text(name, 3), "Ann/2");
  // No group cell of the level: nothing.
  EXPECT_EQ(Text(columns[2], 2), "/1");
}

TEST_F(GroupRows, InheritAtTheFirstRowAndThroughOtherWordsIsEmpty) {
  data->rows.clear();
  data->AppendRow({core::Variant(u"top"), core::Variant(1)}, 1);
  data->AppendRow({core::Variant(u"Ann"), core::Variant(2)});
  data->AppendRow({core::Variant(u"s"), core::Variant(3)}, 2);
  data->AppendRow({core::Variant(u"t"), core::Variant(4)}, 1);
  auto columns = Columns(host,
                         R"(<COLUMN id="N" referencecolumnid="NAME"><GROUP level="1" text="inherit"/>)"
                         R"(<GROUP level="2" text="fixed"/></COLUMN>)");
  EXPECT_EQ(Text(columns[0], 1), "/1");
  // Row 4 inherits through row 3, whose cell says something else.
  EXPECT_EQ(Text(columns[0], 4), "/1");
  EXPECT_EQ(Text(columns[0], 3), "fixed/2");
  // A negative level is no row to show.
  data->rows[1].level = -1;
  EXPECT_EQ(Text(columns[0], 2), "/-1");
}

TEST_F(GroupRows, ComboAndLookupTexts) {
  auto codes = com::Make<FakeDataSet>();
  codes->AddColumn(u"CODE");
  codes->AddColumn(u"LABEL");
  codes->AppendRow({core::Variant(u"Ann"), core::Variant(u"Anna Smith")});
  codes->AppendRow({core::Variant(u"Bob"), core::Variant(u"Robert Jones")});
  host.dataSets[u"codes"] = com::ComPtr<IDataSet>(codes.get());
  auto columns = Columns(host,
                         R"(<COLUMN id="C" referencecolumnid="NAME"><CHILD type="combo">)"
                         R"(<COMBOITEM code="ann" text="lower"/><COMBOITEM code="Ann" text="Apple"/>)"
                         R"(<COMBOITEM code="Ann" text="second"/></CHILD></COLUMN>)"
                         R"(<COLUMN id="L" referencecolumnid="NAME"><CHILD type="lookup" lookupdataid="codes")"
                         R"( lookupcode="CODE" lookuptext="LABEL"/></COLUMN>)"
                         R"(<COLUMN id="U" referencecolumnid="NAME"><CHILD type="lookup" lookupdataid="none")"
                         R"( lookupcode="CODE" lookuptext="LABEL"/></COLUMN>)");
  // The first item of the exact code.
  EXPECT_EQ(Text(columns[0], 1), "Apple/0");
  EXPECT_EQ(Text(columns[0], 4), "/0");
  EXPECT_EQ(Text(columns[1], 1), "Anna Smith/0");
  EXPECT_EQ(Text(columns[1], 4), "Robert Jones/0");
  data->rows[0].values[0] = core::Variant(u"Cid");
  EXPECT_EQ(Text(columns[1], 1), "/0");
  EXPECT_EQ(Text(columns[2], 4), "/0");
}

TEST_F(GroupRows, CheckTextsAreUnformattedAndLiteralsWin) {
  auto columns = Columns(host,
                         R"(<COLUMN id="K" referencecolumnid="AMT"><VIEW left="0" right="50" top="0" bottom="20" displayformat="#,###.00"/>)"
                         R"(<CHILD type="check"/></COLUMN>)"
                         R"(<COLUMN id="T" referencecolumnid="AMT"><VIEW left="0" right="50" top="0" bottom="20" text="fixed"/></COLUMN>)");
  EXPECT_EQ(Text(columns[0], 1), "10/0");
  EXPECT_EQ(Text(columns[1], 4), "fixed/0");
}

TEST_F(GroupRows, TheWidestTextOfAColumn) {
  auto columns = Columns(host,
                         R"(<COLUMN id="N" referencecolumnid="NAME"><VIEW left="0" right="50" top="0" bottom="20")"
                         R"( leftmargin="2" rightmargin="4"/><GROUP level="1" text="a much longer group text")"
                         R"( leftmargin="0" rightmargin="0"/><VIEWSUMMARY text="the longest text of them all here"/>)"
                         R"(</COLUMN>)"
                         R"(<COLUMN id="K" referencecolumnid="NAME"><VIEW left="0" right="50" top="0" bottom="20"/>)"
                         R"(<CHILD type="check" checktext="NAME"/></COLUMN>)");
  HDC dc = CreateCompatibleDC(nullptr);
  // Texts are measured in the data cell's font.
  const auto width = [&](const char* text) {
    const LOGFONTA logfont = columns[0].view.GetEffectiveFont(0);
    HFONT font = CreateFontIndirectA(&logfont);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32A(dc, text, static_cast<int>(std::string(text).size()), &size);
    SelectObject(dc, old);
    DeleteObject(font);
    return static_cast<int>(size.cx);
  };
  // The group row's text is the widest, with its own margins (none).
  EXPECT_EQ(columns[0].MeasureWidth(dc, 0, false, nullptr, data.get(), nullptr), width("a much longer group text"));
  EXPECT_EQ(columns[0].MeasureWidth(dc, 0, true, nullptr, data.get(), nullptr),
            width("the longest text of them all here") + 6);
  // A check cell: the picture, 3 pixels, the label and the margins.
  HBITMAP box = CreateBitmap(14, 14, 1, 32, nullptr);
  columns[1].child.checkimages[0] = columns[1].child.checkimages[1] = box;
  data->rows.resize(1);
  EXPECT_EQ(columns[1].MeasureWidth(dc, 0, false, nullptr, data.get(), nullptr), 14 + 3 + width("Ann") + 6);
  DeleteObject(box);
  DeleteDC(dc);
}

// Three equal keys merge into one cell; a column without a merge list
// never merges.
TEST(MergedCells, EqualKeysCoverTheFollowingRows) {
  LayoutTestHost host;
  auto data = com::Make<FakeDataSet>();
  data->AddColumn(u"DEPT");
  data->AddColumn(u"CITY");
  for (const auto& [dept, city] : std::vector<std::pair<const char16_t*, const char16_t*>>{
           {u"Sales", u"Oslo"}, {u"Sales", u"Oslo"}, {u"Sales", u"Oslo"}, {u"Sales", u"Rome"}, {u"Dev", u"Rome"}})
    data->AppendRow({core::Variant(dept), core::Variant(city)});
  auto columns = Columns(host,
                         R"(<COLUMN id="DEPT" referencecolumnid="DEPT"><VIEW left="0" right="50" top="0" bottom="20"/>)"
                         R"(<SUPPRESS><REFCOLID>DEPT</REFCOLID></SUPPRESS></COLUMN>)"
                         R"(<COLUMN id="CITY" referencecolumnid="CITY"><VIEW left="0" right="50" top="0" bottom="20"/>)"
                         R"(<SUPPRESS><REFCOLID>DEPT</REFCOLID><REFCOLID>CITY</REFCOLID></SUPPRESS></COLUMN>)"
                         R"(<COLUMN id="PLAIN" referencecolumnid="DEPT"><VIEW left="0" right="50" top="0" bottom="20"/></COLUMN>)");
  Resolve(columns, *data);
  const auto covers = [&](const CMColumn& column, long row, long limit, int minHeight = 20) {
    const CMergedText merged = column.GetSuppressedText(row, 1, minHeight, limit, data.get(), nullptr);
    return Narrow(merged.text) + "x" + std::to_string(merged.rows);
  };
  EXPECT_EQ(covers(columns[0], 1, 10), "Salesx4");
  EXPECT_EQ(covers(columns[0], 2, 2), "Salesx2");
  EXPECT_EQ(covers(columns[0], 5, 10), "Devx1");
  // Both keys must match: Oslo three times.
  EXPECT_EQ(covers(columns[1], 1, 10), "Salesx3");
  EXPECT_EQ(covers(columns[2], 1, 10), "Salesx1");
  // A cell lower than the minimum height does not merge.
  EXPECT_EQ(covers(columns[0], 1, 10, 21), "Salesx1");

  // Over shown rows: the nodes' rows, not the data set's order.
  RowTree tree;
  std::deque<RowNode*> shown;
  for (long row : {1, 2, 4, 5}) shown.push_back(tree.Insert(RowTree::kLastChild, tree.Root(), row));
  const CMergedText merged = columns[1].GetSuppressedText(shown, 0, 1, 20, 10, data.get(), nullptr);
  EXPECT_EQ(merged.rows, 2);
  EXPECT_EQ(columns[0].GetSuppressedText(shown, 0, 1, 20, 10, data.get(), nullptr).rows, 3);
}

}  // namespace
}  // namespace folio::mgrid::testing
