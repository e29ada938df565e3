// Check and radio cells switched by keys and clicks with one rule of on and
// off for every kind of value, and header clicks sorting the data set by
// one whole key.
#include <string>
#include <vector>

#include "core/variant.h"
#include "mgrid_input_fixture.h"
#include "test_site.h"

namespace folio::mgrid {
namespace {

std::u16string Column(const std::string& id, int left, const char* child) {
  const std::string place =
      "left=\"" + std::to_string(left) + "\" right=\"" + std::to_string(left + 60) + "\" top=\"0\" bottom=\"20\"";
  return core::Utf8ToUtf16("<COLUMN id=\"" + id + "\" referencecolumnid=\"" + id + "\"><HEADER " + place + "/><VIEW " +
                           place + "/><CHILD type=\"" + child + "\"/></COLUMN>");
}

class MGridCellActsTest : public MGridInputTest {
 protected:
  // One column of the kind for each data column.
  void StartWith(const char16_t* header, const std::vector<std::string>& ids, const char* child,
                 const std::vector<std::vector<std::u16string>>& rows) {
    ASSERT_EQ(ds->SetDataHeader(core::Bstr(header).get()), S_OK);
    std::u16string layout = u"<L>";
    for (size_t i = 0; i < ids.size(); ++i) layout += Column(ids[i], static_cast<int>(i) * 60, child);
    layout += u"</L>";
    grid->put_ColumnInfo(core::Bstr(layout).get());
    m_hwnd = MakeWindow();
    ASSERT_TRUE(m_hwnd);
    for (size_t r = 0; r < rows.size(); ++r) {
      ds->AddRow();
      for (size_t c = 0; c < rows[r].size(); ++c)
        ds->put_ColumnString(static_cast<LONG>(r + 1), static_cast<LONG>(c + 1), core::Bstr(rows[r][c]).get());
    }
    ds->ResetStatus();
    grid->put_DataID(core::Bstr(u"ds").get());
    ds->put_RowPosition(1);
    Follow();
  }
  std::string Value(LONG row, const char16_t* id) {
    core::Variant value;
    ds->get_NameValue(row, core::Bstr(id).get(), &value);
    return std::to_string(value.vt) + ":" + core::Utf16ToUtf8(core::VariantToText(value));
  }
  std::string Sorted() {
    BSTR text = nullptr;
    ds->get_SortExpr(&text);
    std::string out = core::Utf16ToUtf8(std::u16string_view(text ? text : u"", SysStringLen(text)));
    SysFreeString(text);
    return out;
  }
};

TEST_F(MGridCellActsTest, SpaceSwitchesACheckCellOfEveryKindByTheRuleThePaintingUses) {
  StartWith(u"T:str(5),U:str(5),I:int,L:bigint,D:decimal(10.2),W:date", {"T", "U", "I", "L", "D", "W"}, "check",
            {{u"t", u"", u"0", u"5", u"0", u"20261214"}, {u"False", u"0x", u"-3", u"0", u"2.5", u""}});
  struct Case {
    const char16_t* column;
    LONG row;
    std::string before, after;
  } cases[] = {
      // "t" is on (only "F" in either case is off), so it goes off.
      {u"T", 1, "8:t", "8:F"},
      {u"T", 1, "8:F", "8:T"},
      // A word beginning with "F" other than "F" itself is on.
      {u"T", 2, "8:False", "8:F"},
      {u"U", 1, "8:", "8:F"},
      {u"U", 2, "8:0x", "8:T"},
      {u"I", 1, "3:0", "3:1"},
      {u"I", 2, "3:-3", "3:0"},
      {u"L", 1, "20:5", "20:0"},
      {u"L", 2, "20:0", "20:1"},
      {u"D", 1, "5:0", "5:1"},
      {u"D", 2, "5:2.5", "5:0"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(grid->put_RowPosition(c.row), S_OK);
    ASSERT_EQ(grid->put_ColumnPosition(core::Bstr(c.column).get()), S_OK);
    EXPECT_EQ(Value(c.row, c.column), c.before) << core::Utf16ToUtf8(c.column) << c.row;
    Key(VK_SPACE);
    EXPECT_EQ(Value(c.row, c.column), c.after) << core::Utf16ToUtf8(c.column) << c.row;
  }
  // A date is no check state: it stays as it was.
  ASSERT_EQ(grid->put_ColumnPosition(core::Bstr(u"W").get()), S_OK);
  const std::string date = Value(1, u"W");
  Key(VK_SPACE);
  Key(VK_RETURN);
  EXPECT_EQ(Value(1, u"W"), date);
}

TEST_F(MGridCellActsTest, ARadioCellGoesOnAndTheOthersOfItsColumnOff) {
  StartWith(u"T:str(5),I:int,D:decimal(10.2),W:date", {"T", "I", "D", "W"}, "radio",
            {{u"F", u"0", u"1", u"20261214"}, {u"T", u"1", u"0", u"20261215"}, {u"f", u"0", u"0", u""}});
  const std::string dates = Value(1, u"W") + Value(2, u"W") + Value(3, u"W");
  ASSERT_EQ(grid->put_RowPosition(3), S_OK);
  for (const char16_t* id : {u"T", u"I", u"D", u"W"}) {
    ASSERT_EQ(grid->put_ColumnPosition(core::Bstr(id).get()), S_OK);
    Key(VK_RETURN);
  }
  EXPECT_EQ(Value(1, u"T") + " " + Value(2, u"T") + " " + Value(3, u"T"), "8:F 8:F 8:T");
  EXPECT_EQ(Value(1, u"I") + " " + Value(2, u"I") + " " + Value(3, u"I"), "3:0 3:0 3:1");
  EXPECT_EQ(Value(1, u"D") + " " + Value(2, u"D") + " " + Value(3, u"D"), "5:0 5:0 5:1");
  // Dates keep their values in every row.
  EXPECT_EQ(Value(1, u"W") + Value(2, u"W") + Value(3, u"W"), dates);
  // A cell already on changes nothing.
  ASSERT_EQ(grid->put_ColumnPosition(core::Bstr(u"I").get()), S_OK);
  ds->ResetStatus();
  Key(VK_RETURN);
  LONG status = 0;
  ds->get_SysStatus(1, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Value(3, u"I"), "3:1");
}

TEST_F(MGridCellActsTest, AClickOnTheBoxSwitchesTheClickedRow) {
  StartWith(u"C:str(5),R:int", {"C", "R"}, "check", {{u"F", u"0"}, {u"F", u"0"}});
  // The check box of row 2 sits centred in C's cell [16,76) x [40,60).
  const RECT cell = grid->Geometry().GetCellRect(grid->BandView(), grid->Columns()[0], 1);
  Click((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
  EXPECT_EQ(Value(2, u"C"), "8:T");
  EXPECT_EQ(Value(1, u"C"), "8:F");
  // Beside the box nothing switches.
  Click(cell.left + 2, (cell.top + cell.bottom) / 2);
  EXPECT_EQ(Value(2, u"C"), "8:T");
}

TEST_F(MGridCellActsTest, HeaderClicksSortByOneWholeKey) {
  StartWith(u"AMT:int,AMT2:int", {"AMT", "AMT2"}, "none", {{u"2", u"1"}, {u"1", u"2"}});
  const auto header = [&](int column) {
    const CMColumn& c = grid->Columns()[static_cast<size_t>(column)];
    Click((c.left + c.right) / 2, 10);
    return Sorted() + " marks " + std::to_string(grid->Columns()[0].sortmark) +
           std::to_string(grid->Columns()[1].sortmark);
  };
  ds->put_SortExpr(core::Bstr(u"+AMT2").get());
  // "AMT" is not the key "AMT2".
  EXPECT_EQ(header(0), "+AMT marks 10");
  EXPECT_EQ(header(0), "-AMT marks 20");
  EXPECT_EQ(header(0), "+AMT marks 10");
  ds->put_SortExpr(core::Bstr(u"-AMT2, +AMT").get());
  EXPECT_EQ(header(0), "-AMT marks 20");
  EXPECT_EQ(header(1), "+AMT2 marks 01");
  // With Sort off only columns whose view says sort may sort.
  ASSERT_EQ(com::testing::WriteProperty(grid.get(), u"Sort", core::Variant(false)), S_OK);
  EXPECT_EQ(header(0), "+AMT2 marks 01");
}

}  // namespace
}  // namespace folio::mgrid
