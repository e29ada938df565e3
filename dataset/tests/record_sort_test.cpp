#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "store_fixture.h"

namespace folio::dataset::testing {
namespace {

class SortTest : public StoreTest {
 protected:
  void SetUp() override {
    store.AddColumn(u"name", kTypeString, kPropNormal, 20, 0);
    store.AddColumn(u"n", kTypeInt, kPropNormal, 0, 0);
    store.AddColumn(u"amount", kTypeDecimal, kPropNormal, 10, 2);
    store.AddColumn(u"big", kTypeBigint, kPropNormal, 0, 0);
  }
  std::string Names() {
    std::string out;
    for (int r = 0; r < store.GetRowCount(); ++r) out += Text(store, r, 0) + " ";
    return out;
  }
};

TEST_F(SortTest, SortsStablyByEveryKeyAndDirection) {
  for (const char16_t* line : {u"b1,2,1.5,9", u"a1,1,-1,9", u"b2,2,1.5,8", u"a2,1,-1,9", u"c1,3,0,7",
                               u"abcde,0,0,0", u"abcdd,0,0,0", u"ab,0,0,0"})
    Row(line);
  EXPECT_EQ(store.SortRows(), 0);  // no sort index
  store.AddIndex(u"n", 1);
  EXPECT_EQ(store.SortRows(), 1);
  EXPECT_EQ(Names(), "abcde abcdd ab a1 a2 b1 b2 c1 ");  // equal keys keep their order

  store.ClearIndex();
  store.AddIndex(u"amount", -1);
  store.AddIndex(u"big", 1);
  store.AddIndex(u"name", -1);
  store.SortRows();
  EXPECT_EQ(Names(), "b2 b1 abcde abcdd ab c1 a2 a1 ");

  store.ClearIndex();
  store.AddIndex(u"name", 1);  // texts by code unit, longer after their prefix
  store.SortRows();
  EXPECT_EQ(Names(), "a1 a2 ab abcdd abcde b1 b2 c1 ");
  store.ClearIndex();
  store.AddIndex(u"missing", 1);
  EXPECT_EQ(store.SortRows(), 1);
  EXPECT_EQ(Names(), "a1 a2 ab abcdd abcde b1 b2 c1 ");
}

// Texts of few values (sorted by their ranks) and of many (by prefix, then
// whole) give the order of a stable sort of the same keys, both ways.
TEST_F(SortTest, TextKeysOfFewOrManyValuesSortAsAStableSortDoes) {
  struct Key {
    std::string name;
    int amount;
    int id;  // the row's n, unique
  };
  auto keysNow = [&] {
    std::vector<Key> keys;
    for (int r = 0; r < store.GetRowCount(); ++r)
      keys.push_back({Text(store, r, 0), std::stoi(Text(store, r, 2)), std::stoi(Text(store, r, 1))});
    return keys;
  };
  for (int variety : {7, 5000}) {
    store.ClearRows();
    for (int i = 0; i < 5000; ++i) {
      // Long shared prefixes, so that four units decide nothing; texts of
      // units below 0x100 and above, which the store keeps in two forms.
      const int value = (i * 7919) % variety;
      const char16_t* prefixes[] = {u"region-", u"r\u00E9gion-", u"r\u0100gion-"};
      const std::u16string line = prefixes[value % 3] + core::FormatInt(value) + u"," + core::FormatInt(i) + u"," +
                                  core::FormatInt((i * 31) % 17) + u",0";
      Row(line.c_str());
    }
    for (int direction : {1, -1}) {
      std::vector<Key> expected = keysNow();
      std::stable_sort(expected.begin(), expected.end(), [&](const Key& a, const Key& b) {
        if (a.name != b.name) return direction > 0 ? a.name < b.name : a.name > b.name;
        return a.amount > b.amount;
      });
      store.ClearIndex();
      store.AddIndex(u"name", direction);
      store.AddIndex(u"amount", -1);
      ASSERT_EQ(store.SortRows(), 1);
      std::vector<int> got, want;
      for (const Key& k : keysNow()) got.push_back(k.id);
      for (const Key& k : expected) want.push_back(k.id);
      EXPECT_EQ(got, want) << variety << " " << direction;
    }
  }
}

TEST_F(SortTest, NumbersSortByValueAcrossSigns) {
  for (const char16_t* line : {u"p,5,0.5,5", u"m,-5,-0.5,-5", u"z,0,0,0", u"big,2147483647,1e300,9223372036854775807",
                               u"small,-2147483648,-1e300,-9223372036854775808"})
    Row(line);
  for (const char16_t* column : {u"n", u"amount", u"big"}) {
    store.ClearIndex();
    store.AddIndex(column, 1);
    store.SortRows();
    EXPECT_EQ(Names(), "small m z p big ") << U8(column);
  }
}

TEST_F(SortTest, SubtotalRowsDoNotSurviveASort) {
  Row(u"b");
  store.InsertBlankRow(1, kRowSubtotal, 1);
  Row(u"a");
  store.InsertBlankRow(3, kRowSubtotal, 9999);
  store.AddIndex(u"name", 1);
  store.SortRows();
  EXPECT_EQ(Names(), "a b ");
}

TEST_F(SortTest, SumsSkipDeletedAndSubtotalRows) {
  Row(u"a,2147483647,0.005,9223372036854775807");
  Row(u"b,1,0.001,1");
  Row(u"c,5,100,5");
  store.DeleteRow(2, false);
  store.InsertBlankRow(3, kRowSubtotal, 1);
  store.SetFromInt(store.GetRow(3), 1, 1000);
  core::Variant sum;
  // Decimal sums are rounded to the column's decimals: 0.006 shows as 0.01.
  EXPECT_EQ(store.GetSum(2, &sum, 0, 10), 1);
  EXPECT_EQ(sum.vt, VT_R8);
  EXPECT_DOUBLE_EQ(sum.dblVal, 0.01);
  // An int sum that leaves 32 bits is answered as a double, not wrapped.
  EXPECT_EQ(store.GetSum(1, &sum, 0, 10), 1);
  EXPECT_EQ(sum.vt, VT_R8);
  EXPECT_DOUBLE_EQ(sum.dblVal, 2147483648.0);
  EXPECT_EQ(store.GetSum(1, &sum, 1, 2), 1);
  EXPECT_EQ(sum.vt, VT_I4);
  EXPECT_EQ(sum.lVal, 1);
  EXPECT_EQ(store.GetSum(3, &sum, 0, 10), 1);
  EXPECT_EQ(sum.vt, VT_R8);
  EXPECT_DOUBLE_EQ(sum.dblVal, 9223372036854775808.0);
  EXPECT_EQ(store.GetSum(3, &sum, 1, 2), 1);
  EXPECT_EQ(sum.vt, VT_I8);
  EXPECT_EQ(store.GetSum(0, &sum, 0, 10), 1);  // texts: an empty text
  EXPECT_EQ(sum.vt, VT_BSTR);
  EXPECT_EQ(store.GetSum(9, &sum, 0, 10), 0);
  EXPECT_EQ(store.GetRealRowCount(0, 10), 2);
  EXPECT_EQ(store.GetRealRowCount(2, 1), 0);
}

TEST_F(SortTest, MaxAndMinSeedFromTheFirstRowOfTheRange) {
  int k = store.AddConstColumn(u"k", u"const");
  core::Variant v;
  EXPECT_EQ(store.GetMax(1, &v, 0, 4), 1);  // no rows: the empty value
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(store.GetMax(2, &v, 0, 4), 1);
  EXPECT_EQ(v.vt, VT_R8);
  Row(u"d,9,1,1");
  Row(u"b,3,-2,1");
  Row(u"c,7,5,1");
  Row(u"a,1,3,1");
  store.DeleteRow(0, false);  // still seeds the maximum
  EXPECT_EQ(store.GetMax(1, &v, 0, 4), 1);
  EXPECT_EQ(v.lVal, 9);
  EXPECT_EQ(store.GetMax(1, &v, 1, 4), 1);
  EXPECT_EQ(v.lVal, 7);
  EXPECT_EQ(store.GetMin(2, &v, 0, 4), 1);
  EXPECT_DOUBLE_EQ(v.dblVal, -2);
  EXPECT_EQ(store.GetMin(0, &v, 1, 4), 1);
  EXPECT_EQ(core::BstrView(v.bstrVal), u"a");
  EXPECT_EQ(store.GetMax(k, &v, 0, 4), 1);
  EXPECT_EQ(core::BstrView(v.bstrVal), u"const");
}

}  // namespace
}  // namespace folio::dataset::testing
