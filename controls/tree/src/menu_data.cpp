#include "tree/menu_data.h"

#include <cstdlib>

#include "common/text_array.h"
#include "common/tokenizers.h"
#include "core/wtext.h"

namespace folio::tree {

namespace {

std::vector<std::string_view> Fields(std::string_view item) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    size_t caret = item.find('^', start);
    out.push_back(item.substr(start, caret == std::string_view::npos ? std::string_view::npos : caret - start));
    if (caret == std::string_view::npos) return out;
    start = caret + 1;
  }
}

int Number(std::string_view field) { return std::atoi(std::string(field).c_str()); }

}  // namespace

std::vector<MenuEntry> ParseMenuData(std::string_view text, UINT codePage) {
  std::vector<MenuEntry> entries;
  std::string whole(text);
  common::CTextArrayA items;
  common::TxtSplitA(whole.c_str(), items, ",", '\r', true, true, true, codePage);
  for (int i = 0; i < items.GetCount(); ++i) {
    LPCSTR item = items.GetAt(i);
    auto fields = Fields(item ? item : "");
    if (fields.size() < 2) continue;
    MenuEntry entry;
    entry.text = std::string(fields[0]);
    entry.level = Number(fields[1]);
    if (fields.size() > 2) entry.code = static_cast<UINT>(Number(fields[2]));
    if (fields.size() > 3)
      entry.enabled = !(core::StrIEqualAscii(fields[3], "f") || core::StrIEqualAscii(fields[3], "false") || core::StrIEqualAscii(fields[3], "0"));
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<MenuNode> BuildMenuTree(const std::vector<MenuEntry>& entries) {
  std::vector<MenuNode> nodes(1);
  if (entries.empty()) return nodes;
  // The open menus, innermost last, each with its level.
  struct Open {
    size_t node;
    int level;
  };
  std::vector<Open> open{{0, entries.front().level}};
  for (const MenuEntry& entry : entries) {
    while (open.size() > 1 && entry.level < open.back().level) open.pop_back();
    if (entry.level > open.back().level) {
      // The item appended last at this level becomes the submenu's parent;
      // with none, an empty one stands for it.
      MenuNode& menu = nodes[open.back().node];
      size_t parent;
      if (!menu.children.empty() && !nodes[menu.children.back()].separator) {
        parent = menu.children.back();
      } else {
        parent = nodes.size();
        nodes[open.back().node].children.push_back(parent);
        nodes.push_back({});
      }
      open.push_back({parent, entry.level});
    }
    MenuNode node;
    node.separator = core::StrIEqualAscii(entry.text, "SPT");
    if (!node.separator) {
      node.text = entry.text;
      node.code = entry.code;
      node.enabled = entry.enabled;
    }
    nodes[open.back().node].children.push_back(nodes.size());
    nodes.push_back(std::move(node));
  }
  return nodes;
}

}  // namespace folio::tree
