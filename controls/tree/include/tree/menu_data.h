// The popup menu of a tree, described by its MenuData text: items
// separated by ",", each "text^level^code^enabled" (code 0 when absent;
// "f", "false" or "0" as the fourth field, any letter case, disables the
// item). Quotes protect commas and are dropped; a carriage return (the
// escape character of the text splitter) is dropped outside quotes. An item of fewer than two fields is
// skipped. The first item's level is the top level; an item deeper than
// the one before it opens a submenu under the item before it, and a
// shallower one closes submenus down to its level. The text "SPT" (any
// letter case) is a separator.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"

namespace folio::tree {

struct MenuEntry {
  std::string text;  // in the page code page
  int level = 0;
  UINT code = 0;
  bool enabled = true;
};

std::vector<MenuEntry> ParseMenuData(std::string_view text, UINT codePage);

// The menu as a tree: node 0 is the menu itself, each other node one entry
// (parent before child). Built without recursion, so that any nesting of
// page text can be built.
struct MenuNode {
  std::string text;
  UINT code = 0;
  bool enabled = true;
  bool separator = false;
  std::vector<size_t> children;
};
std::vector<MenuNode> BuildMenuTree(const std::vector<MenuEntry>& entries);

}  // namespace folio::tree
