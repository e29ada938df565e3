// Header units without a window: which units a unit moves among, where a
// dragged one lands, and the head-move list's items and choices.
#include "grid/input/header_units.h"

#include <gtest/gtest.h>

#include <string>

#include "core/wtext.h"

namespace folio::grid {
namespace {

// A, then the level-1 group X1 holding the level-2 group G1 (B, C) and D,
// then E and the hidden F.
constexpr char16_t kUnitsFormat[] =
    u"<C> id=A, name=a </C> <X> id=X1, name=top <G> id=G1, name=pair <C> id=B </C> <C> id=C </C> </G> "
    u"<C> id=D </C> </X> <C> id=E, name=e </C> <C> id=F, show=false </C>";

std::string ColumnIds(const CGridModel& model) {
  std::string ids;
  for (int c = 0; c < model.columns.GetCount(); ++c) ids += core::Utf16ToUtf8(model.columns.GetAt(c)->id);
  return ids;
}

std::string UnitList(const std::vector<HeaderUnit>& units) {
  std::string out;
  for (const HeaderUnit& u : units) {
    if (!out.empty()) out += ' ';
    out += static_cast<char>(u.kind) + std::to_string(u.index) + ':' + std::to_string(u.first) + '-' +
           std::to_string(u.last);
  }
  return out;
}

class HeaderUnitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model.ParseFormat(kUnitsFormat);
    ASSERT_EQ(ColumnIds(model), "ABCDEF");
  }
  std::vector<std::string> Items(const HeaderUnit& unit, int mode) {
    std::vector<std::string> out;
    for (const std::u16string& item :
         HeadMoveList(model, unit, mode, [](int column) { return u"title" + core::Utf8ToUtf16(std::to_string(column)); }))
      out.push_back(core::Utf16ToUtf8(item));
    return out;
  }
  CGridModel model;
};

TEST_F(HeaderUnitsTest, UnitsMoveAmongTheirOwnLevel) {
  // The band picks the group or the column over column B.
  EXPECT_EQ(UnitList({UnitAt(model, 1, -5), UnitAt(model, 1, -4), UnitAt(model, 1, -3)}), "x0:1-3 g0:1-2 c1:1-1");
  // D has no level-2 group: the level-2 band over it is D itself.
  EXPECT_EQ(UnitList({UnitAt(model, 3, -4)}), "c3:3-3");
  struct Case {
    HeaderUnit unit;
    const char* siblings;
  } cases[] = {
      {UnitAt(model, 0, -3), "c0:0-0 x0:1-3 c4:4-4 c5:5-5"},  // the top level
      {UnitAt(model, 1, -5), "c0:0-0 x0:1-3 c4:4-4 c5:5-5"},
      {UnitAt(model, 2, -3), "c1:1-1 c2:2-2"},  // inside G1
      {UnitAt(model, 3, -3), "c3:3-3"},         // X1's columns outside a level-2 group
      {UnitAt(model, 1, -4), "g0:1-2"},         // X1's level-2 groups
  };
  for (const Case& c : cases) EXPECT_EQ(UnitList(SiblingUnits(model, c.unit)), c.siblings) << UnitList({c.unit});
}

TEST_F(HeaderUnitsTest, DraggedUnitLandsBeforeOrAfterTheUnitUnderThePointer) {
  // Ten pixels to a column.
  auto extent = [](const HeaderUnit& u) { return RECT{u.first * 10, 0, (u.last + 1) * 10, 20}; };
  const HeaderUnit a = UnitAt(model, 0, -3);
  struct Case {
    HeaderUnit dragged;
    int column, x, direction;
    int before, lineX;
  } cases[] = {
      {a, 4, 42, 1, 4, 40},   // E's left half
      {a, 4, 47, 1, 5, 50},   // E's right half
      {a, 4, 45, -1, 4, 40},  // E's middle, moving left
      {a, 4, 45, 1, 5, 50},   // E's middle, moving right
      {a, 2, 12, 1, 1, 10},   // over the group X1 as a whole
      {a, 0, 3, 1, 0, 0},     // over itself: stays
      // B over E, which is not among its siblings: stays.
      {UnitAt(model, 1, -3), 4, 42, 1, 1, 10},
  };
  for (const Case& c : cases) {
    const HeaderDrop drop = HeaderDropAt(model, c.dragged, c.column, c.x, c.direction, extent);
    EXPECT_EQ(drop.before, c.before) << UnitList({c.dragged}) << " at " << c.x;
    EXPECT_EQ(drop.lineX, c.lineX) << UnitList({c.dragged}) << " at " << c.x;
  }
}

TEST_F(HeaderUnitsTest, HeadMoveListLeavesOutItselfItsPlaceAndHiddenUnits) {
  const HeaderUnit a = UnitAt(model, 0, -3);
  // Mode 1 (move before): not X1, which A stands before already; never
  // the hidden F.
  EXPECT_EQ(Items(a, 1), (std::vector<std::string>{"4,c:title4"}));
  EXPECT_EQ(Items(a, 2), (std::vector<std::string>{"0,x:top", "4,c:title4"}));
  // Fixed columns cannot be moved over.
  model.fixedColumnCount = 2;
  EXPECT_EQ(Items(a, 2), (std::vector<std::string>{"4,c:title4"}));
}

TEST_F(HeaderUnitsTest, HeadMoveChoiceMovesOrSwapsAsTheColumnsStandNow) {
  const HeaderUnit x1 = UnitAt(model, 1, -5);
  EXPECT_TRUE(ApplyHeadMoveChoice(model, 1, x1, u"5,c:F"));
  EXPECT_EQ(ColumnIds(model), "AEBCDF");
  model.RenumberGroups();
  // The group is taken where it stands now, not where the list opened.
  EXPECT_TRUE(ApplyHeadMoveChoice(model, 2, x1, u"0,c:A"));
  EXPECT_EQ(ColumnIds(model), "BCDEAF");
  // Items that name nothing (any more) move nothing.
  for (std::u16string_view item : {u"9,c:gone", u"3,x:gone", u"0c:A", u"0,", u""})
    EXPECT_FALSE(ApplyHeadMoveChoice(model, 1, x1, item)) << core::Utf16ToUtf8(item);
  EXPECT_EQ(ColumnIds(model), "BCDEAF");
}

}  // namespace
}  // namespace folio::grid
