#include "store_fixture.h"

namespace folio::dataset::testing {
namespace {

struct LayoutCase {
  int type, size, decimals;
  int wantSize, wantDecimals;
};

TEST_F(StoreTest, ColumnLayoutAppliesSizeRules) {
  const LayoutCase cases[] = {
      {kTypeString, 6145, 3, 6143, 0}, {kTypeString, 6144, 0, 6144, 0}, {kTypeString, 0, 0, 255, 0},
      {kTypeChar, -1, 0, 255, 0},      {kTypeInt, 0, 5, 20, 0},         {kTypeDecimal, 0, -2, 20, 0},
      {kTypeDecimal, 12, 3, 12, 3},    {kTypeDate, 30, 0, 8, 0},        {kTypeUrl, 10, 0, 2047, 0},
      {kTypeBigint, -5, 0, 20, 0},
  };
  for (const auto& c : cases) {
    int column = store.AddColumn(u"col", c.type, kPropNormal, c.size, c.decimals);
    ASSERT_GE(column, 0);
    int type, property, size, decimals;
    core::Bstr id;
    ASSERT_EQ(store.GetColumnInfo(column, &id, &type, &property, &size, &decimals), 1);
    EXPECT_EQ(size, c.wantSize) << "type " << c.type << " size " << c.size;
    EXPECT_EQ(decimals, c.wantDecimals) << "type " << c.type;
  }
  EXPECT_EQ(store.GetColumnInfo(99, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
}

TEST_F(StoreTest, UnknownTypesAreRefused) {
  store.AddColumn(u"a", kTypeInt, kPropNormal, 0, 0);
  EXPECT_EQ(store.AddColumn(u"x", 6, kPropNormal, 0, 0), -1);
  EXPECT_EQ(store.AddColumn(u"y", 7, kPropNormal, 0, 0), -1);
  EXPECT_EQ(store.GetColumnCount(), 1);
}

TEST_F(StoreTest, ConstColumnReadsItsValueOnAnyRow) {
  store.AddColumn(u"n", kTypeInt, kPropNormal, 0, 0);
  int c = store.AddConstColumn(u"k", u"abc");
  int type, property, size;
  store.GetColumnInfo(c, nullptr, &type, &property, &size, nullptr);
  EXPECT_EQ(type, kTypeString);
  EXPECT_EQ(property, kPropConst);
  EXPECT_EQ(size, 3);
  core::Variant v;
  EXPECT_EQ(store.GetCellValue(500, c, &v), 1);  // no row at all
  EXPECT_EQ(core::BstrView(v.bstrVal), u"abc");
  EXPECT_EQ(store.GetColumnIndex(u"K"), c);  // ids ignore ASCII case
}

TEST_F(StoreTest, ConstValueOfANormalColumnComesFromTheFirstRow) {
  store.AddColumn(u"n", kTypeInt, kPropNormal, 0, 0);
  core::Variant v;
  EXPECT_EQ(store.GetConstValue(0, &v), 0);
  Row(u"7");
  Row(u"8");
  store.HideRow(0);  // live: 8, filtered: 7
  EXPECT_EQ(store.GetConstValue(0, &v), 1);
  EXPECT_EQ(v.lVal, 8);
  store.HideRow(0);
  EXPECT_EQ(store.GetConstValue(0, &v), 1);
  EXPECT_EQ(v.lVal, 7);
}

TEST_F(StoreTest, KeysAndIndexResolveAsColumnsCome) {
  EXPECT_EQ(store.AddIndex(u"B", 0), 0);
  EXPECT_EQ(store.AddKey(u"a", 5), 0);
  store.AddColumn(u"a", kTypeInt, kPropNormal, 0, 0);
  store.AddColumn(u"b", kTypeString, kPropNormal, 0, 0);
  core::Bstr id;
  int direction = 0;
  ASSERT_EQ(store.GetIndex(0, &id, &direction), 1);
  EXPECT_EQ(id.view(), u"B");
  EXPECT_EQ(direction, 1);  // 0 becomes ascending
  EXPECT_EQ(store.GetIndex(1, &id, &direction), 0);

  // A sort definition outlives ClearAll and applies to the next columns.
  store.ClearAll();
  EXPECT_EQ(store.GetKeyCount(), 0);
  EXPECT_EQ(store.GetIndexCount(), 1);
  store.AddColumn(u"b", kTypeString, kPropNormal, 0, 0);
  Row(u"y");
  Row(u"x");
  EXPECT_EQ(store.SortRows(), 1);
  EXPECT_EQ(Text(store, 0, 0), "x");
}

TEST_F(StoreTest, ColumnsAddedToAFilledTableKeepTheValues) {
  store.AddColumn(u"s", kTypeString, kPropNormal, 0, 0);
  for (int i = 0; i < 40; ++i) Row(core::FormatInt(i).c_str());
  int n = store.AddColumn(u"n", kTypeDecimal, kPropNormal, 0, 0);
  EXPECT_EQ(Text(store, 39, 0), "39");
  EXPECT_EQ(Text(store, 39, n), "0");
  EXPECT_EQ(store.SetCellString(39, n, u"1.5", false), kChanged);
  EXPECT_EQ(Text(store, 39, n), "1.5");
}

}  // namespace
}  // namespace folio::dataset::testing
