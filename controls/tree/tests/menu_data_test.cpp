// The popup menu text: items, fields, escapes and quotes, and the menu tree
// however deeply it nests.
#include <gtest/gtest.h>

#include <string>

#include "tree/menu_data.h"

namespace folio::tree {
namespace {

// The menu as a text: "text[code]", "-" for a separator, "(...)" around a
// submenu, "!" before a disabled item.
std::string Shape(const std::vector<MenuNode>& nodes, size_t at = 0) {
  std::string out;
  for (size_t child : nodes[at].children) {
    const MenuNode& n = nodes[child];
    if (!out.empty()) out += ' ';
    if (n.separator) {
      out += '-';
      continue;
    }
    if (!n.enabled) out += '!';
    out += n.text + "[" + std::to_string(n.code) + "]";
    if (!n.children.empty()) out += "(" + Shape(nodes, child) + ")";
  }
  return out;
}

TEST(MenuData, ItemsAndTheirFields) {
  struct Case {
    const char* text;
    const char* shape;
  } cases[] = {
      {"File^0^10,Open^1^11,SPT^1,Exit^0^12^false", "File[10](Open[11] -) !Exit[12]"},
      {"A^0,B", "A[0]"},                                  // an item of one field is skipped
      {"A^0^1^F,B^0^2^0,C^0^3^no,D^0^4^FALSE", "!A[1] !B[2] C[3] !D[4]"},
      {"\"x,y\"^0^5,a\r^0^6", "x,y[5] a[6]"},  // quotes keep the comma; a CR outside them goes
      {"A^2^1,B^3^2,C^2^3,D^1^4,E^2^5", "A[1](B[2]) C[3] D[4] E[5]"},  // a shallower first level
      {"spt^0,A^0^1", "- A[1]"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Shape(BuildMenuTree(ParseMenuData(c.text, 1252))), c.shape) << c.text;
}

TEST(MenuData, AJumpOfLevelsNestsOnceAndASubmenuAfterASeparatorGetsAnEmptyParent) {
  EXPECT_EQ(Shape(BuildMenuTree(ParseMenuData("A^0^1,B^3^2,C^0^3", 1252))), "A[1](B[2]) C[3]");
  EXPECT_EQ(Shape(BuildMenuTree(ParseMenuData("SPT^0,B^1^2", 1252))), "- [0](B[2])");
}

TEST(MenuData, TenThousandNestedLevelsBuildWithoutRecursion) {
  std::string text;
  for (int level = 0; level < 10000; ++level) text += "m^" + std::to_string(level) + "^" + std::to_string(level + 1) + ",";
  auto nodes = BuildMenuTree(ParseMenuData(text, 1252));
  ASSERT_EQ(nodes.size(), 10001u);
  size_t depth = 0;
  for (size_t at = 0; !nodes[at].children.empty(); at = nodes[at].children.front()) ++depth;
  EXPECT_EQ(depth, 10000u);
}

}  // namespace
}  // namespace folio::tree
