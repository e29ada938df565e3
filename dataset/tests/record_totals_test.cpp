// The sums of the live rows a store keeps once asked: after every kind of
// change of rows or values they must be what adding the counted rows (level
// 0, not deleted) afresh gives.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "store_fixture.h"

namespace folio::dataset::testing {
namespace {

class TotalsTest : public ::testing::Test {
 protected:
  static constexpr int kInt = 0, kDecimal = 1, kBig = 2, kText = 3;

  void SetUp() override {
    store.AddColumn(u"i", kTypeInt, kPropNormal, 0, 0);
    store.AddColumn(u"d", kTypeDecimal, kPropNormal, 12, 2);
    store.AddColumn(u"b", kTypeBigint, kPropNormal, 0, 0);
    store.AddColumn(u"s", kTypeString, kPropNormal, 10, 0);
    for (int r = 0; r < 40; ++r) AddRow(r);
  }
  void AddRow(int r, int status = kRowNormal, int at = -1) {
    const std::u16string line = core::Utf8ToUtf16(std::to_string(r * 7 - 50) + "," + std::to_string(r) + "." +
                                                  std::to_string(r % 100) + "," + std::to_string(r * 1000003LL) +
                                                  ",n" + std::to_string(r));
    if (at < 0) store.AppendRowTextW(line.c_str(), status, 0);
    else store.InsertRowTextW(at, line.c_str(), status, 0);
  }

  // The sums as the counted rows give them, in hundredths for decimals.
  struct Sums {
    long long i = 0, cents = 0, b = 0;
  };
  Sums Expected() {
    Sums s;
    for (int r = 0; r < store.GetRowCount(); ++r) {
      if (store.GetRowLevel(r) != 0 || store.GetSysStatus(r) == kRowDeleted) continue;
      s.i += store.CellIntAt(r, kInt);
      s.cents += std::llround(store.CellDoubleAt(r, kDecimal) * 100);
      s.b += store.CellInt64At(r, kBig);
    }
    return s;
  }
  Sums Kept() {
    Sums s;
    core::Variant v;
    store.GetSum(kInt, &v, 0, store.GetRowCount());
    s.i = v.vt == VT_I4 ? v.lVal : static_cast<long long>(v.dblVal);
    store.GetSum(kDecimal, &v, 0, store.GetRowCount());
    s.cents = std::llround(v.dblVal * 100);
    store.GetSum(kBig, &v, 0, store.GetRowCount());
    s.b = v.vt == VT_I8 ? v.llVal : v.vt == VT_I4 ? v.lVal : static_cast<long long>(v.dblVal);
    return s;
  }
  void Set(int row, int column, const core::Variant& value, bool track = true) {
    ASSERT_GE(store.SetCellValue(row, column, value, track), 0);
  }

  CPaxelRecord store;
};

TEST_F(TotalsTest, KeptSumsFollowEveryChangeOfRowsAndValues) {
  store.AddIndex(u"i", -1);
  const struct Step {
    const char* name;
    std::function<void()> run;
  } steps[] = {
      {"tracked writes of live cells",
       [&] { Set(3, kInt, core::Variant(1000)), Set(3, kDecimal, core::Variant(12.25)), Set(3, kBig, core::Variant(-5LL)); }},
      {"an untracked write and a text write", [&] { Set(4, kInt, core::Variant(7), false), Set(4, kText, core::Variant(u"x")); }},
      {"a write of the same value", [&] { Set(5, kInt, core::Variant(store.CellIntAt(5, kInt))); }},
      {"a value too large to add exactly, and back",
       [&] { Set(6, kDecimal, core::Variant(1e300)), Set(6, kDecimal, core::Variant(6.5)); }},
      {"a row deleted in view", [&] { store.DeleteRow(7, false); }},
      {"a write refused on a deleted row", [&] { store.SetCellValue(7, kInt, core::Variant(99), true); }},
      {"its deletion undone", [&] { store.UndoRow(7); }},
      {"an updated row deleted out of view", [&] { Set(8, kInt, core::Variant(-3)), store.DeleteRow(8, true); }},
      {"a row inserted", [&] { AddRow(90, kRowInserted, 2); }},
      {"an inserted row edited and undone", [&] { Set(2, kInt, core::Variant(4)), store.UndoRow(2); }},
      {"a subtotal row",
       [&] {
         const int at = store.InsertBlankRow(0, kRowSubtotal, 1);
         store.SetFromInt(store.GetRow(at), kInt, 123456);
       }},
      {"a row filtered out, its hidden cell written, shown again",
       [&] {
         const int hidden = store.HideRow(10);
         store.SetHiddenCellValue(hidden, kInt, core::Variant(55), true);
         store.ShowRow(hidden);
       }},
      {"a row filtered out", [&] { store.HideRow(11); }},
      {"an untracked store by row id", [&] { store.SetFromDouble(store.GetRow(12), kDecimal, 1.75); }},
      {"deleted rows hidden and shown",
       [&] { store.DeleteRow(13, false), store.HideDeletedRows(), store.ShowDeletedRows(); }},
      {"the rows sorted", [&] { store.SortRows(); }},
      {"statuses reset", [&] { store.ResetStatus(); }},
      {"subtotal rows removed", [&] { store.RemoveSubsumRows(); }},
      {"every row undone after changes", [&] { Set(1, kBig, core::Variant(1LL << 40)), store.UndoAllRows(); }},
      {"the rows cleared and loaded again",
       [&] {
         store.ClearRows();
         for (int r = 0; r < 5; ++r) AddRow(r + 200);
       }},
  };
  for (const Step& step : steps) {
    Kept();  // asked before the change: the sums are kept
    step.run();
    const Sums expected = Expected(), kept = Kept();
    EXPECT_EQ(kept.i, expected.i) << step.name;
    EXPECT_EQ(kept.cents, expected.cents) << step.name;
    EXPECT_EQ(kept.b, expected.b) << step.name;
  }
}

TEST_F(TotalsTest, APartOfTheRowsIsSummedAsItStands) {
  core::Variant whole, part;
  store.GetSum(kInt, &whole, 0, store.GetRowCount());
  Set(0, kInt, core::Variant(1000));
  store.GetSum(kInt, &part, 1, store.GetRowCount());
  store.GetSum(kInt, &whole, 0, store.GetRowCount());
  EXPECT_EQ(whole.lVal - part.lVal, 1000);
}

}  // namespace
}  // namespace folio::dataset::testing
