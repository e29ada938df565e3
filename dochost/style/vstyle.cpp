#include "dochost/style/vstyle.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/byte_words.h"
#include "core/ascii_text.h"
#include "core/hresult.h"
#include "core/wtext.h"
#include "net/internet_url.h"

namespace folio::dochost {

namespace {

constexpr char16_t kSheetRoot[] = u"VSYLESHEET";
constexpr char16_t kInherit[] = u"~~INHERIT~~";
constexpr char16_t kData[] = u"~DATA~";
constexpr const char16_t* kInherited[] = {u"font-family", u"font-style", u"font-weight", u"font-size"};
// Element parts that name the parts of a grid: the part before them learns
// of them (and of the part right after them) by a "$C_" property.
constexpr const char16_t* kColumnParts[] = {u"selectioncolor", u"urlimages", u"backgroundinfo", u"indicatorinfo"};

constexpr char16_t kPrefix[] = {u'~', 0, u'.', u'#'};

bool IsColumnPart(const CVStyleNodeHandler::Part& part) {
  if (part.kind != CVStyleNodeHandler::kElement) return false;
  for (const char16_t* name : kColumnParts)
    if (core::WcsIEqualAscii(part.name, name)) return true;
  return false;
}

std::u16string PartName(const CVStyleNodeHandler::Part& part) {
  std::u16string name;
  if (kPrefix[part.kind]) name += kPrefix[part.kind];
  return name + part.name;
}

}  // namespace

CVStyleNodeHandler::CVStyleNodeHandler() {
  m_tree.CreateFolder(nullptr, &m_root, kSheetRoot, 10);
  m_tree.CreateFolder(m_root, &m_inherit, kInherit, 10);
  Remember(kSheetRoot);
  Remember(kInherit);
  for (const char16_t* name : kInherited) m_tree.Insert(m_inherit, name, nullptr, 0, 0);
}

bool CVStyleNodeHandler::IsInherited(const std::u16string& name) {
  return m_inherit && m_tree.Find(m_inherit, name.c_str(), nullptr) == PT_FOUND;
}

PageFolder* CVStyleNodeHandler::Child(PageFolder* folder, const std::u16string& name, bool create) {
  if (!folder || name.empty()) return nullptr;
  PageEntry* entry = nullptr;
  if (m_tree.Find(folder, name.c_str(), &entry) == PT_FOUND)
    return (entry->kind & PAGE_FOLDER) ? static_cast<PageFolder*>(entry->data) : nullptr;
  if (!create) return nullptr;
  PageFolder* made = nullptr;
  m_tree.CreateFolder(folder, &made, name.c_str(), 10);
  if (made) Remember(name.c_str());
  ++m_version;
  ++m_sheetVersion;
  return made;
}

// Names of one length and the same first two units (ASCII letters in either
// case) share a signature; a part whose signature no folder name has names no
// folder, and is not hashed.
size_t CVStyleNodeHandler::Signature(const char16_t* name, size_t length) {
  const size_t first = length > 0 ? (name[0] | 0x20u) : 0;
  const size_t second = length > 1 ? (name[1] | 0x20u) : 0;
  return (length * 131 + first * 31 + second * 7) % kSignatures;
}

void CVStyleNodeHandler::Remember(LPCWSTR folderName) {
  m_signatures.set(Signature(folderName, core::WcsLen(folderName)));
  if (m_names.insert(CPTree::HashName(folderName)).second) ++m_namesVersion;
}

CVStyleNodeHandler::KnownPart* CVStyleNodeHandler::Known(Selection& selection, int kind) {
  const unsigned bit = 1u << kind;
  KnownPart* last = m_lastKnown[kind];
  if (!(selection.widened & bit)) {
    const size_t n = selection.lengths[kind] - (kPrefix[kind] ? 1 : 0);
    if (last && last->plain.size() == n && std::memcmp(last->plain.data(), m_bytes.get() + selection.offsets[kind], n) == 0)
      return last;
    Widen(selection, kind);
  } else if (last && last->wide == selection.wide[kind]) {
    return last;
  }
  // (by kind and text: a part's plain bytes go without its kind's prefix)
  std::u16string& key = m_knownKey;
  key.assign(1, static_cast<char16_t>(u'0' + kind));
  key += selection.wide[kind];
  auto found = m_known.find(key);
  if (found == m_known.end()) {
    constexpr size_t kMaxKnown = 1024;
    if (m_known.size() >= kMaxKnown) return nullptr;
    found = m_known.emplace(key, KnownPart{}).first;
    KnownPart& part = found->second;
    part.wide = selection.wide[kind];
    part.hash = CPTree::HashName(part.wide.c_str());
    // (a text of ASCII units is compared as the bytes it was given in)
    const std::u16string_view text = std::u16string_view(part.wide).substr(kPrefix[kind] ? 1 : 0);
    if (std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; }))
      part.plain.assign(text.begin(), text.end());
  }
  m_lastKnown[kind] = &found->second;
  return &found->second;
}

