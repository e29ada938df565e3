// The column-format page's working copy of the grid's Format: a tree-view
// control whose items are the tags (columns, groups, extended groups,
// repeating groups) and a list of COLUMN_FORMAT_ENTRY records, one per tag,
// holding the tags' attributes as texts. This part reads a Format text into
// the tree and writes the tree back as Format text.
//
// The page knows eight tags and 30 attributes. Reading drops what it does
// not know (other attributes, other tags), so a Format written back holds
// only what the page can edit. Writing puts one blank before every tag and
// attribute; a tree without tags writes a null text.
//
// The tree's first top item is the root, "Column Format", item value -1;
// every other item's value is the index of its entry. Entries are only ever
// appended while the page lives, so an index stays valid after its item is
// deleted. Item labels are at most 255 characters.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/tag_parse.h"
#include "core/bstr.h"
#include "core/types.h"
#include "core/windef.h"
#include "grid/column_format_entry.h"
#include "win/commctrl.h"

namespace folio::grid {

// The tags of the kinds 0 to 7 ("C", "FC", "F", "G", "FG", "X", "FX", "R")
// and the names the page's style list shows for them.
inline constexpr int kColumnKindCount = 8;
inline constexpr const char16_t* kColumnKindTags[kColumnKindCount] = {u"C",  u"FC", u"F",  u"G",
                                                                      u"FG", u"X",  u"FX", u"R"};
inline constexpr const char16_t* kColumnKindNames[kColumnKindCount] = {
    u"Column",      u"Fixed Column",   u"First Column",         u"Group",
    u"Fixed Group", u"Extended Group", u"Fixed Extended Group", u"Repeating Group"};
inline constexpr int kLabelLimit = 255;
inline constexpr LPARAM kRootItemValue = -1;

// Kinds 0 to 2 are columns, 3 and 4 groups, 5 and 6 extended groups, 7 the
// repeating group.
inline bool IsColumnKind(LONG kind) { return kind >= 0 && kind <= 2; }
inline bool IsGroupKind(LONG kind) { return kind >= 3 && kind <= 6; }

// A label as the tree keeps it: cut at kLabelLimit characters.
std::u16string CutLabel(std::u16string label);

class CColumnFormatTree {
 public:
  CColumnFormatTree() = default;
  CColumnFormatTree(const CColumnFormatTree&) = delete;
  CColumnFormatTree& operator=(const CColumnFormatTree&) = delete;
  virtual ~CColumnFormatTree() = default;

  // The tree-view control the tags are items of.
  void SetTree(HWND tree) { m_tree = tree; }
  HWND Tree() const { return m_tree; }

  // formatText becomes the text of the whole tree (null for no tags).
  void RebuildFormat();
  // Appends the text of every child of `item`, each followed by its own
  // children, in tree order.
  void AppendItemFormat(HTREEITEM item);
  // The attribute text of one entry (each attribute after a blank).
  static core::Bstr BuildAttributeText(const COLUMN_FORMAT_ENTRY& entry);
  // Rebuilds the tree from a Format text and selects the root.
  void ReadFormatText(LPCWSTR text);
  // Makes the entry and item of the opening tag at `index` of the parsed
  // elements under `parent` and reads what follows it; the index of the
  // last element read.
  int ReadTag(HTREEITEM parent, int index);
  // Applies the attribute at `index` to the entry being read and reads what
  // follows; the index of the last element read.
  int ReadAttributes(HTREEITEM item, int index);
  // The text without any occurrence of ch.
  static core::Bstr RemoveChar(std::u16string_view text, WCHAR ch);

  const core::Bstr& FormatText() const { return formatText; }
  // The entry of an item: null for the root, an item beside it and an
  // unknown index.
  COLUMN_FORMAT_ENTRY* EntryOf(HTREEITEM item) const;
  LPARAM ItemValue(HTREEITEM item) const;
  HTREEITEM RootItem() const { return m_root; }
  const std::vector<std::unique_ptr<COLUMN_FORMAT_ENTRY>>& Entries() const { return entries; }

 protected:
  // Tree helpers: the item inserted (label cut), its text, its relatives.
  HTREEITEM InsertItem(HTREEITEM parent, HTREEITEM after, std::u16string_view label, LPARAM value);
  std::u16string ItemText(HTREEITEM item) const;
  void SetItemText(HTREEITEM item, std::u16string_view label);
  HTREEITEM Relative(HTREEITEM item, UINT code) const;

  core::Bstr formatText;
  std::vector<std::unique_ptr<COLUMN_FORMAT_ENTRY>> entries;
  // The entry every tag read starts from.
  COLUMN_FORMAT_ENTRY templateEntry;
  common::CPaxelParse parser;

 private:
  int ReadRun(HTREEITEM owner, int index, bool tagAtIndex);
  HTREEITEM MakeTagItem(HTREEITEM parent, int index);
  void ApplyAttribute(const common::PARSE_ELEMENT& attribute);

  HWND m_tree = nullptr;
  HTREEITEM m_root = nullptr;
  // The parent of the item the last ReadTag made, and the entry that the
  // attributes being read fill (none after an unknown tag).
  HTREEITEM m_lastParent = nullptr;
  COLUMN_FORMAT_ENTRY* m_reading = nullptr;
};

}  // namespace folio::grid
