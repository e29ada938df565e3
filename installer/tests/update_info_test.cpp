// The item records and their owning arrays.
#include "installer/update_info.h"

#include <gtest/gtest.h>

#include <vector>

namespace folio::installer {
namespace {

TEST(InfoPtrArray, GrowsByFourThenSixteenThenAQuarter) {
  CInfoPtrArray<CUpdateInfo> items;
  EXPECT_EQ(items.GetCapacity(), 0);
  std::vector<int> capacities;
  for (int i = 0; i < 77; ++i) {
    CUpdateInfo source;
    ASSERT_EQ(items.Add(source), i);
    if (capacities.empty() || capacities.back() != items.GetCapacity()) capacities.push_back(items.GetCapacity());
  }
  EXPECT_EQ(capacities, (std::vector<int>{4, 8, 12, 28, 44, 60, 76, 95}));
  EXPECT_EQ(items.GetSize(), 77);
}

TEST(InfoPtrArray, SetAtRemoveAtAndSetSize) {
  CInfoPtrArray<CDependencyinfo> list;
  for (const char16_t* name : {u"a.dll", u"b.dll", u"c.dll"}) {
    CDependencyinfo d;
    d.FileName = core::Bstr(name);
    list.Add(d);
  }
  CDependencyinfo other;
  other.FileName = core::Bstr(u"x.dll");
  EXPECT_EQ(list.SetAt(3, &other), 0);  // one past the items: nothing made
  EXPECT_EQ(list.GetSize(), 3);
  EXPECT_EQ(list.SetAt(-1, &other), 0);
  EXPECT_EQ(list.SetAt(1, nullptr), 1);  // keeps the record there
  EXPECT_EQ(list[1]->FileName.view(), u"b.dll");

  EXPECT_EQ(list.RemoveAt(0), 1);
  ASSERT_EQ(list.GetSize(), 2);
  EXPECT_EQ(list[0]->FileName.view(), u"b.dll");
  EXPECT_EQ(list[1]->FileName.view(), u"c.dll");
  EXPECT_EQ(list[2], nullptr);
  EXPECT_EQ(list.RemoveAt(2), 0);

  EXPECT_EQ(list.SetSize(-1), -1);
  EXPECT_EQ(list.SetSize(10), 10);  // more room, the same items
  EXPECT_EQ(list.GetSize(), 2);
  EXPECT_EQ(list.SetSize(1), 1);  // fewer: the rest destroyed
  EXPECT_EQ(list.GetSize(), 1);
  EXPECT_EQ(list[0]->FileName.view(), u"b.dll");
  list.RemoveAll();
  EXPECT_EQ(list.GetSize(), 0);
  EXPECT_EQ(list.GetCapacity(), 0);
}

TEST(UpdateInfo, StartsAsDocumentedAndCopiesWithoutSharingRecords) {
  CUpdateInfo source;
  EXPECT_EQ(source.ListRow, -1);
  EXPECT_EQ(source.Name.get(), nullptr);
  CDependencyinfo fresh;
  EXPECT_EQ(fresh.Kind, 2);

  source.Name = core::Bstr(u"Grid");
  source.Version = core::Bstr(u"1,2,3,4");
  source.ItemClass = 1;
  source.ItemKind = 1;
  source.ErrorCode = 2013;
  for (const char16_t* name : {u"QvGrid.dll", u"QvGrid.inf"}) {
    auto d = std::make_unique<CDependencyinfo>();
    d->FileName = core::Bstr(name);
    source.Dependencies.Add(std::move(d));
  }
  CInfoPtrArray<CUpdateInfo> items;
  ASSERT_EQ(items.Add(source), 0);
  CUpdateInfo* copy = items[0];
  EXPECT_EQ(copy->Name.view(), u"Grid");
  EXPECT_EQ(copy->Version.view(), u"1,2,3,4");
  EXPECT_EQ(copy->ClassId.get(), nullptr);  // missing stays missing
  EXPECT_EQ(copy->ErrorCode, 2013);
  EXPECT_EQ(copy->ItemKind, 1);
  // The dependency records moved: the source no longer owns them.
  ASSERT_EQ(copy->Dependencies.GetSize(), 2);
  EXPECT_EQ(copy->Dependencies[1]->FileName.view(), u"QvGrid.inf");
  EXPECT_EQ(source.Dependencies.GetSize(), 0);
  // The source keeps its own texts.
  EXPECT_EQ(source.Name.view(), u"Grid");
}

}  // namespace
}  // namespace folio::installer
