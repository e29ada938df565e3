// The Excel import's worksheet row: kit cells into typed columns.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/wtext.h"
#include "dataset/excel_import.h"
#include "office/book.h"
#include "office/yexcel.h"
#include "store_fixture.h"

namespace folio::dataset::testing {
namespace {

using office::Book;
using office::BookFormat;
using office::DateSystem;

// A store of the standard columns and a constant, and a sheet whose row 0
// the test fills, read through the kit.
class ExcelRowTest : public StoreTest {
 protected:
  void SetUp() override {
    AddStandardColumns();
    store.AddConstColumn(u"k", u"fixed");
  }
  Book book{BookFormat::kXls};
  office::Sheet& sheet = book.AddSheet(u"S");

  // Appends sheet row 0 from sheet column `first` on and answers what each
  // column shows.
  std::vector<std::string> Append(int first = 0, DWORD flags = 0) {
    const std::unique_ptr<YExcel::ExcelSheet> kit = YExcel::SheetOf(sheet);
    const int at = AppendExcelRow(store, *kit, 0, first, kRowInserted, 0, flags);
    EXPECT_EQ(store.GetRowCount() - 1, at);
    std::vector<std::string> shown;
    for (int c = 0; c < store.GetColumnCount(); ++c) shown.push_back(Text(store, at, c));
    return shown;
  }
  // The same double in every column.
  void Doubles(double value) {
    for (int c = 0; c < 7; ++c) sheet.SetNumber(0, c, value);
  }
};

TEST_F(ExcelRowTest, DoublesByColumnType) {
  struct Case {
    double value;
    DWORD flags;
    std::vector<std::string> shown;  // s, i, d, dt, b, u, c, constant
  };
  const Case cases[] = {
      {12.5, 0, {"12", "12", "12.5", "19000112", "0", "", "", "fixed"}},
      {12.5, 4, {"12.5", "12", "12.5", "19000112", "0", "", "", "fixed"}},
      {3.0, 0, {"3", "3", "3", "19000103", "0", "", "", "fixed"}},
      {3.0, 4, {"3", "3", "3", "19000103", "0", "", "", "fixed"}},
      {3.5, 0, {"3", "3", "3.5", "19000103", "0", "", "", "fixed"}},
      {3.5, 4, {"3.5", "3", "3.5", "19000103", "0", "", "", "fixed"}},
      {40238, 0, {"40238", "40238", "40238", "20100301", "0", "", "", "fixed"}},
      {40193.75, 0, {"40193", "40193", "40193.75", "20100115", "0", "", "", "fixed"}},

      // (no day of the calendar: the date cell is left blank, see below)
      {5000000000.0, 0, {"5000000000", "2147483647", "5000000000", "", "0", "", "", "fixed"}},
      {-2.75, 0, {"-2", "-2", "-2.75", "18991227", "0", "", "", "fixed"}},
      {-0.5, 0, {"0", "0", "-0.5", "18991229", "0", "", "", "fixed"}},
      {-0.000025, 4, {"-0.000025", "0", "-0.000025", "18991229", "0", "", "", "fixed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    SCOPED_TRACE(c.flags);
    Doubles(c.value);
    if (c.shown[3].empty()) sheet.SetText(0, 3, u" ");
    EXPECT_EQ(c.shown, Append(0, c.flags));
    EXPECT_DOUBLE_EQ(c.value, store.CellDoubleAt(store.GetRowCount() - 1, 2));
  }
}

TEST_F(ExcelRowTest, DoublesPastTheLargestIntegerKeepTheirDigits) {
  // A double above 2^63 into a string column: its integer digits.
  sheet.SetNumber(0, 0, 1e19);
  EXPECT_EQ("1000000000", Append()[0]);  // the string column holds 10 characters
  store.AddColumn(u"wide", kTypeString, kPropNormal, 40, 0);
  sheet.SetNumber(0, 8, std::ldexp(1.0, 70));
  EXPECT_EQ("1180591620717411303424", Append()[8]);
}

TEST_F(ExcelRowTest, IntegersTextsAndOtherKinds) {
  sheet.SetNumber(0, 0, 7, 0, true);
  sheet.SetNumber(0, 1, 7, 0, true);
  sheet.SetNumber(0, 2, 7, 0, true);
  sheet.SetNumber(0, 3, 40238, 0, true);
  sheet.SetNumber(0, 4, 7, 0, true);
  sheet.SetNumber(0, 5, 7, 0, true);
  sheet.SetNumber(0, 6, 7, 0, true);
  EXPECT_EQ((std::vector<std::string>{"7", "7", "7", "20100301", "7", "", "7", "fixed"}), Append());

  sheet.SetText(0, 0, u"a\nb\r\nc");
  sheet.SetText(0, 1, u"12abc");
  sheet.SetText(0, 3, u" 2010/03/01 ");
  sheet.SetBoolean(0, 4, true);
  sheet.SetError(0, 5, u"#N/A");
  sheet.SetNumber(0, 6, 25);
  sheet.SetFormula(0, 6, u"B1*2");
  const std::vector<std::string> shown = Append();
  EXPECT_EQ("a\r\nb\r\r\nc", shown[0]);
  EXPECT_EQ("12", shown[1]);
  EXPECT_EQ("20100301", shown[3]);
  EXPECT_EQ("1", shown[4]);
  EXPECT_EQ("", shown[5]);
  EXPECT_EQ("", shown[6]);
  EXPECT_EQ(kRowInserted, store.GetSysStatus(store.GetRowCount() - 1));
}

TEST_F(ExcelRowTest, ColumnsBeyondTheSheetAndTheFirstColumn) {
  for (int c = 0; c < 256; ++c) sheet.SetText(0, c, u"t" + core::FormatInt(c));
  sheet.SetText(0, 2, u"2026-12-17");  // the date column's from column -1 on
  sheet.SetText(0, 253, u"2026-12-18");
  // Sheet columns 250 to 256 feed the seven columns; an .xls sheet ends at
  // 255, so the char column gets no text.
  EXPECT_EQ((std::vector<std::string>{"t250", "0", "0", "20261218", "0", "t255", "", "fixed"}), Append(250));
  EXPECT_EQ("", Append(-1)[0]);  // no sheet column -1
}

TEST_F(ExcelRowTest, DatesFollowTheBooksDateSystem) {
  book.SetDates(DateSystem::k1904);
  sheet.SetNumber(0, 3, 38776);
  EXPECT_EQ("20100301", Append()[3]);
}

// A date column keeps a date or nothing the sheet left empty; a cell that
// names no date stops the row, named, and adds nothing (it was kept as an
// empty date, or cut to a date column's eight characters).
TEST_F(ExcelRowTest, ACellThatNamesNoDateIsRefusedByName) {
  struct Case {
    const char16_t* text;  // nullptr: the number below
    double number;
    const char16_t* reason;
  };
  const Case cases[] = {
      {u"서울", 0, u"The cell D1 shows \"서울\", which names no date for the date column \"dt\"."},
      {u"2026-13-01", 0, u"The cell D1 shows \"2026-13-01\", which names no date for the date column \"dt\"."},
      {u"20261201 and a note", 0,
       u"The cell D1 shows \"20261201 and a note\", which names no date for the date column \"dt\"."},
      {nullptr, -1e9, u"The cell D1 shows \"-1000000000\", which names no date for the date column \"dt\"."},
      {nullptr, 5e9, u"The cell D1 shows \"5000000000\", which names no date for the date column \"dt\"."},
  };
  const int rows = store.GetRowCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(core::Utf16ToUtf8(c.reason));
    if (c.text)
      sheet.SetText(0, 3, c.text);
    else
      sheet.SetNumber(0, 3, c.number);
    const std::unique_ptr<YExcel::ExcelSheet> kit = YExcel::SheetOf(sheet);
    std::u16string refused;
    EXPECT_LT(AppendExcelRow(store, *kit, 0, 0, kRowInserted, 0, 0, &refused), 0);
    EXPECT_EQ(std::u16string(c.reason), refused);
    EXPECT_EQ(rows, store.GetRowCount());
  }
  // Blanks are an empty cell, not a refusal.
  sheet.SetText(0, 3, u"  ");
  EXPECT_EQ("", Append()[3]);
}

}  // namespace
}  // namespace folio::dataset::testing
