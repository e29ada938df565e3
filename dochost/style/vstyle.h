// VSS style sheets: rule sets in a CSS-like text that give property values
// to a screen document's elements by element name, class, id and reference.
//
//   grid { color: red; font-size: 9pt }     an element
//   .title, #main { x: 1 }                   a class, an id (two selectors)
//   grid cell { y: 2 }   grid.wide { z: 3 }  a part under another
//   sec [ .h { x: 1 } ]                      a section: its rules start at sec
//   @import url("other.vss");                another sheet, here
//
// The sheet is kept as a tree of selector parts (CVStyleNodeHandler); the
// translator selects the elements it meets and collects what applies: a
// deeper match wins, and at the same depth the stronger part (reference,
// element, class, id, in rising order); inherited properties (the font's)
// also come from enclosing elements.
#pragma once

#include <bitset>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <string_view>
#include <vector>

#include "dochost/store/page_tree.h"

namespace folio::dochost {

// The longest selector part or property name; a longer one ends the sheet.
inline constexpr size_t kMaxVStylePart = 2048;
// The longest text of a selection record.
inline constexpr size_t kMaxVStyleSelection = 2047;

// Kinds of the stored properties.
inline constexpr DWORD VSTYLE_INHERITED = 1;
inline constexpr DWORD VSTYLE_OWN = 2;

struct VStyleCollected {
  ULONGLONG hash;
  int depth;
  int rank;
  DWORD kind;
  std::u16string name;
  std::u16string value;
  std::string nameUtf8, valueUtf8;  // the same in UTF-8, for the translator
};

class CVStyleNodeHandler {
 public:
  // A part of a selector: its kind and name.
  enum PartKind { kReference = 0, kElement = 1, kClass = 2, kId = 3 };  // the part ranks
  struct Part {
    PartKind kind;
    std::u16string name;
  };
  using Selector = std::vector<Part>;

  CVStyleNodeHandler();
  CVStyleNodeHandler(const CVStyleNodeHandler&) = delete;
  CVStyleNodeHandler& operator=(const CVStyleNodeHandler&) = delete;

  PageFolder* Root() const { return m_root; }
  const CPTree& Tree() const { return m_tree; }

  // The folder a selector leads to from base (created as needed).
  PageFolder* OpenPath(PageFolder* base, const Selector& selector);
  // Stores a property for every selector, each from base.
  void Store(PageFolder* base, const std::vector<Selector>& selectors, const std::u16string& name,
             const std::u16string& value);

  void Select(std::u16string_view element, std::u16string_view id, std::u16string_view cls, std::u16string_view ref);
  // Select with the texts in UTF-8 (none for a null view), as the translator has them.
  void SelectUtf8(std::string_view element, const std::string_view* id, const std::string_view* cls,
                  const std::string_view* ref);
  bool Unselect() {
    if (m_selected == 0) return false;
    --m_selected;
    ++m_version;
    const Selection& s = m_selection[m_selected];
    m_bytesUsed = s.begin;
    if (m_checked > m_selected) {
      m_checked = m_selected;
      if (s.live) {
        --m_liveCount;
        m_livePath = s.outerPath;
      }
    }
    return true;
  }

  // The properties that apply to the current selection, in collection order.
  // (Asked for most elements: a collection kept for the live records' path
  // is answered here without a call.)
  const std::vector<VStyleCollected>& Collect() {
    if (m_collectedVersion == m_version) return *m_current;
    if (m_checked == m_selected && m_checkedNames == m_namesVersion) {
      const Kept* kept = nullptr;
      if (m_liveCount == 0) {
        kept = &m_none;  // no record names a part of the sheets
      } else if (m_livePath && m_livePath->keptVersion == m_sheetVersion) {
        kept = m_livePath->kept[m_selection[m_selected - 1].live];
      }
      if (kept) {
        m_collectedVersion = m_countedVersion = m_version;
        m_current = &kept->first;
        m_counted = kept->second;
        return *m_current;
      }
    }
    return CollectAll();
  }
  const std::vector<VStyleCollected>& Collected() const { return *m_current; }
  // What Collect last answered, as a key that is the same for every
  // collection of the same data while the sheets stay as they are; null
  // (kept == nullptr) for a collection that is not kept.
  struct CollectionKey {
    const void* kept = nullptr;
    unsigned long sheets = 0;
    bool operator==(const CollectionKey&) const = default;
  };
  CollectionKey CollectedKey() const {
    return m_current == &m_collected ? CollectionKey{} : CollectionKey{m_current, m_cacheVersion};
  }
  // The property entries of every matching selector, duplicates included.
  int RealDataCount() {
    if (m_countedVersion != m_version) Collect();
    return m_counted;
  }

