#include "dataset/cross_tab.h"

#include <map>

#include "store_fixture.h"

namespace folio::dataset::testing {
namespace {

// A source table: columns (id, type, property, size, decimals, constant)
// and rows of texts, numbered from 1 as IDataSet numbers them.
class TableSource final : public CrossTabSource {
 public:
  struct Column {
    Column(std::u16string id, int type = kTypeString, int property = kPropNormal, int size = 10, int decimals = 0,
           std::u16string constant = {})
        : id(std::move(id)), type(type), property(property), size(size), decimals(decimals),
          constant(std::move(constant)) {}
    std::u16string id;
    int type, property, size, decimals;
    std::u16string constant;
  };
  std::vector<Column> columns;
  std::vector<std::vector<std::u16string>> rows;  // values of the non-constant columns, in column order

  int CountColumn() override { return static_cast<int>(columns.size()); }
  int CountRow() override { return static_cast<int>(rows.size()); }
  int ColumnIndex(std::u16string_view id) override {
    for (size_t i = 0; i < columns.size(); ++i)
      if (core::WcsIEqualAscii(columns[i].id, id)) return static_cast<int>(i) + 1;
    return 0;
  }
  std::u16string ColumnID(int c) override { return columns[c - 1].id; }
  int ColumnType(int c) override { return columns[c - 1].type; }
  int ColumnProp(int c) override { return columns[c - 1].property; }
  int ColumnSize(int c) override { return columns[c - 1].size; }
  int ColumnDec(int c) override { return columns[c - 1].decimals; }
  std::u16string ConstString(int c) override { return columns[c - 1].constant; }
  std::u16string ColumnString(int r, int c) override {
    if (columns[c - 1].property == kPropConst) return columns[c - 1].constant;
    int value = 0;
    for (int i = 0; i < c - 1; ++i) value += columns[i].property != kPropConst;
    return rows[r - 1][value];
  }
};

class CrossTabTest : public StoreTest {
 protected:
  void SetUp() override {
    source.columns = {{u"DEPT"}, {u"MONTH"}, {u"AMT", kTypeDecimal, kPropNormal, 12, 2}};
    source.rows = {{u"D1", u"JAN", u"10"}, {u"D1", u"FEB", u"20"}, {u"D2", u"JAN", u"5"}};
  }
  bool Build(std::u16string_view expression) {
    group = ParseGroupExpr(expression);
    CrossTab table(store, group, source);
    if (!table.BuildColumns()) return false;
    table.BuildRows();
    return true;
  }
  // "id=constant" or "id:type:size.decimals" per column.
  std::string Columns() {
    std::string out;
    for (int c = 0; c < store.GetColumnCount(); ++c) {
      const ColumnRecord* col = store.Column(c);
      core::Bstr constant;
      if (col->property == kPropConst) {
        store.GetConstString(c, &constant);
        out += U8(col->id.view()) + "=" + constant.utf8() + " ";
      } else {
        out += U8(col->id.view()) + ":" + std::to_string(col->type) + ":" + std::to_string(col->size) + "." +
               std::to_string(col->decimals) + " ";
      }
    }
    return out;
  }
  std::vector<std::string> Rows() {
    std::vector<std::string> out;
    for (int r = 0; r < store.GetRowCount(); ++r) {
      EXPECT_EQ(store.GetSysStatus(r), kRowSubtotal);
      EXPECT_EQ(store.GetRowLevel(r), 0);
      std::string line;
      for (int c = 0; c < store.GetColumnCount(); ++c)
        if (store.Column(c)->property != kPropConst) line += Text(store, r, c) + "|";
      out.push_back(line);
    }
    return out;
  }
  TableSource source;
  GroupExpression group;
};

TEST_F(CrossTabTest, PivotsValuesUnderEachDistinctPivotText) {
  ASSERT_TRUE(Build(u"DEPT,MONTH,AMT"));
  EXPECT_EQ(Columns(), "xkeyname_1=FEB xkeyname_2=JAN DEPT:1:10.0 AMT_1:3:12.2 AMT_2:3:12.2 ");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"D1|20|10|", "D2|0|5|"}));
}

TEST_F(CrossTabTest, KeysFollowRunsOfRowsAndTheSourceColumnsTheyName) {
  source.columns = {{u"CO", kTypeString, kPropConst, 10, 0, u"ACME"},
                    {u"DEPT"},
                    {u"MONTH"},
                    {u"AMT", kTypeInt, kPropNormal, 20, 0},
                    {u"QTY", kTypeInt, kPropNormal, 20, 0}};
  source.rows = {{u"D1", u"JAN", u"1", u"7"}, {u"D2", u"FEB", u"2", u"8"}, {u"D1", u"", u"3", u"9"},
                 {u"D1", u"JAN", u"4", u"6"}};
  // A missing key gets a string column of size 8; a constant key none, yet
  // it counts towards the first change; a missing value gets no column.
  ASSERT_TRUE(Build(u"NOPE:CO:DEPT,MONTH,AMT:MISSING:QTY"));
  EXPECT_EQ(Columns(),
            "CO=ACME xkeyname_1=FEB xkeyname_2=JAN NOPE:1:8.0 DEPT:1:10.0 AMT_1:2:20.0 QTY_1:2:20.0 AMT_2:2:20.0 "
            "QTY_2:2:20.0 ");
  // The source is not sorted by DEPT: D1 comes back as a row of its own;
  // a row without pivot text adds no values (empty numbers read 0).
  EXPECT_EQ(Rows(), (std::vector<std::string>{"|D1|0|0|1|7|", "|D2|2|8|0|0|", "|D1|0|0|4|6|"}));
}

TEST_F(CrossTabTest, StopsAtTheConstantsWithoutPivotOrKeys) {
  source.columns.insert(source.columns.begin(), {u"CO", kTypeString, kPropConst, 10, 0, u"ACME"});
  EXPECT_FALSE(Build(u"DEPT,NOPE,AMT"));
  EXPECT_EQ(Columns(), "CO=ACME ");
  EXPECT_EQ(store.GetRowCount(), 0);

  store.ClearAll();
  source.rows = {{u"D1", u"", u"1"}};
  EXPECT_FALSE(Build(u"DEPT,MONTH,AMT"));  // no pivot text
  EXPECT_EQ(Columns(), "CO=ACME ");

  store.ClearAll();
  source.rows = {{u"D1", u"JAN", u"1"}};
  ASSERT_TRUE(Build(u"NOPE,MONTH,AMT"));  // no key the source has: no row
  EXPECT_EQ(store.GetRowCount(), 0);
}

}  // namespace
}  // namespace folio::dataset::testing
