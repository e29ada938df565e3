#include "store_fixture.h"

namespace folio::dataset::testing {
namespace {

class TrackingTest : public StoreTest {
 protected:
  void SetUp() override {
    key = store.AddColumn(u"key", kTypeString, kPropKeyValue, 10, 0);
    name = store.AddColumn(u"name", kTypeString, kPropNormal, 10, 0);
    qty = store.AddColumn(u"qty", kTypeInt, kPropNormal, 0, 0);
    seq = store.AddColumn(u"seq", kTypeInt, kPropSequence, 0, 0);
    konst = store.AddConstColumn(u"k", u"K");
  }
  int key, name, qty, seq, konst;
};

// unchanged -> updated -> back to the original gives unchanged again.
TEST_F(TrackingTest, EditingBackToTheOldValuesMakesTheRowNormalAgain) {
  Row(u"k1,apple,3,1");
  EXPECT_EQ(store.SetCellString(0, name, u"apple", true), kUnchanged);
  EXPECT_EQ(store.GetSysStatus(0), kRowNormal);
  EXPECT_EQ(store.OriginalOf(store.GetRow(0)), kNoRow);

  EXPECT_EQ(store.SetCellString(0, name, u"pear", true), kChanged);
  EXPECT_EQ(store.GetSysStatus(0), kRowUpdated);
  EXPECT_NE(store.OriginalOf(store.GetRow(0)), kNoRow);
  EXPECT_EQ(OrgText(store, 0, name), "apple");
  EXPECT_EQ(store.SetCellValue(0, qty, core::Variant(4), true), kChanged);
  EXPECT_EQ(OrgText(store, 0, qty), "3");

  EXPECT_EQ(store.SetCellString(0, name, u"apple", true), kChanged);
  EXPECT_EQ(store.GetSysStatus(0), kRowUpdated);  // qty still differs
  EXPECT_EQ(store.SetCellValue(0, qty, core::Variant(3), true), kChanged);
  EXPECT_EQ(store.GetSysStatus(0), kRowNormal);
  EXPECT_EQ(store.OriginalOf(store.GetRow(0)), kNoRow);
  EXPECT_EQ(OrgText(store, 0, name), "apple");  // a row without a copy reads itself
}

TEST_F(TrackingTest, WritesAreRefusedByTheTable) {
  Row(u"k1,a,1,1");                 // 0 normal
  Row(u"k2,b,2,2", kRowInserted);   // 1 inserted
  store.InsertBlankRow(2, kRowSubtotal, 1);  // 2 subtotal
  Row(u"k3,c,3,3");                 // 3 to be deleted
  store.DeleteRow(3, false);
  struct Case {
    int row, column;
    bool track;
    int result;
  } cases[] = {
      {0, 99, true, kBadColumn},      {0, -1, false, kBadColumn},   {0, 4, true, kConstColumn},
      {9, name, true, kBadRow},       {-1, name, false, kBadRow},   {2, name, true, kSubtotalRow},
      {0, key, true, kRefusedByStatus}, {0, seq, true, kRefusedByStatus},
      {1, key, true, kChanged},       {0, key, false, kChanged},   {3, name, true, kNoValue},
      {2, name, false, kChanged},
  };
  for (const auto& c : cases)
    EXPECT_EQ(store.SetCellString(c.row, c.column, u"zz", c.track), c.result) << c.row << "/" << c.column;
  EXPECT_EQ(store.GetSysStatus(0), kRowNormal);  // untracked writes change no status
  // The narrow setter checks the status rules before the row range.
  EXPECT_EQ(store.SetCellStringA(50, key, 949, "x", true), kRefusedByStatus);
  EXPECT_EQ(store.SetCellStringA(50, name, 949, "x", true), kBadRow);
}

TEST_F(TrackingTest, WritableCellsFollowPropertyAndStatus) {
  Row(u"k1,a,1,1");
  Row(u"k2,b,2,2", kRowInserted);
  store.DeleteRow(0, false);
  EXPECT_EQ(store.GetCellRWStatus(0, name), 0);  // deleted
  EXPECT_EQ(store.GetCellRWStatus(1, name), 1);
  EXPECT_EQ(store.GetCellRWStatus(1, key), 1);   // inserted: keys writable
  EXPECT_EQ(store.GetCellRWStatus(1, konst), 0);
  store.UndoRow(0);
  EXPECT_EQ(store.GetCellRWStatus(0, key), 0);
  EXPECT_EQ(store.GetCellRWStatus(0, name), 1);
}

TEST_F(TrackingTest, ConstantsChangeOnlyBeforeLoadedRowsExist) {
  EXPECT_EQ(store.SetConstString(konst, u"K", true), kUnchanged);
  EXPECT_EQ(store.SetConstString(konst, u"L", true), kChanged);
  EXPECT_EQ(store.SetConstString(name, u"L", true), kNotConstColumn);
  EXPECT_EQ(store.SetConstStringA(name, 949, "L", true), kConstColumn);
  EXPECT_EQ(store.SetConstString(99, u"L", true), kBadColumn);
  Row(u"k,a,1,1", kRowInserted);
  EXPECT_EQ(store.SetConstString(konst, u"M", true), kChanged);
  Row(u"k,b,1,1");
  EXPECT_EQ(store.SetConstString(konst, u"N", true), kRefusedByStatus);
  EXPECT_EQ(store.SetConstString(konst, u"N", false), kChanged);

  // Values: integers and texts compare, doubles always replace.
  EXPECT_EQ(store.SetConstValue(konst, core::Variant(12), false), kChanged);
  EXPECT_EQ(store.SetConstValue(konst, core::Variant(12), false), kUnchanged);
  EXPECT_EQ(store.SetConstValue(konst, core::Variant(0.000025), false), kChanged);
  EXPECT_EQ(store.SetConstValue(konst, core::Variant(0.000025), false), kChanged);
  core::Bstr text;
  store.GetConstString(konst, &text);
  EXPECT_EQ(text.view(), u"0.000025");
  // A boolean is kept as its text, not dropped.
  EXPECT_EQ(store.SetConstValue(konst, core::Variant(true), false), kChanged);
  store.GetConstString(konst, &text);
  EXPECT_EQ(text.view(), u"-1");
  core::Variant error;
  error.vt = VT_ERROR;
  EXPECT_EQ(store.SetConstValue(konst, error, false), kNoValue);
}

TEST_F(TrackingTest, ChangedIndexColumnIsReported) {
  store.AddIndex(u"qty", 1);
  Row(u"k1,a,1,1");
  store.SetCellString(0, name, u"b", true);
  EXPECT_EQ(store.HasChangedIndexColumn(), 0);
  store.SetCellString(0, qty, u"5", true);
  EXPECT_EQ(store.HasChangedIndexColumn(), 1);
}

// Rewriting texts many times leaves garbage in the text heap that is
// reclaimed; texts of rows and of their original copies survive it.
TEST_F(TrackingTest, TextsSurviveHeapCompaction) {
  for (int i = 0; i < 50; ++i) Row((u"k,name" + core::FormatInt(i) + u",1,1").c_str());
  store.SetCellString(7, name, u"changed", true);  // row 7 shares the key text with its copy
  std::u16string filler(9, u'x');
  for (int round = 0; round < 3000; ++round)
    for (int row = 20; row < 30; ++row) {
      filler[0] = static_cast<char16_t>(u'a' + round % 26);
      store.SetCellString(row, name, filler.c_str(), false);
    }
  std::size_t bytes = store.StorageBytes();
  EXPECT_LT(bytes, 400u << 10);  // not 30000 replaced texts (660 KB)
  EXPECT_EQ(Text(store, 7, name), "changed");
  EXPECT_EQ(OrgText(store, 7, name), "name7");
  EXPECT_EQ(Text(store, 7, key), "k");
  EXPECT_EQ(OrgText(store, 7, key), "k");
  EXPECT_EQ(Text(store, 49, name), "name49");
  store.UndoRow(7);
  EXPECT_EQ(Text(store, 7, name), "name7");
}

}  // namespace
}  // namespace folio::dataset::testing