bool CVStyleNodeHandler::Live(Selection& selection) {
  if (selection.namesVersion != m_namesVersion) {
    selection.liveParts = 0;
    for (int kind : {kReference, kElement, kClass, kId}) {
      selection.known[kind] = nullptr;
      if (selection.lengths[kind] == 0 || !m_signatures.test(selection.signatures[kind])) continue;
      const unsigned bit = 1u << kind;
      bool names;
      if (KnownPart* known = Known(selection, kind)) {
        KnownPart& part = *known;
        if (part.namesVersion != m_namesVersion) {
          part.names = m_names.count(part.hash) != 0;
          part.namesVersion = m_namesVersion;
        }
        selection.known[kind] = known;
        names = part.names;
      } else {
        if (!(selection.hashedParts & bit)) {
          if (!(selection.widened & bit)) Widen(selection, kind);
          selection.hashes[kind] = CPTree::HashName(selection.wide[kind].c_str());
          selection.hashedParts |= bit;
        }
        names = m_names.count(selection.hashes[kind]) != 0;
      }
      if (names) selection.liveParts |= bit;
    }
    selection.live = selection.liveParts != 0;
    selection.namesVersion = m_namesVersion;
  }
  return selection.live;
}

CVStyleNodeHandler::LivePath* CVStyleNodeHandler::PathOf(LivePath* outer, const Selection& selection) {
  if (!outer) return nullptr;
  const KnownPart* parts[4] = {};
  for (int kind : {kReference, kElement, kClass, kId}) {
    if (!(selection.liveParts & (1u << kind))) continue;
    if (!selection.known[kind]) return nullptr;  // (no room was left to know it)
    parts[kind] = selection.known[kind];
  }
  auto same = [&](const LivePath* path) { return std::equal(parts, parts + 4, path->parts); };
  if (outer->lastChild && same(outer->lastChild)) return outer->lastChild;
  for (LivePath* child : outer->children) {
    if (same(child)) return outer->lastChild = child;
  }
  constexpr size_t kMaxPaths = 1024;
  if (m_paths.size() >= kMaxPaths) return nullptr;
  LivePath& made = m_paths.emplace_back();
  std::copy(parts, parts + 4, made.parts);
  outer->children.push_back(&made);
  return outer->lastChild = &made;
}

PageFolder* CVStyleNodeHandler::Existing(PageFolder* folder, const char16_t* name, ULONGLONG hash) const {
  if (!folder || !name[0]) return nullptr;
  PageEntry* entry = nullptr;
  if (m_tree.FindHashed(folder, hash, name, &entry) != PT_FOUND) return nullptr;
  return (entry->kind & PAGE_FOLDER) ? static_cast<PageFolder*>(entry->data) : nullptr;
}

PageFolder* CVStyleNodeHandler::DataOf(PageFolder* part, bool create) {
  if (!create) {
    static const ULONGLONG hash = CPTree::HashName(kData);
    return Existing(part, kData, hash);
  }
  return Child(part, kData, create);
}

