#include "dataset/view_expressions.h"

#include "common/text_splitter.h"

namespace folio::dataset {
namespace {

// One sort entry read by its sign; nothing for an empty id.
void AddSortEntry(std::u16string_view entry, std::vector<SortKey>& out) {
  int direction = 1;
  if (!entry.empty() && (entry[0] == u'-' || entry[0] == u'+')) {
    direction = entry[0] == u'-' ? -1 : 1;
    entry.remove_prefix(1);
  }
  if (!entry.empty()) out.push_back({std::u16string(entry), direction});
}

std::vector<std::u16string> Cut(std::u16string_view text, const char16_t* separators) {
  // The blank as escape character outside quotes, quotes without meaning:
  // every blank is dropped.
  return common::SplitText<char16_t>(text, separators, u' ', common::SplitRule{});
}

}  // namespace

std::vector<SortKey> ParseSortExpr(std::u16string_view text) {
  std::vector<SortKey> out;
  std::u16string entry;
  for (char16_t c : text) {
    if (c == u' ') continue;
    if (c == u'+' || c == u'-') {
      AddSortEntry(entry, out);
      entry.clear();
    }
    entry += c;
  }
  AddSortEntry(entry, out);
  return out;
}

std::vector<SortKey> ParseSortExpr2(std::u16string_view text) {
  std::vector<SortKey> out;
  std::u16string entry;  // the signs collected, then the bracketed id
  int depth = 0;
  for (char16_t c : text) {
    if (c == u'[') {
      if (depth > 0) entry += c;
      ++depth;
    } else if (c == u']') {
      // A stray "]" outside brackets is kept and takes the count below
      // zero: no later entry closes.
      if (--depth == 0) {
        AddSortEntry(entry, out);
        entry.clear();
      } else {
        entry += c;
      }
    } else if (depth > 0) {
      entry += c;
    } else if (c == u'+' || c == u'-') {
      entry += c;
    }
  }
  return out;
}

GroupExpression ParseGroupExpr(std::u16string_view text) {
  GroupExpression group;
  const std::vector<std::u16string> items = Cut(text, u",");
  if (items.size() != 3) return group;
  for (const std::u16string& key : Cut(items[0], u":"))
    if (!key.empty()) group.keys.push_back(key);
  if (group.keys.empty()) return group;
  group.pivot = items[1];
  for (const std::u16string& value : Cut(items[2], u":"))
    if (!value.empty()) group.values.push_back(value);
  return group;
}

}  // namespace folio::dataset
