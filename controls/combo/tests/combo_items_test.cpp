// The combo box's items: CBData and a data set under the list properties,
// the shown order, the formats, and the item methods, with the faults of
// positions and columns mended.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "combo/combo_items.h"
#include "core/hresult.h"
#include "core/wtext.h"

namespace folio::combo {
namespace {

std::string U8(std::u16string_view text) { return core::Utf16ToUtf8(text); }


// What each shown item reads as, by a chosen text of it.
std::vector<std::string> ShownTexts(const ComboItems& items, std::u16string ComboItem::*text) {
  std::vector<std::string> out;
  for (int i = 0; i < items.Count(); ++i) out.push_back(U8(items.Shown(i)->*text));
  return out;
}

ComboSettings Fruit(LONG style) {
  ComboSettings s;
  s.style = style;
  s.cbData = u"01^Apple,02^Pear,03";
  s.cbDataColumns = u"CODE, NAME";
  s.listExprFormat = style == 2 || style == 3 ? u"CODE^0^60,NAME" : u"[%]%,CODE,NAME";
  s.listWidth = 200;
  return s;
}

TEST(FormatExpr, ValuesInTurnBackslashesAndSurplusMarks) {
  struct Case {
    const char16_t* format;
    std::vector<std::u16string> values;
    const char* out;
  } cases[] = {
      {u"[%] %", {u"A1", u"Apple"}, "[A1] Apple"},
      {u"%-%-%", {u"a", u"b"}, "a-b-%"},  // the marks past the values stay
      {u"\\%%", {u"x"}, "%x"},          // a backslash takes the next character as it is
      {u"50\\\\%", {u"x"}, "50\\x"},
      {u"%", {}, "%"},                    // no values: the format
      {u"", {u"x"}, ""},
      {u"trail\\", {u"x"}, "trail\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(U8(FormatExpr(c.format, c.values)), c.out) << U8(c.format);
}

TEST(SplitList, QuotesSeparatorsAndBlanks) {
  EXPECT_EQ(SplitList(u"a, b ;c", u",;", true), (std::vector<std::u16string>{u"a", u"b", u"c"}));
  EXPECT_EQ(SplitList(u"\"x, y\"^1,2^3", u",", false), (std::vector<std::u16string>{u"x, y^1", u"2^3"}));
  EXPECT_EQ(SplitList(u"a,,b,", u",", false), (std::vector<std::u16string>{u"a", u"", u"b"}));
  // Inside quotes a blank takes the next character: two blanks are one.
  EXPECT_EQ(SplitList(u"'a  b'", u",", true), (std::vector<std::u16string>{u"a b"}));
  EXPECT_EQ(SearchNames(u"CODE, NAME"), (std::vector<std::u16string>{u"CODE", u"NAME"}));
}

TEST(ComboItems, CBDataRowsWithTheWrongFieldCountAreDropped) {
  for (LONG style : {2, 3, 4, 5}) {
    ComboItems items;
    items.ParseCBData(Fruit(style));
    ASSERT_EQ(items.Count(), 2) << style;
    EXPECT_EQ(U8(items.Shown(1)->fields[1]), "Pear");
    EXPECT_EQ(U8(items.Shown(0)->searchText), "01");  // the first list column by default
  }
  ComboItems items;
  items.ParseCBData(Fruit(5));
  EXPECT_EQ(ShownTexts(items, &ComboItem::displayText), (std::vector<std::string>{"[01]Apple", "[02]Pear"}));
}

TEST(ComboItems, AQuotedFieldKeepsItsCommaAndWidthsShareTheListWidth) {
  ComboSettings s = Fruit(3);
  s.cbData = u"\"01, first\"^Apple,02^Pear";
  ComboItems items;
  items.ParseCBData(s);
  ASSERT_EQ(items.Count(), 2);
  EXPECT_EQ(U8(items.Shown(0)->fields[0]), "01, first");
  ASSERT_EQ(items.Columns().size(), 2u);
  EXPECT_EQ(items.Columns()[0].width, 60);
  EXPECT_EQ(items.Columns()[1].width, 100);
  EXPECT_EQ(items.Columns()[1].source, 1);
}

TEST(ComboItems, SortingIgnoresCaseAndTheEditFormatUsesItsColumns) {
  ComboSettings s = Fruit(3);
  s.cbData = u"b^Pear,a^apple,c^Fig";
  s.sortColumn = u"name";
  s.sort = true;
  s.editExprFormat = u"%-%;CODE;NAME";
  ComboItems items;
  items.ParseCBData(s);
  EXPECT_EQ(ShownTexts(items, &ComboItem::sortKey), (std::vector<std::string>{"apple", "Fig", "Pear"}));
  EXPECT_EQ(ShownTexts(items, &ComboItem::editText), (std::vector<std::string>{"a-apple", "c-Fig", "b-Pear"}));
  // The second shown item is the third made: its own row.
  EXPECT_EQ(items.StoreIndexOf(1), 2);
  EXPECT_EQ(items.RowOf(1), 3);
  EXPECT_EQ(items.DisplayIndexOf(0), 2);
  EXPECT_EQ(U8(items.ValueByColumn(u"code", 1)), "c");
  EXPECT_EQ(U8(items.ValueByColumn(u"nope", 1)), "");
  EXPECT_EQ(U8(items.ValueByColumn(u"code", 7)), "");

  s = Fruit(3);
  s.editExprFormat = u"%-%;CODE;NAME";
  items.ParseCBData(s);
  EXPECT_EQ(U8(items.Shown(0)->editText), "01-Apple");
}

TEST(ComboItems, IndexOfColumnFindsTheShownPosition) {
  ComboItems items;
  items.ParseCBData(Fruit(3));
  EXPECT_EQ(items.IndexOfColumn(u"code", u"02", nullptr), 1);
  EXPECT_EQ(items.IndexOfColumn(u"CODE", u"09", nullptr), -1);
  EXPECT_EQ(items.IndexOfColumn(u"COLOUR", u"02", nullptr), -1);
}

TEST(ComboItems, AddAndInsertTakeTheExpressionsColumnsAndCheckTheirPlace) {
  // A one-column expression cannot take added items.
  ComboSettings one = Fruit(5);
  one.listExprFormat = u"%,NAME";
  ComboItems items;
  items.ParseCBData(one);
  EXPECT_EQ(ShownTexts(items, &ComboItem::displayText), (std::vector<std::string>{"Apple", "Pear"}));
  EXPECT_EQ(items.AddData(one, false, u"04^Plum"), E_FAIL);
  EXPECT_EQ(items.Count(), 2);

  // The expression names its columns out of field order: an added item is
  // shown as the loaded ones are.
  ComboSettings swapped = Fruit(5);
  swapped.listExprFormat = u"[%]%,NAME,CODE";
  swapped.editExprFormat = u"%;NAME";
  items.ParseCBData(swapped);
  int at = -1;
  ASSERT_EQ(items.AddData(swapped, false, u"04 ^ Plum", &at), S_OK);
  EXPECT_EQ(at, 2);
  EXPECT_EQ(ShownTexts(items, &ComboItem::displayText),
            (std::vector<std::string>{"[Apple]01", "[Pear]02", "[Plum]04"}));
  EXPECT_EQ(U8(items.Shown(2)->editText), "Plum");
  EXPECT_EQ(items.AddData(swapped, false, u"05"), E_FAIL);      // one field of two
  EXPECT_EQ(items.AddData(swapped, true, u"05^Fig"), S_OK);      // bound: nothing
  EXPECT_EQ(items.Count(), 3);

  EXPECT_EQ(items.InsertData(swapped, false, 4, u"05^Fig"), E_INVALIDARG);
  EXPECT_EQ(items.InsertData(swapped, false, -1, u"05^Fig"), E_INVALIDARG);
  EXPECT_EQ(items.Count(), 3);
  ASSERT_EQ(items.InsertData(swapped, false, 0, u"05^Fig"), S_OK);
  EXPECT_EQ(U8(items.Shown(0)->displayText), "[Fig]05");
  ASSERT_EQ(items.InsertData(swapped, false, 4, u"06^Kiwi"), S_OK);  // at the end
  EXPECT_EQ(items.Count(), 5);

  EXPECT_FALSE(items.DeleteData(swapped, -1));
  EXPECT_FALSE(items.DeleteData(swapped, 5));
  ASSERT_TRUE(items.DeleteData(swapped, 0));
  EXPECT_EQ(U8(items.Shown(0)->displayText), "[Apple]01");
  EXPECT_EQ(items.Count(), 4);
  ComboSettings empty = swapped;
  empty.cbData.clear();
  EXPECT_FALSE(items.DeleteData(empty, 0));  // only a CBData list

  // Added under Sort, an item takes its sorted place.
  ComboSettings sorted = Fruit(3);
  sorted.sort = true;
  sorted.sortColumn = u"NAME";
  items.ParseCBData(sorted);
  ASSERT_EQ(items.AddData(sorted, false, u"00^Banana", &at), S_OK);
  EXPECT_EQ(at, 1);
}

TEST(ComboItems, SeveralSearchColumnsAndMoreThanSixteenNames) {
  ComboSettings s = Fruit(5);
  s.searchColumn = u"NAME, CODE";
  ComboItems items;
  items.ParseCBData(s);
  EXPECT_EQ(U8(items.Shown(0)->searchText), "01,Apple");  // in the columns' order
  // Any number of names and columns.
  ComboSettings wide;
  wide.style = 5;
  std::u16string names, row, expr = u"%";
  for (int i = 0; i < 40; ++i) {
    const std::u16string n = u"C" + core::Utf8ToUtf16(std::to_string(i));
    names += (i ? u"," : u"") + n;
    row += (i ? u"^" : u"") + core::Utf8ToUtf16(std::to_string(i));
    expr += u"," + n;
  }
  wide.cbDataColumns = names;
  wide.cbData = row;
  wide.listExprFormat = u"%%" + expr.substr(1);
  wide.searchColumn = names;
  items.ParseCBData(wide);
  ASSERT_EQ(items.Count(), 1);
  EXPECT_EQ(items.SearchList().size(), 40u);
  EXPECT_EQ(items.ListExpr().columns.size(), 40u);
  EXPECT_EQ(items.ListExpr().columns[39], 39);
}

// A data set's rows, for the loader.
class Rows : public RowSource {
 public:
  std::vector<std::u16string> names;
  std::vector<LONG> types;
  std::vector<std::vector<std::u16string>> rows;
  std::vector<std::pair<LONG, LONG>> unreadable;
  LONG CountRow() override { return static_cast<LONG>(rows.size()); }
  LONG ColumnIndex(std::u16string_view name) override {
    for (size_t i = 0; i < names.size(); ++i)
      if (core::WcsIEqualAscii(names[i], name)) return static_cast<LONG>(i + 1);
    return -1;
  }
  LONG ColumnType(LONG column) override { return column >= 1 ? types[static_cast<size_t>(column - 1)] : 0; }
  std::optional<std::u16string> ColumnString(LONG row, LONG column) override {
    for (const auto& [r, c] : unreadable)
      if (r == row && c == column) return std::nullopt;
    if (row < 1 || column < 1 || row > CountRow() || column > static_cast<LONG>(names.size())) return std::nullopt;
    return rows[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)];
  }
  std::optional<double> ColumnNumber(LONG row, LONG column) override {
    std::optional<std::u16string> text = ColumnString(row, column);
    if (!text) return std::nullopt;
    return std::stod(U8(*text));
  }
  std::optional<std::u16string> NameString(LONG row, std::u16string_view name) override {
    return ColumnString(row, ColumnIndex(name));
  }
};

TEST(ComboItems, ADataSetsRowsSortNumericallyAndKeepTheirOwnRows) {
  Rows rows;
  rows.names = {u"CODE", u"NAME", u"QTY", u"PRICE"};
  rows.types = {1, 1, 2, 3};
  rows.rows = {{u"a", u"Pear", u"10", u"2.5"}, {u"b", u"Apple", u"9", u"10.25"}, {u"c", u"Fig", u"100", u"0.5"}};
  ComboSettings s;
  s.style = 3;
  s.listExprFormat = u"NAME^0^80;CODE^2^40";
  s.headerColumnName = u"Name, Code";
  s.sort = true;
  s.sortColumn = u"QTY";
  ComboItems items;
  items.LoadFromDataSet(s, rows);
  ASSERT_EQ(items.Count(), 3);
  // 9 < 10 < 100: numbers, not texts.
  EXPECT_EQ(ShownTexts(items, &ComboItem::searchText), (std::vector<std::string>{"Apple", "Pear", "Fig"}));
  EXPECT_EQ(items.RowOf(0), 2);  // Apple stands on row 2
  EXPECT_EQ(items.HeaderNames(), (std::vector<std::u16string>{u"Name", u"Code"}));
  EXPECT_EQ(items.Columns()[1].source, 1);
  EXPECT_EQ(items.Columns()[1].align, 2);
  // A list column by its list position; another name through the rows.
  EXPECT_EQ(items.IndexOfColumn(u"code", u"c", &rows), 2);
  EXPECT_EQ(items.IndexOfColumn(u"QTY", u"10", &rows), 1);
  EXPECT_EQ(items.IndexOfColumn(u"QTY", u"11", &rows), -1);

  s.sortColumn = u"PRICE";
  items.LoadFromDataSet(s, rows);
  EXPECT_EQ(ShownTexts(items, &ComboItem::searchText), (std::vector<std::string>{"Fig", "Pear", "Apple"}));

  // Single column: the expression's columns by name, the edit format too; a
  // value that cannot be read is an empty field in its place.
  s.style = 5;
  s.sort = false;
  s.listExprFormat = u"%-%;CODE;NAME";
  s.editExprFormat = u"%;NAME";
  rows.unreadable = {{2, 1}};
  items.LoadFromDataSet(s, rows);
  EXPECT_EQ(ShownTexts(items, &ComboItem::displayText), (std::vector<std::string>{"a-Pear", "-Apple", "c-Fig"}));
  EXPECT_EQ(ShownTexts(items, &ComboItem::editText), (std::vector<std::string>{"Pear", "Apple", "Fig"}));

  // A column the data set lacks ends the load.
  s.listExprFormat = u"%;COLOUR";
  items.LoadFromDataSet(s, rows);
  EXPECT_EQ(items.Count(), 0);
  EXPECT_FALSE(items.ListExpr().set);
}

}  // namespace
}  // namespace folio::combo