PageFolder* CVStyleNodeHandler::OpenPath(PageFolder* base, const Selector& selector) {
  PageFolder* folder = base ? base : m_root;
  for (size_t i = 0; i < selector.size() && folder; ++i) {
    const Part& part = selector[i];
    PageFolder* next = Child(folder, PartName(part), true);
    DataOf(next, true);
    // A grid's named parts, and the part right after one, are announced to
    // the part before them.
    if (part.kind == kElement && (IsColumnPart(part) || (i > 0 && IsColumnPart(selector[i - 1]))))
      StoreIn(DataOf(folder, true), u"$C_" + part.name, part.name);
    folder = next;
  }
  return folder;
}

void CVStyleNodeHandler::StoreIn(PageFolder* data, const std::u16string& name, const std::u16string& value) {
  if (!data) return;
  ++m_version;
  ++m_sheetVersion;
  m_tree.Remove(data, name.c_str());  // a later rule replaces the value
  m_tree.Insert(data, name.c_str(), value.c_str(), static_cast<int>((value.size() + 1) * sizeof(WCHAR)),
                IsInherited(name) ? VSTYLE_INHERITED : VSTYLE_OWN);
}

void CVStyleNodeHandler::Store(PageFolder* base, const std::vector<Selector>& selectors, const std::u16string& name,
                               const std::u16string& value) {
  for (const Selector& selector : selectors) {
    if (selector.empty()) continue;
    StoreIn(DataOf(OpenPath(base, selector), true), name, value);
  }
}

CVStyleNodeHandler::Selection& CVStyleNodeHandler::NextSelection() {
  if (m_selected == m_selection.size()) m_selection.emplace_back();
  ++m_version;
  Selection& s = m_selection[m_selected++];
  s.begin = m_bytesUsed;
  s.namesVersion = 0;  // hashed and checked when a collection first needs it
  s.hashedParts = 0;
  s.widened = 0;
  return s;
}

void CVStyleNodeHandler::Widen(Selection& selection, int kind) {
  std::u16string& wide = selection.wide[kind];
  wide.clear();
  if (kPrefix[kind]) wide += kPrefix[kind];
  const char* bytes = m_bytes.get() + selection.offsets[kind];
  for (size_t i = wide.size(); i < selection.lengths[kind]; ++i) wide += static_cast<unsigned char>(*bytes++);
  selection.widened |= 1u << kind;
}

bool CVStyleNodeHandler::EndWide(Selection& selection, int kind) {
  std::u16string& wide = selection.wide[kind];
  const size_t length = core::WcsLen(wide.c_str());
  if (length < wide.size()) wide.resize(length);  // the tree reads up to a null
  selection.lengths[kind] = length;
  selection.signatures[kind] = Signature(wide.c_str(), length);
  selection.widened |= 1u << kind;
  return length != 0 && m_signatures.test(selection.signatures[kind]);
}

void CVStyleNodeHandler::GrowBytes(size_t count) {
  const size_t room = std::max<size_t>({m_bytesRoom * 2, m_bytesUsed + count, 256});
  auto bytes = std::make_unique<char[]>(room);
  if (m_bytesUsed) std::memcpy(bytes.get(), m_bytes.get(), m_bytesUsed);
  m_bytes = std::move(bytes);
  m_bytesRoom = room;
}

bool CVStyleNodeHandler::PutPart(Selection& selection, int kind, char16_t prefix, std::u16string_view text) {
  std::u16string& wide = selection.wide[kind];
  wide.clear();
  if (text.empty()) {
    selection.lengths[kind] = 0;
    return false;
  }
  if (prefix) wide += prefix;
  wide.append(text.substr(0, kMaxVStyleSelection - (prefix ? 1 : 0)));
  return EndWide(selection, kind);
}

