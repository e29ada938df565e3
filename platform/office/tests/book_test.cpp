// The book model, cell references and number formats.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "office/book.h"
#include "office/cell_reference.h"
#include "office/number_format.h"
#include "core/wtext.h"

namespace folio::office {
namespace {

TEST(Book, CellsWrittenInAnyOrderAreFoundInOrder) {
  Book book;
  Sheet& sheet = book.AddSheet(u"S");
  EXPECT_TRUE(sheet.Empty());
  EXPECT_EQ(0, sheet.RowCount());
  EXPECT_EQ(0, sheet.ColumnCount());
  sheet.SetNumber(5, 3, 1.5);
  sheet.SetText(0, 7, u"far right");
  sheet.SetNumber(5, 1, 2);
  sheet.SetBoolean(1048575, 0, true);
  sheet.SetText(5, 3, u"replaced");
  EXPECT_EQ(4u, sheet.CellCount());
  ASSERT_EQ(3u, sheet.Rows().size());
  EXPECT_EQ(0u, sheet.Rows()[0].index);
  EXPECT_EQ(5u, sheet.Rows()[1].index);
  ASSERT_EQ(2u, sheet.Rows()[1].cells.size());
  EXPECT_EQ(1, sheet.Rows()[1].cells[0].column);
  EXPECT_EQ(3, sheet.Rows()[1].cells[1].column);
  EXPECT_EQ(1048576, sheet.RowCount());
  EXPECT_EQ(8, sheet.ColumnCount());
  EXPECT_EQ(0, sheet.FirstRow());
  EXPECT_EQ(0, sheet.FirstColumn());
  const Cell* replaced = sheet.Find(5, 3);
  ASSERT_TRUE(replaced);
  EXPECT_EQ(CellType::kText, replaced->type);
  EXPECT_EQ(u"replaced", book.TextOf(*replaced));
  EXPECT_FALSE(sheet.Find(5, 2));
  EXPECT_FALSE(sheet.Find(4, 3));
  EXPECT_FALSE(sheet.Find(-1, 0));
}

// A writer that fills a sheet column by column reserves its rows first;
// the cells land in order whatever the room asked for.
TEST(Book, ReservedRowsFillColumnByColumn) {
  for (const int room : {0, 1, 3, 1 << 30}) {
    Book book;
    Sheet& sheet = book.AddSheet(u"S");
    sheet.SetText(0, 0, u"header");
    sheet.Reserve(4, room);
    for (int column = 2; column >= 0; column -= 2)
      for (int row = 1; row <= 4; ++row) sheet.SetNumber(row, column, row * 10 + column);
    // Up a column, and a row between the others.
    for (int row = 4; row >= 1; --row) sheet.SetNumber(row, 1, row == 2 ? 99 : -row);
    sheet.SetText(3, 1, u"replaced");
    sheet.SetNumber(6, 0, 6);
    sheet.SetNumber(5, 0, 5);
    ASSERT_EQ(7u, sheet.Rows().size()) << room;
    EXPECT_EQ(15u, sheet.CellCount()) << room;
    for (size_t k = 0; k < sheet.Rows().size(); ++k) EXPECT_EQ(k, sheet.Rows()[k].index) << room;
    EXPECT_EQ(u"replaced", book.TextOf(*sheet.Find(3, 1)));
    EXPECT_EQ(-4, sheet.Find(4, 1)->number);
    const std::vector<Cell>& second = sheet.Rows()[2].cells;
    ASSERT_EQ(3u, second.size()) << room;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(k, second[static_cast<size_t>(k)].column) << room;
    EXPECT_EQ(99, sheet.Find(2, 1)->number);
    EXPECT_EQ(42, sheet.Find(4, 2)->number);
    EXPECT_EQ(30, sheet.Find(3, 0)->number);
    // The room is bounded by the format's columns.
    EXPECT_LE(sheet.Rows()[4].cells.capacity(), 16384u) << room;
  }
}

TEST(Book, FormulasGoWithTheirCellAndAReplacedCellLosesIt) {
  Book book;
  Sheet& sheet = book.AddSheet(u"S");
  sheet.SetNumber(0, 0, 25);
  sheet.SetFormula(0, 0, u"B1*2");
  ASSERT_TRUE(sheet.Find(0, 0)->HasFormula());
  EXPECT_EQ(u"B1*2", sheet.Formula(0, 0));
  sheet.SetFormula(3, 3, u"ignored");  // no cell there
  EXPECT_FALSE(sheet.Find(3, 3));
  sheet.SetNumber(0, 0, 7);
  EXPECT_FALSE(sheet.Find(0, 0)->HasFormula());
  EXPECT_EQ(u"", sheet.Formula(0, 0));
}

TEST(Book, TextsAndStylesAreKeptOnce) {
  Book book;
  EXPECT_EQ(book.AddText(u"서울"), book.AddText(u"서울"));
  EXPECT_NE(book.AddText(u"서울"), book.AddText(u"東京"));
  EXPECT_EQ(2u, book.TextCount());
  for (int i = 0; i < 1000; ++i) book.AddText(u"text " + std::u16string(static_cast<size_t>(i % 50), u'x'));
  EXPECT_EQ(u"서울", book.Text(0));  // the index's texts stay put as the pool grows
  // Many texts, past the index's growth and the characters' blocks, a
  // long one and the empty one among them: each is found again under its
  // index, and a view taken early still reads its text.
  const std::u16string_view first = book.Text(0);
  auto nth = [](int i) {
    const std::string digits = std::to_string(i);
    return std::u16string(digits.begin(), digits.end()) + std::u16string(static_cast<size_t>(i % 50), u'x');
  };
  std::vector<std::uint32_t> indexes;
  for (int i = 0; i < 20000; ++i) indexes.push_back(book.AddText(nth(i)));
  const std::u16string longText(10000, u'가');
  const std::uint32_t longIndex = book.AddText(longText);
  const std::uint32_t empty = book.AddText(u"");
  const size_t count = book.TextCount();
  for (int i = 0; i < 20000; i += 7) {
    EXPECT_EQ(indexes[static_cast<size_t>(i)], book.AddText(nth(i)));
    EXPECT_EQ(nth(i), book.Text(indexes[static_cast<size_t>(i)]));
  }
  EXPECT_EQ(longIndex, book.AddText(longText));
  EXPECT_EQ(longText, book.Text(longIndex));
  EXPECT_EQ(empty, book.AddText(u""));
  EXPECT_EQ(u"", book.Text(empty));
  EXPECT_EQ(count, book.TextCount());
  EXPECT_EQ(u"서울", first);
  EXPECT_EQ(u"", book.Text(static_cast<std::uint32_t>(count)));  // past the last
  EXPECT_EQ(0u, book.AddStyle(CellStyle{}));
  const std::uint32_t date = book.AddStyle(CellStyle::Numbers(u"yyyy-mm-dd"));
  EXPECT_EQ(date, book.AddStyle(CellStyle::Numbers(u"yyyy-mm-dd")));
  EXPECT_EQ(u"yyyy-mm-dd", book.Style(date).numberFormat);
  EXPECT_EQ(u"General", book.Style(999).numberFormat);
}

TEST(Book, SheetsAndFormatLimits) {
  Book xls(BookFormat::kXls);
  EXPECT_TRUE(xls.Fits(65535, 255));
  EXPECT_FALSE(xls.Fits(65536, 0));
  EXPECT_FALSE(xls.Fits(0, 256));
  Book xlsx;
  EXPECT_TRUE(xlsx.Fits(1048575, 16383));
  EXPECT_FALSE(xlsx.Fits(1048576, 0));
  EXPECT_FALSE(xlsx.Fits(0, -1));
  xlsx.AddSheet(u"One");
  xlsx.AddSheet(u"매출");
  EXPECT_EQ(2, xlsx.SheetCount());
  EXPECT_EQ(u"매출", xlsx.SheetAt(1)->Name());
  EXPECT_EQ(xlsx.SheetAt(1), xlsx.SheetNamed(u"매출"));
  EXPECT_FALSE(xlsx.SheetNamed(u"one"));
  EXPECT_FALSE(xlsx.SheetAt(2));
}

TEST(CellReference, ColumnLetters) {
  const std::pair<int, const char16_t*> cases[] = {{0, u"A"},    {25, u"Z"},    {26, u"AA"},     {51, u"AZ"},
                                                   {52, u"BA"},  {701, u"ZZ"},  {702, u"AAA"},   {16383, u"XFD"},
                                                   {-1, u""}};
  for (const auto& [column, letters] : cases) EXPECT_EQ(letters, ColumnName(column)) << column;
}

TEST(CellReference, ReferencesReadBack) {
  struct Case {
    const char* text;
    bool ok;
    int row, column;
  };
  const Case cases[] = {{"A1", true, 0, 0},          {"b2", true, 1, 1},          {"$C$3", true, 2, 2},
                        {"XFD1048576", true, 1048575, 16383},                     {"XFE1", false, 0, 0},
                        {"A1048577", false, 0, 0},   {"A0", false, 0, 0},         {"1A", false, 0, 0},
                        {"A", false, 0, 0},          {"A1:B2", false, 0, 0},      {"", false, 0, 0},
                        {"AAAAAAAAAAAAAAAAAAAA1", false, 0, 0}};
  for (const Case& c : cases) {
    CellPosition p;
    EXPECT_EQ(c.ok, ParseCellReference(std::string_view(c.text), &p)) << c.text;
    if (c.ok) {
      EXPECT_EQ(c.row, p.row) << c.text;
      EXPECT_EQ(c.column, p.column) << c.text;
      CellPosition wide;
      std::u16string text(c.text, c.text + std::char_traits<char>::length(c.text));
      EXPECT_TRUE(ParseCellReference(std::u16string_view(text), &wide));
      EXPECT_EQ(p.row, wide.row);
    }
  }
}

TEST(NumberFormat, BuiltInsByIdAndText) {
  EXPECT_EQ(u"General", BuiltInNumberFormat(0));
  EXPECT_EQ(u"#,##0", BuiltInNumberFormat(3));
  EXPECT_EQ(u"0%", BuiltInNumberFormat(9));
  EXPECT_EQ(u"mm-dd-yy", BuiltInNumberFormat(14));
  EXPECT_EQ(u"@", BuiltInNumberFormat(49));
  EXPECT_EQ(u"", BuiltInNumberFormat(5));
  EXPECT_EQ(u"", BuiltInNumberFormat(50));
  EXPECT_EQ(u"", BuiltInNumberFormat(-1));
  EXPECT_EQ(49, BuiltInNumberFormatId(u"@"));
  EXPECT_EQ(4, BuiltInNumberFormatId(u"#,##0.00"));
  EXPECT_EQ(-1, BuiltInNumberFormatId(u"yyyy-mm-dd"));
}

TEST(NumberFormat, WhichFormatsShowDates) {
  const std::pair<const char16_t*, bool> cases[] = {
      {u"General", false},        {u"0.00", false},           {u"#,##0;[Red]-#,##0", false},
      {u"0.00E+00", false},       {u"@", false},              {u"\"day\" 0", false},
      {u"\\d0", false},           {u"[Blue]0", false},        {u"yyyy-mm-dd", true},
      {u"h:mm AM/PM", true},      {u"[h]:mm:ss", true},       {u"[$-412]yyyy\"년\"", true},
      {u"mm:ss", true},           {u"d-mmm", true},           {u"0;yyyy", false},
      {u"", false},
  };
  for (const auto& [format, date] : cases) EXPECT_EQ(date, IsDateFormat(format)) << core::Utf16ToUtf8(format);
}

TEST(NumberFormat, SerialDatesInBothSystems) {
  struct Case {
    int y, mo, d, h, mi, s;
    DateSystem dates;
    double serial;
  };
  const Case cases[] = {
      {2010, 3, 1, 0, 0, 0, DateSystem::k1900, 40238},   {1900, 3, 1, 0, 0, 0, DateSystem::k1900, 61},
      {1900, 2, 28, 0, 0, 0, DateSystem::k1900, 59},     {1900, 1, 1, 0, 0, 0, DateSystem::k1900, 1},
      {2010, 3, 1, 12, 0, 0, DateSystem::k1900, 40238.5}, {1904, 1, 1, 0, 0, 0, DateSystem::k1904, 0},
      {2010, 3, 1, 0, 0, 0, DateSystem::k1904, 38776},
  };
  for (const Case& c : cases) {
    double serial = -1;
    ASSERT_TRUE(SerialFromDate(c.y, c.mo, c.d, c.h, c.mi, c.s, c.dates, &serial));
    EXPECT_DOUBLE_EQ(c.serial, serial) << c.y << "-" << c.mo << "-" << c.d;
    EXPECT_DOUBLE_EQ(c.serial, SerialFromOleDate(OleDateFromSerial(c.serial, c.dates), c.dates));
  }
  double serial = 0;
  EXPECT_FALSE(SerialFromDate(2010, 2, 30, 0, 0, 0, DateSystem::k1900, &serial));
  EXPECT_FALSE(SerialFromDate(2010, 13, 1, 0, 0, 0, DateSystem::k1900, &serial));
  EXPECT_DOUBLE_EQ(0.25, OleDateFromSerial(0.25, DateSystem::k1900));  // a time alone
}

}  // namespace
}  // namespace folio::office