  // Sheets being imported (their URLs), so that a sheet importing itself,
  // or a cycle of imports, is read once.
  std::vector<std::u16string>& Importing() { return m_importing; }

 private:
  // A part of a selection whose signature is a sheet name's, kept once for
  // every record that has it: its text as the tree reads it (prefix
  // included), that text's bytes when they are plain ASCII (without the
  // prefix), its HashName, and whether it names a folder of the sheets (as
  // they were at namesVersion). Elements met again and again under the same
  // names find their parts here by a compare.
  struct KnownPart {
    std::u16string wide;
    std::string plain;
    ULONGLONG hash = 0;
    unsigned long namesVersion = 0;
    bool names = false;
  };
  using Kept = std::pair<std::vector<VStyleCollected>, int>;
  // The live records as a path: a node for each live record, by the parts
  // of it that name folders, under the node of the live records outside it
  // (the root: none). What a walk finds depends only on the sheets, on that
  // path and on whether the innermost record is one of them, so a node
  // keeps what was collected for it (for the sheets at keptVersion).
  struct LivePath {
    const KnownPart* parts[4] = {};  // by PartKind (null: that part names no folder)
    std::vector<LivePath*> children;
    LivePath* lastChild = nullptr;  // the child found last
    const Kept* kept[2] = {};       // by whether the innermost record is live
    unsigned long keptVersion = 0;
  };
  // A selected element's record. A part of length 0 was not given (or
  // starts with a null). A short plain ASCII text is kept as its bytes
  // (without the prefix) in m_bytes, and widened only when its signature
  // is among the sheets' and it is not the last known part of its kind;
  // other texts are widened at once.
  struct Selection {
    size_t begin = 0;           // where its bytes start in m_bytes
    size_t offsets[4] = {};     // by PartKind, where the part's bytes start
    size_t lengths[4] = {};     // its length in units as the tree reads it (up to a first null)
    size_t signatures[4] = {};  // its Signature
    std::u16string wide[4];     // "~ref", element, ".class", "#id", for the parts in widened
    unsigned widened = 0;
    ULONGLONG hashes[4] = {};   // its HashName, for the parts in hashedParts
    unsigned hashedParts = 0;
    const KnownPart* known[4] = {};  // for the parts checked, when known
    // Whether any part names a folder somewhere in the sheets (as they were
    // at namesVersion): a record that names none matches nowhere.
    bool live = false;
    unsigned liveParts = 0;  // by PartKind, the parts that name a folder
    unsigned long namesVersion = 0;
    // For a live record that is checked: the live path outside it.
    LivePath* outerPath = nullptr;
  };
  const char16_t* PartText(const Selection& selection, int kind) const {
    return selection.known[kind] ? selection.known[kind]->wide.c_str() : selection.wide[kind].c_str();
  }
  ULONGLONG PartHash(const Selection& selection, int kind) const {
    return selection.known[kind] ? selection.known[kind]->hash : selection.hashes[kind];
  }
  // The known part for a part of the record (null when there is no room
  // for another).
  KnownPart* Known(Selection& selection, int kind);
  // The path of a live record under outer (null when outer is, or when
  // there is no room for another, or a part is not known).
  LivePath* PathOf(LivePath* outer, const Selection& selection);
  void Widen(Selection& selection, int kind);
  // Room for count more bytes.
  void GrowBytes(size_t count);
  // The Put functions write a part and answer whether its signature is a
  // name's of the sheets. EndWide ends a part widened into
  // selection.wide[kind] (up to its first null).
  bool EndWide(Selection& selection, int kind);
  bool PutPart(Selection& selection, int kind, char16_t prefix, std::u16string_view text);
  // A short plain ASCII text is written at bytes + used (room for 16 bytes).
  bool PutPartUtf8(Selection& selection, int kind, char16_t prefix, const std::string_view* text, char* bytes,
                   size_t& used);
  // Checks a new record at once when every earlier one is checked; maybe
  // tells whether a part's signature is a name's.
  void CheckNewest(bool maybe);
  // Checks the first record not checked yet, and counts it when it is live.
  void CheckNext();
  // A sub-folder named `name` of hash `hash`, when there is one.
  PageFolder* Existing(PageFolder* folder, const char16_t* name, ULONGLONG hash) const;
  PageFolder* Child(PageFolder* folder, const std::u16string& name, bool create);
  PageFolder* DataOf(PageFolder* part, bool create);
  void StoreIn(PageFolder* data, const std::u16string& name, const std::u16string& value);
  template <class Visit>
  void Walk(PageFolder* folder, int depth, int lastRecord, int lastKind, Visit& visit);
  bool IsInherited(const std::u16string& name);
  void Remember(LPCWSTR folderName);
  bool Live(Selection& selection);
  // Collect, past what it answers at hand.
  const std::vector<VStyleCollected>& CollectAll();

