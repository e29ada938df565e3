// The rule model of a mapping table, as the parser builds it in a page tree
// and the translator reads it:
//
//   ROOT/FOLIOS/DEFINE       define values (kind 9) and the element rules
//                            reachable only through use and jmp paths
//   ROOT/FOLIOS/DESCRIPTION  the element rules XML elements are matched against
//   ROOT/FOLIOS/_VARIABLE    the table's variables (kind 9), named by the variable
//
// Element rules and block rules are folders whose folder data is their
// record; a block's list entries are values (kind 3) among its children.
// Every text in the records comes from the COM task allocator and is freed by
// the table tree's release callback.
#pragma once

#include <string>

#include "core/types.h"
#include "dochost/store/page_tree.h"

namespace folio::dochost {

// Kinds of the mapping table's data.
inline constexpr DWORD MAP_ELEMENT = 1;     // ElementRule: an element, a sub-element or a use link
inline constexpr DWORD MAP_BLOCK = 2;       // BlockRule: a start, end or desc block
inline constexpr DWORD MAP_LIST_ENTRY = 3;  // one entry of a block's list
inline constexpr DWORD MAP_TEXT = 9;        // a define value or a variable (UTF-16, zero-terminated)

// Block types.
inline constexpr int BLOCK_PLAIN = 0;
inline constexpr int BLOCK_ARRAY = 2;
inline constexpr int BLOCK_REPEAT = 3;
inline constexpr int BLOCK_STYLE = 4;

// The table's paths, written from its root.
inline constexpr char16_t kFoliosPath[] = u"/FOLIOS";
inline constexpr char16_t kDefinePath[] = u"/FOLIOS/DEFINE";
inline constexpr char16_t kDescriptionPath[] = u"/FOLIOS/DESCRIPTION";
inline constexpr char16_t kVariablePath[] = u"/FOLIOS/_VARIABLE";

// Names of the define values the translator reads.
inline constexpr char16_t kFolioPrefix[] = u"FOLIO_PREFIX";
inline constexpr char16_t kFolioSuffix[] = u"FOLIO_SUFFIX";
inline constexpr char16_t kArfLapPrefix[] = u"ARF_LAP_PREFIX";
inline constexpr char16_t kArfLapSuffix[] = u"ARF_LAP_SUFFIX";
inline constexpr char16_t kStyleAttrName[] = u"STYLE_ATTRNAME";
inline constexpr char16_t kStyleElement[] = u"STYLE_ELEMENT";
inline constexpr char16_t kUnicodePage[] = u"_UNICODE_PAGE";

// An ordered list of block nodes.
struct RuleListCell {
  RuleListCell* next;
  PageFolder* node;
};

struct ElementRule {
  LPCWSTR name;  // the node's own name (empty for a use link)
  LPWSTR target;
  int descCount;
  int noText;
  int isLast;
  int arfLap;
  RuleListCell* descs;
  PageFolder* start;
  PageFolder* end;
  PageFolder* useRule;
  PageFolder* jumpRule;
};

struct TextItem {
  TextItem* next;
  WCHAR separator;  // '=' or ':' for a pair; 0 for a single item
  LPWSTR left;
  LPWSTR right;
};

struct BlockRule {
  int type;
  WCHAR quoteOpen;
  WCHAR quoteClose;
  LPWSTR space;
  LPWSTR target;
  LPWSTR anchor;
  int hasAnchor;
  int anchorBefore;
  int optional;
  int descCount;
  RuleListCell* descs;
  TextItem* texts;
  int hasList;
  int invertList;
};

// The release callback of a table tree: frees what the records hold.
int ReleaseMapTableData(LPCWSTR name, void** data, int size, DWORD kind);

// The record of a rule node, or null when the node holds another kind.
ElementRule* ElementOf(const CPTree& tree, PageFolder* node);
BlockRule* BlockOf(const CPTree& tree, PageFolder* node);

// A kind-9 value of a folder (a define value or a variable), or null.
LPCWSTR TableText(const CPTree& tree, LPCWSTR path, LPCWSTR name);

// An XML element matched against the rule model.
struct ResolvedRule {
  PageFolder* node = nullptr;   // the rule whose children and blocks apply
  ElementRule* rule = nullptr;  // its record
  PageFolder* start = nullptr;  // the start block to write (the first jumping element's own, when it has one)
  LPCWSTR name = nullptr;       // the element rule's own name, kept across jumps
  bool jumped = false;          // a jmp link was followed
  LPCWSTR firstName = nullptr;  // the name the first rule found writes (empty for a use link)
};

// Looks an element up among the children of a rule node (the description
// section for a top-level element), following jmp and use links to the rule
// that applies. False when the name is no element rule there: a block node
// (start, end, desc0, ...) or a list entry is not one.
bool FindElementRule(const CPTree& tree, PageFolder* parent, LPCWSTR elementName, ResolvedRule* resolved);

// Writes the model below /FOLIOS as indented text, children in the page
// tree's enumeration order, for tests and diagnostics.
std::u16string DumpMapTable(const CPTree& tree);

}  // namespace folio::dochost
