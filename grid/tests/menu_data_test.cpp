#include <gtest/gtest.h>

#include "core/wtext.h"
#include "grid/menu_data.h"

using namespace folio::grid;

namespace {

TEST(MenuData, ItemsFieldsAndTheirDefaults) {
  const std::vector<MenuDataItem> items =
      ParseMenuData(u"Copy^0^101,\"A, B\"^1^102^FALSE,Off^1^103^0,On^1^104^no,SPT^1,alone,Open^0");
  const std::vector<MenuDataItem> expected = {
      {u"Copy", 0, 101, true}, {u"A, B", 1, 102, false}, {u"Off", 1, 103, false},
      {u"On", 1, 104, true},   {u"SPT", 1, 0, true},     {u"Open", 0, 0, true},
  };
  EXPECT_EQ(items, expected);
  EXPECT_TRUE(ParseMenuData(u"").empty());
}

}  // namespace