namespace {

// Copies n bytes (1 to 16) when they are all ASCII and none is null: read
// and written as two pieces that overlap, so that no byte needs a loop.
inline bool CopyPlainAscii(const char* p, size_t n, char* out) {
  using common::kByteOnes;
  using common::StopByteMarks;
  if (n >= 8) {
    ULONGLONG a, b;
    std::memcpy(&a, p, 8);
    std::memcpy(&b, p + n - 8, 8);
    if (StopByteMarks(a) | StopByteMarks(b)) return false;
    std::memcpy(out, &a, 8);
    std::memcpy(out + n - 8, &b, 8);
  } else if (n >= 4) {
    uint32_t x, y;
    std::memcpy(&x, p, 4);
    std::memcpy(&y, p + n - 4, 4);
    if (StopByteMarks(x | (kByteOnes << 32)) | StopByteMarks(y | (kByteOnes << 32))) return false;
    std::memcpy(out, &x, 4);
    std::memcpy(out + n - 4, &y, 4);
  } else {
    const char a = p[0], b = p[n / 2], c = p[n - 1];
    const ULONGLONG w = static_cast<unsigned char>(a) | static_cast<ULONGLONG>(static_cast<unsigned char>(b)) << 8 |
                        static_cast<ULONGLONG>(static_cast<unsigned char>(c)) << 16 | (kByteOnes << 24);
    if (StopByteMarks(w)) return false;
    out[0] = a;
    out[n / 2] = b;
    out[n - 1] = c;
  }
  return true;
}

}  // namespace

// Names are mostly short and plain ASCII: their bytes are kept as they are,
// and their signature worked out from them (the same as from their wide
// form). Others are widened at once.
inline __attribute__((always_inline)) bool CVStyleNodeHandler::PutPartUtf8(Selection& selection, int kind,
                                                                          char16_t prefix, const std::string_view* text,
                                                                          char* bytes, size_t& used) {
  if (!text || text->empty()) {
    selection.lengths[kind] = 0;
    return false;
  }
  const size_t n = text->size();
  const char* p = text->data();
  constexpr size_t kPlain = 16;
  if (n <= kPlain && CopyPlainAscii(p, n, bytes + used)) {
    selection.offsets[kind] = used;
    used += n;
    const char16_t head[2] = {prefix ? prefix : static_cast<char16_t>(static_cast<unsigned char>(p[0])),
                              static_cast<char16_t>(static_cast<unsigned char>(prefix ? p[0] : n > 1 ? p[1] : 0))};
    const size_t length = n + (prefix ? 1 : 0);
    selection.lengths[kind] = length;
    selection.signatures[kind] = Signature(head, length);
    return m_signatures.test(selection.signatures[kind]);
  }
  std::u16string& out = selection.wide[kind];
  constexpr size_t kShort = 64;
  if (n <= kShort) {
    out.resize(n + (prefix ? 1 : 0));
    char16_t* wide = out.data();
    if (prefix) *wide++ = prefix;
    unsigned char seen = 0;
    for (size_t i = 0; i < n; ++i) {
      seen |= static_cast<unsigned char>(p[i]);
      *wide++ = static_cast<unsigned char>(p[i]);
    }
    if (seen < 0x80) return EndWide(selection, kind);
  }
  out.clear();
  if (prefix) out += prefix;
  out.append(std::u16string_view(core::Utf8ToUtf16(*text)).substr(0, kMaxVStyleSelection - (prefix ? 1 : 0)));
  return EndWide(selection, kind);
}

inline void CVStyleNodeHandler::CheckNext() {
  Selection& s = m_selection[m_checked];
  if (Live(s)) {
    ++m_liveCount;
    s.outerPath = m_livePath;
    m_livePath = PathOf(m_livePath, s);
  }
  ++m_checked;
}

inline __attribute__((always_inline)) void CVStyleNodeHandler::CheckNewest(bool maybe) {
  // What Collect would do first, done now while the texts are at hand; a
  // record that names nothing then costs a collection nothing.
  if (m_checked + 1 != m_selected || m_checkedNames != m_namesVersion) return;
  Selection& s = m_selection[m_checked];
  if (!maybe) {  // no part's signature is a name's: it names nothing
    s.live = false;
    s.liveParts = 0;
    s.namesVersion = m_namesVersion;
    ++m_checked;
    return;
  }
  CheckNext();
}

