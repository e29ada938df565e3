// The growable list: how it grows, fills and shrinks.
#include <gtest/gtest.h>

#include <memory>

#include "localdb/ptr_array.h"

namespace folio::localdb {
namespace {

TEST(XPtrArray, GrowsByAnEighthHeldBetweenFourAnd1024OrByItsGrowBy) {
  XPtrArray<int> list;
  EXPECT_EQ(0, list.GetCapacity());
  ASSERT_TRUE(list.SetSize(3));  // the first storage is exactly what is asked
  EXPECT_EQ(3, list.GetCapacity());
  struct Step {
    int size;
    int capacity;
  };
  // Each step grows past the capacity: by max(4, size / 8) (at most 1024),
  // or straight to the size asked when that is more.
  const Step steps[] = {{4, 7}, {8, 11}, {13, 15}, {100, 100}, {101, 112}, {9000, 9000}, {9001, 10024}, {20000, 20000},
                        {20001, 21024}};
  for (const Step& s : steps) {
    ASSERT_TRUE(list.SetSize(s.size));
    EXPECT_EQ(s.capacity, list.GetCapacity()) << "size " << s.size;
    EXPECT_EQ(s.size, list.GetSize());
  }
  XPtrArray<int> by;
  by.SetGrowBy(10);
  by.Add(1);
  EXPECT_EQ(1, by.GetCapacity());
  by.Add(2);
  EXPECT_EQ(11, by.GetCapacity());
}

TEST(XPtrArray, NewSlotsAreEmptyAndSizeZeroFreesTheStorage) {
  XPtrArray<int> list;
  ASSERT_TRUE(list.SetAtGrow(4, 9));  // storing past the end grows to index + 1
  EXPECT_EQ(5, list.GetSize());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(0, list[i]);
  EXPECT_EQ(9, list[4]);
  ASSERT_TRUE(list.SetSize(2));
  EXPECT_EQ(5, list.GetCapacity());
  ASSERT_TRUE(list.SetSize(5));  // slots coming back into use are empty again
  EXPECT_EQ(0, list[4]);
  ASSERT_TRUE(list.SetSize(0));
  EXPECT_EQ(0, list.GetCapacity());
  EXPECT_FALSE(list.SetSize(-1));
}

TEST(XPtrArray, RemovingARunMovesTheTailDownAndDeletesWhatWasOwned) {
  XPtrArray<std::shared_ptr<int>> list;
  auto watched = std::make_shared<int>(2);
  for (int i = 0; i < 5; ++i) list.Add(i == 2 ? watched : std::make_shared<int>(i));
  EXPECT_EQ(2, watched.use_count());
  list.RemoveAt(1, 2);
  EXPECT_EQ(1, watched.use_count());
  ASSERT_EQ(3, list.GetSize());
  EXPECT_EQ(0, *list[0]);
  EXPECT_EQ(3, *list[1]);
  EXPECT_EQ(4, *list[2]);
  list.RemoveAt(2, 10);  // a run past the end stops at the end
  EXPECT_EQ(2, list.GetSize());
  list.RemoveAt(7);
  EXPECT_EQ(2, list.GetSize());
}

TEST(XPtrArray, ReservedRoomKeepsTheElementsAndTakesTheAddsWithoutGrowing) {
  XPtrArray<std::unique_ptr<int>> list;
  ASSERT_TRUE(list.Reserve(3));  // before any storage: the size stays 0
  EXPECT_EQ(0, list.GetSize());
  EXPECT_EQ(3, list.GetCapacity());
  list.Add(std::make_unique<int>(1));
  list.Add(std::make_unique<int>(2));
  ASSERT_TRUE(list.Reserve(1000));  // the owned elements move along
  ASSERT_TRUE(list.Reserve(10));    // less than there is: nothing changes
  EXPECT_EQ(1000, list.GetCapacity());
  for (int i = 3; i <= 1000; ++i) list.Add(std::make_unique<int>(i));
  EXPECT_EQ(1000, list.GetCapacity());
  ASSERT_EQ(1000, list.GetSize());
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(i + 1, *list[i]);
  list.Add(std::make_unique<int>(1001));  // past the room it grows as before
  EXPECT_EQ(1125, list.GetCapacity());
}

}  // namespace
}  // namespace folio::localdb