  CPTree m_tree;
  PageFolder* m_root = nullptr;
  PageFolder* m_inherit = nullptr;
  // The selected records are the first m_selected; the rest keep their
  // strings' room for the next selections.
  std::vector<Selection> m_selection;
  size_t m_selected = 0;
  // The bytes of the selected records, stacked as they are.
  std::unique_ptr<char[]> m_bytes;
  size_t m_bytesUsed = 0, m_bytesRoom = 0;
  // The hashes of every folder name in the sheets, and a count that grows
  // with them.
  std::unordered_set<ULONGLONG> m_names;
  static constexpr size_t kSignatures = 4096;
  static size_t Signature(const char16_t* name, size_t length);
  std::bitset<kSignatures> m_signatures;  // of every folder name in the sheets
  unsigned long m_namesVersion = 1;
  std::vector<const PageHashNode*> m_nodes, m_order;  // Collect's, kept for their room
  Selection& NextSelection();
  // m_sheetVersion changes with every change of the sheets; m_kept holds
  // the collections kept for them as they were at m_cacheVersion.
  unsigned long m_sheetVersion = 1;
  unsigned long m_cacheVersion = 0;
  std::deque<Kept> m_kept;
  const Kept m_none;  // the collection of a selection that names nothing
  std::vector<VStyleCollected> m_collected;
  // Known parts by their kind and text, and the last one of each kind.
  std::unordered_map<std::u16string, KnownPart> m_known;
  std::u16string m_knownKey;
  KnownPart* m_lastKnown[4] = {};
  // Live paths (their nodes stay where they are), and the path of the
  // checked live records (null when it is not kept).
  std::deque<LivePath> m_paths;
  LivePath m_pathRoot;
  LivePath* m_livePath = &m_pathRoot;
  // A record's parts stay as they are while it is selected, so whether it
  // is live is worked out once for the names as they are: the first
  // m_checked records are known (at m_checkedNames), m_liveCount of them
  // live.
  size_t m_checked = 0;
  size_t m_liveCount = 0;
  unsigned long m_checkedNames = 0;
  // What Collect answered: m_collected, a collection in m_kept, or m_none's.
  const std::vector<VStyleCollected>* m_current = &m_collected;
  std::vector<std::u16string> m_importing;
  // Changes with every change of the sheets or of the selection: what was
  // collected or counted for a version holds until the next one.
  unsigned long m_version = 1;
  unsigned long m_collectedVersion = 0;
  unsigned long m_countedVersion = 0;
  int m_counted = 0;
};

// Reads sheets into a handler. An import's address is resolved against the
// base (at most 2048 characters); a sheet already being read is skipped;
// otherwise fetch decides whether the base may read the sheet at url and
// loads it: true with the text, or false (nothing is imported).
class CVStyleParser {
 public:
  using Fetch = std::function<bool(const std::u16string& base, const std::u16string& url, std::u16string* text)>;

  CVStyleParser(CVStyleNodeHandler& handler, Fetch fetch) : m_handler(handler), m_fetch(std::move(fetch)) {}

  // Reads the sheet's rules into the section (the root for null).
  void Parse(std::u16string_view text, const std::u16string& baseUrl, PageFolder* section = nullptr);
  // Reads the sheet at address (resolved against baseUrl) into the section.
  void Import(const std::u16string& baseUrl, const std::u16string& address, PageFolder* section = nullptr);

 private:
  CVStyleNodeHandler& m_handler;
  Fetch m_fetch;
};

}  // namespace folio::dochost