void CVStyleNodeHandler::SelectUtf8(std::string_view element, const std::string_view* id, const std::string_view* cls,
                                    const std::string_view* ref) {
  Selection& s = NextSelection();
  constexpr size_t kRoom = 4 * 16;  // four short texts
  if (m_bytesRoom - m_bytesUsed < kRoom) GrowBytes(kRoom);
  char* const bytes = m_bytes.get();
  size_t used = m_bytesUsed;
  bool maybe = PutPartUtf8(s, kReference, u'~', ref, bytes, used);
  maybe |= PutPartUtf8(s, kElement, 0, &element, bytes, used);
  maybe |= PutPartUtf8(s, kClass, u'.', cls, bytes, used);
  maybe |= PutPartUtf8(s, kId, u'#', id, bytes, used);
  m_bytesUsed = used;
  CheckNewest(maybe);
}

void CVStyleNodeHandler::Select(std::u16string_view element, std::u16string_view id, std::u16string_view cls,
                                std::u16string_view ref) {
  Selection& s = NextSelection();
  bool maybe = PutPart(s, kReference, u'~', ref);
  maybe |= PutPart(s, kElement, 0, element);
  maybe |= PutPart(s, kClass, u'.', cls);
  maybe |= PutPart(s, kId, u'#', id);
  CheckNewest(maybe);
}

// Visits every folder that the selection matches below folder: for each
// selection record in order, its reference, element, class and id parts as
// child folders; a record does not match the same kind of part twice in a
// row. visit(folder, depth, rank, record) sees each folder matched.
template <class Visit>
void CVStyleNodeHandler::Walk(PageFolder* folder, int depth, int lastRecord, int lastKind, Visit& visit) {
  for (int r = 0; r < static_cast<int>(m_selected); ++r) {
    const Selection& selection = m_selection[static_cast<size_t>(r)];
    if (!selection.live) continue;
    for (int kind : {kReference, kElement, kClass, kId}) {
      if (r == lastRecord && kind == lastKind) continue;
      if (!(selection.liveParts & (1u << kind))) continue;  // names no folder of the sheets
      PageFolder* child = Existing(folder, PartText(selection, kind), PartHash(selection, kind));
      if (!child || child == m_inherit) continue;
      visit(child, depth + 1, kind, r);
      Walk(child, depth + 1, r, kind, visit);
    }
  }
}

const std::vector<VStyleCollected>& CVStyleNodeHandler::CollectAll() {
  if (m_collectedVersion == m_version) return *m_current;
  // One walk gives both what is collected and the count of entries.
  m_collectedVersion = m_countedVersion = m_version;
  m_current = &m_collected;
  m_collected.clear();
  m_counted = 0;
  if (m_checkedNames != m_namesVersion) {  // new names: every record is checked again
    m_checked = m_liveCount = 0;
    m_checkedNames = m_namesVersion;
    m_livePath = &m_pathRoot;
  }
  while (m_checked < m_selected) CheckNext();
  if (m_liveCount == 0) return m_collected;  // no record names a part of the sheets

  // Elements under the same live path collect the same data, which is kept
  // for the sheets as they are.
  if (m_cacheVersion != m_sheetVersion) {
    m_kept.clear();
    m_cacheVersion = m_sheetVersion;
  }
  const bool innerLive = m_selection[m_selected - 1].live;
  LivePath* const path = m_livePath;
  if (path && path->keptVersion != m_cacheVersion) {
    path->kept[0] = path->kept[1] = nullptr;
    path->keptVersion = m_cacheVersion;
  }
  if (path && path->kept[innerLive]) {
    m_current = &path->kept[innerLive]->first;
    m_counted = path->kept[innerLive]->second;
    return *m_current;
  }
  const int innermost = static_cast<int>(m_selected) - 1;
  auto visit = [&](PageFolder* part, int depth, int rank, int record) {
    PageFolder* data = DataOf(part, false);
    if (!data) return;
    m_counted += m_tree.CountEntries(data);
    for (PageBucket* b = data->firstUsed; b; b = b->nextUsed) {
      std::vector<const PageHashNode*>& nodes = m_nodes;
      std::vector<const PageHashNode*>& order = m_order;
      nodes.clear();
      order.clear();
      if (b->tree->Root()) nodes.push_back(b->tree->Root());
      // Post-order, as the page tree enumerates.
      while (!nodes.empty()) {
        const PageHashNode* n = nodes.back();
        nodes.pop_back();
        order.push_back(n);
        if (n->less) nodes.push_back(n->less);
        if (n->greater) nodes.push_back(n->greater);
      }
      std::reverse(order.begin(), order.end());
      for (const PageHashNode* n : order) {
        for (const PageEntry* e = n->first; e; e = e->next) {
          if (e->kind == VSTYLE_OWN && record != innermost) continue;
          const std::u16string name = e->name;
          const std::u16string value = e->data ? static_cast<LPCWSTR>(e->data) : u"";
          auto found = std::find_if(m_collected.begin(), m_collected.end(),
                                    [&](const VStyleCollected& c) { return core::WcsIEqualAscii(c.name, name); });
          if (found == m_collected.end()) {
            m_collected.push_back({n->hash, depth, rank, e->kind, name, value, {}, {}});
          } else if (depth >= found->depth && rank >= found->rank) {
            found->value = value;
            found->depth = depth;  // the stored rank stays
          }
        }
      }
    }
  };
  Walk(m_root, 0, -1, -1, visit);
  for (VStyleCollected& c : m_collected) {
    c.nameUtf8 = core::Utf16ToUtf8(c.name);
    c.valueUtf8 = core::Utf16ToUtf8(c.value);
  }
  constexpr size_t kKept = 256;
  if (path && m_kept.size() < kKept) {
    path->kept[innerLive] = &m_kept.emplace_back(m_collected, m_counted);
    m_current = &path->kept[innerLive]->first;  // (the kept copy: its address is the collection's key)
  }
  return *m_current;
}

// ---- parser ----

void CVStyleParser::Import(const std::u16string& baseUrl, const std::u16string& address, PageFolder* section) {
  WCHAR combined[2049];
  DWORD length = 0;
  if (FAILED(CoInternetCombineUrl(baseUrl.c_str(), address.c_str(), 0, combined, 2049, &length, 0))) return;
  const std::u16string url(combined, length);
  auto& importing = m_handler.Importing();
  for (const std::u16string& open : importing)
    if (core::WcsIEqualAscii(open, url)) return;  // already being read: a cycle
  std::u16string text;
  if (!m_fetch || !m_fetch(baseUrl, url, &text)) return;
  importing.push_back(url);
  Parse(text, url, section);
  importing.pop_back();
}

void CVStyleParser::Parse(std::u16string_view text, const std::u16string& baseUrl, PageFolder* section) {
  using Part = CVStyleNodeHandler::Part;
  using Selector = CVStyleNodeHandler::Selector;
  std::vector<PageFolder*> sections{section ? section : m_handler.Root()};
  std::vector<Selector> selectors;
  Selector parts;
  std::u16string pending;
  auto kind = CVStyleNodeHandler::kElement;

  auto endPart = [&] {
    if (!pending.empty()) parts.push_back(Part{kind, pending});
    pending.clear();
    kind = CVStyleNodeHandler::kElement;
  };
  auto endSelector = [&] {
    endPart();
    if (!parts.empty()) selectors.push_back(std::move(parts));
    parts.clear();
  };

  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    const WCHAR c = text[i];
    if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
      const size_t end = text.find(u"*/", i + 2);
      if (end == std::u16string_view::npos) return;
      i = end + 1;
      continue;
    }
    switch (c) {
      case u'\r':
      case u'\n': continue;  // a line break separates nothing
      case u' ':
      case u'\t': endPart(); continue;
      case u'.':
      case u'#':
      case u'~':
        endPart();
        kind = c == u'.' ? CVStyleNodeHandler::kClass : c == u'#' ? CVStyleNodeHandler::kId : CVStyleNodeHandler::kReference;
        continue;
      case u',': endSelector(); continue;
      case u'[': {
        endSelector();
        PageFolder* base = selectors.empty() ? sections.back() : m_handler.OpenPath(sections.back(), selectors.front());
        sections.push_back(base ? base : sections.back());
        selectors.clear();
        continue;
      }
      case u']':
        endSelector();
        selectors.clear();
        if (sections.size() > 1) sections.pop_back();
        continue;
      case u'{': {
        endSelector();
        // The declaration block, up to its matching brace.
        std::u16string name, value;
        bool inValue = false;
        int depth = 0;
        auto store = [&] {
          while (!value.empty() && core::IsLineBlank(value.back())) value.pop_back();
          if (!name.empty() && !value.empty()) m_handler.Store(sections.back(), selectors, name, value);
          name.clear();
          value.clear();
          inValue = false;
        };
        for (++i; i < n; ++i) {
          const WCHAR d = text[i];
          if (d == u'/' && i + 1 < n && text[i + 1] == u'*') {
            const size_t end = text.find(u"*/", i + 2);
            if (end == std::u16string_view::npos) return;
            i = end + 1;
            continue;
          }
          if (!inValue) {
            if (d == u':') {
              inValue = true;
            } else if (d == u';') {
              name.clear();
            } else if (d == u'}') {
              break;
            } else if (!core::IsLineBlank(d)) {
              name += d;
              if (name.size() > kMaxVStylePart) return;
            }
            continue;
          }
          if (value.empty() && core::IsLineBlank(d)) continue;  // blanks before the value
          if (d == u'\'' || d == u'"') {
            const size_t close = text.find(d, i + 1);
            const size_t stop = close == std::u16string_view::npos ? n : close + 1;
            value.append(text.substr(i, stop - i));
            i = stop - 1;
            continue;
          }
          if (d == u'{') {
            ++depth;
          } else if (d == u'}') {
            if (depth == 0) {
              store();
              break;
            }
            --depth;
          } else if (d == u';' && depth == 0) {
            store();
            continue;
          }
          value += d;
        }
        selectors.clear();
        continue;
      }
      case u'@': {
        // @import url("address");
        size_t j = i + 1;
        auto skipBlanks = [&] {
          while (j < n && core::IsLineBlank(text[j])) ++j;
        };
        auto word = [&](std::u16string_view w) {
          if (n - j < w.size() || !core::WcsIEqualAscii(text.substr(j, w.size()), w)) return false;
          j += w.size();
          return true;
        };
        skipBlanks();
        bool ok = word(u"import") && j < n && core::IsLineBlank(text[j]);
        if (ok) {
          skipBlanks();
          ok = word(u"url");
          skipBlanks();
          ok = ok && j < n && text[j] == u'(';
        }
        std::u16string address;
        if (ok) {
          ++j;
          skipBlanks();
          ok = j < n && (text[j] == u'"' || text[j] == u'\'');
          if (ok) {
            const WCHAR quote = text[j++];
            const size_t close = text.find(quote, j);
            ok = close != std::u16string_view::npos && close - j <= 516;
            if (ok) {
              address.assign(text.substr(j, close - j));
              j = close + 1;
              skipBlanks();
              ok = j < n && text[j] == u')';
              ++j;
              skipBlanks();
              ok = ok && j < n && text[j] == u';';
            }
          }
        }
        if (!ok) continue;  // the "@" is dropped; what follows is read as selector text
        Import(baseUrl, address, sections.back());
        i = j;
        continue;
      }
      default:
        pending += c;
        if (pending.size() > kMaxVStylePart) return;
        continue;
    }
  }
}

}  // namespace folio::dochost
