// Applying the mapping table's blocks to an element: the texts of start,
// end and desc blocks from the element's attributes and style data, the
// sides of text items (attributes, expressions, paths, style data,
// includes), quoting, and the paths that send text to other elements.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "common/byte_words.h"
#include "core/bstr.h"
#include "core/wtext.h"
#include "dochost/maptable/decode.h"
#include "dochost/translate/page_translator.h"
#include "dochost/translate/translate_engine.h"

namespace folio::dochost {

namespace {

std::u16string_view View(LPCWSTR text) { return text ? std::u16string_view(text) : std::u16string_view(); }
std::string Narrow(LPCWSTR text) { return text ? core::Utf16ToUtf8(text) : std::string(); }

using Form = SideForm;

// Whether side is exactly text (both terminated).
bool Is(LPCWSTR side, const char16_t* text) {
  while (*text && *side == *text) ++side, ++text;
  return *side == *text;
}

// FormOf is asked for every item of every block an element meets: it reads
// the side's first characters without measuring it.
Form FormOf(LPCWSTR side) {
  if (!side) return Form::None;
  if (side[0] == u'$') return Is(side, u"$*name") ? Form::StarName : Form::Dollar;
  if (side[0] != u'@') return Form::Literal;
  if (side[1] != u'/' && side[1] != u'.') return Form::Literal;
  bool decode = side[1] == u'/';
  for (size_t i = 0; decode && i < 7; ++i) decode = core::ToLowerAscii(side[2 + i]) == u"decode["[i];
  if (decode) return Form::Decode;
  if (Is(side, u"@/VSTYLEDATA")) return Form::VStyle;
  if (Is(side, u"@/HSTYLEDATA")) return Form::HStyle;
  if (Is(side, u"@/DOWNLOADXML")) return Form::DownloadXml;
  if (Is(side, u"@/DOWNLOADVSTYLE")) return Form::DownloadVStyle;
  return Form::Path;
}

}  // namespace

// ---- quoting ----

void AppendWideChar(std::string& out, WCHAR c) { out += core::Utf16ToUtf8(std::u16string_view(&c, 1)); }

namespace {

// The length of the character at text[i] (a UTF-16 unit, or a UTF-8
// sequence).
size_t CharLength(std::u16string_view, size_t) { return 1; }
size_t CharLength(std::string_view text, size_t i) {
  size_t n = 1;
  while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
  return n;
}

template <class View>
bool NeedsQuotesOf(View value) {
  using Char = typename View::value_type;
  // Only a value that starts (after blanks) with a brace can go without.
  size_t start = 0;
  while (start < value.size() && (value[start] == ' ' || value[start] == '\t')) ++start;
  if (start == value.size() || value[start] != '{') return true;
  Char first = 0, last = 0;
  bool apostrophe = false;
  // Unit by unit: a unit of a longer character is neither a blank, a brace
  // nor an apostrophe, so only the character after a backslash is skipped whole.
  for (size_t i = 0; i < value.size(); ++i) {
    const Char c = value[i];
    if (c == ' ' || c == '\t') continue;
    if (!first) first = c;
    last = c;
    if (c == '\\') {
      // the character after a backslash does not count
      if (i + 1 < value.size()) i += CharLength(value, i + 1);
      continue;
    }
    if (c == '\'') apostrophe = true;
  }
  return !(first == '{' && last == '}' && apostrophe);
}

void Append(std::u16string& out, WCHAR c) { out += c; }
void Append(std::string& out, WCHAR c) { AppendChar(out, c); }

// Appends text with the quote character (" or ', 0 for none) in it as an
// entity, which the browser reads back: inside a value quoted with it, it
// cannot end the attribute (or add one).
template <class String, class View>
void AppendWithQuoteEntity(String& out, View text, typename View::value_type quote) {
  using Char = typename View::value_type;
  size_t from = 0;
  for (size_t at = quote ? text.find(quote) : text.npos; at != text.npos; at = text.find(quote, from)) {
    out.append(text.substr(from, at - from));
    for (const char* entity = quote == '"' ? "&quot;" : "&#39;"; *entity; ++entity) out += static_cast<Char>(*entity);
    from = at + 1;
  }
  out.append(text.substr(from));
}

template <class String, class View>
void AppendQuoted(String& out, WCHAR quoteOpen, WCHAR quoteClose, const View* value) {
  if (quoteOpen == 1) {
    // single_auto: apostrophes where the value needs them; none without a value.
    quoteOpen = quoteClose = value && NeedsQuotesOf(*value) ? u'\'' : 0;
  }
  if (quoteOpen) Append(out, quoteOpen);
  if (value) {
    using Char = typename View::value_type;
    AppendWithQuoteEntity(out, View(*value),
                          quoteClose == u'"' || quoteClose == u'\'' ? static_cast<Char>(quoteClose) : Char{0});
  }
  if (quoteClose) Append(out, quoteClose);
}

}  // namespace

bool NeedsQuotes(std::u16string_view value) { return NeedsQuotesOf(value); }
bool NeedsQuotes(std::string_view value) { return NeedsQuotesOf(value); }

void WriteQuoted(std::u16string& out, WCHAR quoteOpen, WCHAR quoteClose, const std::u16string* value) {
  std::u16string_view text;
  if (value) text = *value;
  AppendQuoted(out, quoteOpen, quoteClose, value ? &text : nullptr);
}

void WriteQuoted(std::string& out, WCHAR quoteOpen, WCHAR quoteClose, const std::string_view* value) {
  AppendQuoted(out, quoteOpen, quoteClose, value);
}

// Copies n bytes to `to` in words that may overlap: a name or value of a
// few bytes costs less so than a call to copy it.
constexpr size_t kShortText = 128;
[[gnu::always_inline]] inline void CopyShort(char* to, const char* from, size_t n) {
  if (n >= 8) {
    for (size_t at = 0; at + 8 < n; at += 8) std::memcpy(to + at, from + at, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else if (n) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}

// CopyShort for a value written inside quotes: false (what was copied is
// of no use) when the value holds the quote character (0: none), which is
// written as an entity instead.
[[gnu::always_inline]] inline bool CopyShortQuoted(char* to, const char* from, size_t n, char quote) {
  // A word holds the quote where (word ^ quotes) holds a zero byte.
  const std::uint64_t quotes = common::kByteOnes * static_cast<unsigned char>(quote);
  if (n >= 8) {
    // Eight bytes at a time, the last eight overlapping the ones before.
    auto word = [&](size_t at) {
      std::uint64_t w;
      std::memcpy(&w, from + at, sizeof w);
      if (quote && common::ZeroByteMarks(w ^ quotes)) return false;
      std::memcpy(to + at, &w, sizeof w);
      return true;
    };
    for (size_t at = 0; at + 8 < n; at += 8)
      if (!word(at)) return false;
    return word(n - 8);
  }
  // Fewer bytes (most values) as CopyShort copies them, in two words that
  // may overlap or in three bytes, each tested for the quote as it is.
  if (n >= 4) {
    std::uint32_t first, last;
    std::memcpy(&first, from, 4);
    std::memcpy(&last, from + n - 4, 4);
    const std::uint64_t both = first | (std::uint64_t{last} << 32);
    if (quote && common::ZeroByteMarks(both ^ quotes)) return false;
    std::memcpy(to, &first, 4);
    std::memcpy(to + n - 4, &last, 4);
    return true;
  }
  if (n) {
    const char a = from[0], b = from[n / 2], c = from[n - 1];
    if (quote && (a == quote || b == quote || c == quote)) return false;
    to[0] = a;
    to[n / 2] = b;
    to[n - 1] = c;
  }
  return true;
}

// An item (its name, then its separator, quoted value and space) as the
// blocks mostly write it (an ASCII separator and quotes, a short name and
// value without the quote character in the value, a short space), put
// together at hand and appended at once; false (nothing written) for any
// other.
[[gnu::always_inline]] inline bool ShortItem(std::string& out, std::string_view head, WCHAR separator, WCHAR quoteOpen,
                                             WCHAR quoteClose, const std::string_view* value,
                                             const std::string* space) {
  constexpr size_t kShort = kShortText, kSpace = 8;
  if (quoteOpen == 1) {
    // single_auto: apostrophes where the value needs them; none without a value.
    quoteOpen = quoteClose = value && NeedsQuotesOf(*value) ? u'\'' : 0;
  }
  if ((separator | quoteOpen | quoteClose) >= 0x80) return false;
  const size_t size = value ? value->size() : 0, spaceSize = space ? space->size() : 0;
  if (size > kShort || spaceSize > kSpace || head.size() > kShort) return false;
  const char quote = quoteClose == u'"' || quoteClose == u'\'' ? static_cast<char>(quoteClose) : 0;
  char bytes[2 * kShort + kSpace + 3];
  size_t n = head.size();
  CopyShort(bytes, head.data(), n);
  if (separator) bytes[n++] = static_cast<char>(separator);
  if (quoteOpen) bytes[n++] = static_cast<char>(quoteOpen);
  if (!CopyShortQuoted(bytes + n, size ? value->data() : nullptr, size, quote)) return false;
  n += size;
  if (quoteClose) bytes[n++] = static_cast<char>(quoteClose);
  if (spaceSize == 1) {
    bytes[n++] = (*space)[0];
  } else {
    for (size_t i = 0; i < spaceSize; ++i) bytes[n++] = (*space)[i];
  }
  out.append(bytes, n);
  return true;
}

// (inline in the blocks here, which write an item per element: one call
// less per item)
[[gnu::always_inline]] inline void PutItem(std::string& out, std::string_view head, WCHAR separator, WCHAR quoteOpen,
                                           WCHAR quoteClose, const std::string_view* value, const std::string* space) {
  if (ShortItem(out, head, separator, quoteOpen, quoteClose, value, space)) return;
  out += head;
  if (separator) AppendChar(out, separator);
  AppendQuoted(out, quoteOpen, quoteClose, value);
  if (space) out += *space;
}

void WriteItemText(std::string& out, std::string_view name, WCHAR separator, WCHAR quoteOpen, WCHAR quoteClose,
                   const std::string_view* value, const std::string* space) {
  PutItem(out, name, separator, quoteOpen, quoteClose, value, space);
}

// ---- expressions and variables ----

std::u16string PageTranslator::ResolveVariable(const std::u16string& name) const {
  for (const auto& [n, v] : m_rootAttributes)
    if (n == name) return v;
  if (m_table)
    if (LPCWSTR value = TableText(*m_table, kVariablePath, name.c_str())) return value;
  return {};
}

bool PageTranslator::Decode(std::u16string_view expression, VARIANT* result) {
  if (!expression.empty() && expression[0] == u'/') expression.remove_prefix(1);
  CDecode decode;
  const HRESULT hr = decode.ParseAndEvaluate(
      expression,
      [this](DecodeOperand& o) {
        o.text = ResolveVariable(o.text);
        o.type = DECODE_STRING;
      },
      result);
  return SUCCEEDED(hr);
}

std::u16string PageTranslator::EvaluateDecode(std::u16string_view expression) {
  if (!expression.empty() && expression[0] == u'/') expression.remove_prefix(1);
  // An expression's variables are the root's attributes and the table's,
  // fixed for the document once its root has started: its text is worked
  // out once.
  auto known = m_decoded.find(expression);
  if (known != m_decoded.end()) return known->second;
  std::u16string text = EvaluateDecodeOnce(expression);
  m_decoded.emplace(std::u16string(expression), text);
  return text;
}

// The table's sides stay where they are for the document: an expression
// side's text is found by its address.
const std::string& PageTranslator::DecodedSide(LPCWSTR side) {
  auto known = m_decodedSides.find(side);
  if (known != m_decodedSides.end()) return known->second;
  return m_decodedSides.emplace(side, core::Utf16ToUtf8(EvaluateDecode(View(side).substr(1)))).first->second;
}

std::u16string PageTranslator::EvaluateDecodeOnce(std::u16string_view expression) {
  CDecode decode;
  VARIANT result;
  const HRESULT hr = decode.ParseAndEvaluate(
      expression,
      [this](DecodeOperand& o) {
        o.text = ResolveVariable(o.text);
        o.type = DECODE_STRING;
      },
      &result);
  std::u16string text;
  if (FAILED(hr)) {
    text = decode.ErrorText().empty() ? u"Decode Error" : decode.ErrorText();
  } else if (result.vt == VT_BSTR) {
    text = core::BstrView(result.bstrVal);
  } else if (result.vt == VT_R8) {
    char number[64];
    std::snprintf(number, sizeof number, "%f", result.dblVal);
    text = core::Widen(number);
  }
  VariantClear(&result);
  return text;
}

// ---- paths ----

// Walks the leading run of "." and "/" segments from the element being
// started; the rest of the path is left in path.
ElementNode* PageTranslator::PathNode(std::string_view& path) {
  ElementNode* node = m_currentNode;
  auto root = [&] {
    ElementNode* n = node;
    while (n && n->parent) n = n->parent;
    return n;
  };
  while (!path.empty() && (path[0] == '.' || path[0] == '/')) {
    const size_t slash = path.find('/');
    const std::string_view segment = path.substr(0, slash);
    if (segment == "..") {
      node = node && node->parent ? node->parent : root();
    } else if (segment.empty()) {
      node = root();
    } else if (segment != ".") {
      break;  // a name beginning with a dot
    }
    path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
  }
  return node;
}

bool PageTranslator::ReadPath(std::string_view path, std::string* text) {
  ElementNode* node = PathNode(path);
  while (node && !path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view segment = path.substr(0, slash);
    path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
    if (!segment.empty() && segment[0] == '!') {
      for (const ElementItem& item : node->Items()) {
        if (SameName(node->Text(item.name), segment.substr(1))) {
          if (!item.hasValue) return false;
          *text = node->Text(item.value);
          return true;
        }
      }
      return false;
    }
    if (segment == "*") {
      const ElementRare* rare = node->RareIf();
      if (rare)
        *text = rare->contentText;
      else
        text->clear();
      return true;
    }
    ElementNode* next = nullptr;
    for (ElementNode* child = node->firstChild; child; child = child->next)
      if (SameName(child->name, segment)) next = child;
    node = next;
  }
  return false;  // a path that ends on an element reads nothing
}

int PageTranslator::WritePath(std::string_view path, std::string_view text) {
  ElementNode* node = PathNode(path);
  while (node && !path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view segment = path.substr(0, slash);
    path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
    if (!segment.empty() && segment[0] == '!') {
      WriteItemValue(node, segment.substr(1), text);
      return 0;
    }
    if (segment == "*") {
      node->Rare().contentText.append(text);
      return 0;
    }
    ElementNode* next = nullptr;
    for (ElementNode* child = node->firstChild; child; child = child->next)
      if (SameName(child->name, segment)) next = child;
    if (!next) return 1;
    node = next;
  }
  return node ? 0 : 1;
}

void PageTranslator::WriteItemValue(ElementNode* node, std::string_view name, std::string_view text) {
  for (ElementItem& item : node->Items()) {
    if (SameName(node->Text(item.name), name)) {
      item.hasValue = true;
      node->AppendText(item.value, text);
      return;
    }
  }
}

ElementItem& ElementNode::AddItem() {
  items.emplace_back();
  return items[itemCount++];
}

void ElementNode::AppendText(ItemText& to, std::string_view text) {
  if (to.table || to.at + to.size != store.size()) {
    // Moved to the store's end: room for both first, so that the copy reads
    // from the store as it stays.
    store.reserve(store.size() + to.size + text.size());
    const std::string_view old = Text(to);
    to.at = store.size();
    to.table = nullptr;
    store.append(old);
  }
  store.append(text);
  to.size += text.size();
}

// ---- blocks ----

namespace {

bool AttributeSide(const CompiledItem& c) { return c.leftForm == Form::StarName || c.leftForm == Form::Dollar; }

}  // namespace

CompiledBlock* PageTranslator::Compiled(PageFolder* blockNode) {
  auto known = m_compiled.find(blockNode);
  if (known != m_compiled.end()) return known->second.block ? &known->second : nullptr;
  CompiledBlock& c = m_compiled[blockNode];
  c.node = blockNode;
  const BlockRule* record = BlockOf(*m_table, blockNode);
  if (!record) return nullptr;
  c.rule = *record;
  c.block = &c.rule;
  for (const TextItem* item = c.block->texts; item; item = item->next) {
    CompiledItem i;
    i.text = *item;
    i.leftForm = FormOf(item->left);
    i.rightForm = FormOf(item->right);
    i.leftRead = FormOf(item->left ? item->left : u"");
    i.left = Narrow(item->left);
    i.right = Narrow(item->right);
    c.items.push_back(std::move(i));
  }
  c.space = Narrow(c.block->space);
  c.spaceText = c.block->space ? &c.space : nullptr;
  c.anchor = Narrow(c.block->anchor);
  c.target = Narrow(c.block->target);
  {
    // (as WritePath reads it: "." segments stay at the element)
    std::string_view path = c.target;
    while (path.starts_with("./")) path.remove_prefix(2);
    if (c.block->target && path.size() > 1 && path[0] == '!' && path.find('/') == std::string_view::npos)
      c.targetItem.emplace(path.substr(1));
  }
  Join(c, nullptr, c.joined);
  for (const CompiledItem& i : c.items)
    if (i.leftRead == Form::Decode && !AttributeSide(i) && (i.rightForm == Form::Literal || i.rightForm == Form::None))
      c.decodes = true;
  // Which items take which attributes depends on the names alone unless an
  // item reads a path for each attribute it may take (a path that reads
  // nothing passes the attribute on to the next) or a download (its name
  // read from a side). (A block that takes no attribute has nothing to plan.)
  bool takes = c.block->hasList && c.block->type, fixed = true;
  for (const CompiledItem& i : c.items) {
    const bool attributeSide = i.leftForm == Form::StarName || i.leftForm == Form::Dollar;
    takes |= attributeSide || i.rightForm == Form::StarName || i.rightForm == Form::Dollar;
    if ((attributeSide && i.rightForm == Form::Path) || i.rightForm == Form::DownloadXml ||
        i.rightForm == Form::DownloadVStyle)
      fixed = false;
  }
  c.planned = takes && fixed;
  if (c.block->type == BLOCK_REPEAT) CompileRepeat(c);
  c.fixedStyle = c.block->type == BLOCK_STYLE;
  for (const CompiledItem& i : c.items)
    if (i.leftRead == Form::Path || i.rightForm == Form::Path) c.fixedStyle = false;
  return &c;
}

namespace {

// The names of the "!name" segments of a path (or of any table text: one
// that is no path only keeps an item apart).
void AddPathNames(LPCWSTR text, std::vector<std::string>& names) {
  if (!text) return;
  const std::string path = Narrow(text);
  for (size_t at = 0; at <= path.size();) {
    const size_t slash = std::min(path.find('/', at), path.size());
    if (slash > at && path[at] == '!') names.push_back(path.substr(at + 1, slash - at - 1));
    at = slash + 1;
  }
}

struct PathNameScan {
  const CPTree* table;
  std::vector<std::string>* names;
};

int ScanFolderPaths(LPCWSTR, void* data, int, DWORD kind, DWORD, DWORD, void* context) {
  if (!(kind & PAGE_FOLDER) || !data) return 0;
  auto* scan = static_cast<PathNameScan*>(context);
  auto* folder = static_cast<PageFolder*>(data);
  if (const BlockRule* block = BlockOf(*scan->table, folder)) {
    AddPathNames(block->target, *scan->names);
    for (const TextItem* item = block->texts; item; item = item->next) {
      AddPathNames(item->left, *scan->names);
      AddPathNames(item->right, *scan->names);
    }
  }
  scan->table->EnumerateFolder(folder, ScanFolderPaths, context);
  return 0;
}

}  // namespace

// (a table's paths name the same items again and again: each name is kept once)
size_t PageTranslator::LongestPathName() {
  if (!m_pathNamesRead) {
    m_pathNamesRead = true;
    PathNameScan scan{m_table, &m_pathNames};
    if (m_table) m_table->EnumerateFolder(m_table->GetRoot(), ScanFolderPaths, &scan);
    std::sort(m_pathNames.begin(), m_pathNames.end());
    m_pathNames.erase(std::unique(m_pathNames.begin(), m_pathNames.end()), m_pathNames.end());
    m_longestPathName = 0;
    for (const std::string& known : m_pathNames) m_longestPathName = std::max(m_longestPathName, known.size());
  }
  return m_longestPathName;
}

bool PageTranslator::PathNames(std::string_view name) {
  if (name.size() > LongestPathName()) return false;
  for (const std::string& known : m_pathNames)
    if (SameName(known, name)) return true;
  return false;
}

// A start item's bytes are written when its element is (Serialize), a desc
// or end item's at once (WriteItem): the two differ for an empty value
// without a separator, which a start item leaves out.
std::vector<CompiledItem> PageTranslator::JoinLiterals(const CompiledBlock& compiled, bool start,
                                                       const std::vector<std::string>* worked) {
  const BlockRule* block = compiled.block;
  std::vector<CompiledItem> out;
  // An item's left side as a literal text: the table's, or the text its
  // expression gave.
  auto left = [&](const CompiledItem& c) -> const std::string& {
    return c.leftRead == Form::Decode ? (*worked)[static_cast<size_t>(&c - compiled.items.data())] : c.left;
  };
  auto literal = [&](const CompiledItem& c) {
    return c.leftForm != Form::StarName && c.leftForm != Form::Dollar &&
           (c.leftRead == Form::Literal || (worked && c.leftRead == Form::Decode)) &&
           (c.rightForm == Form::Literal || c.rightForm == Form::None) && !PathNames(left(c));
  };
  for (size_t i = 0; i < compiled.items.size();) {
    if (!literal(compiled.items[i])) {
      out.push_back(compiled.items[i++]);
      continue;
    }
    const size_t first = i;
    CompiledItem joined{};
    joined.leftForm = joined.leftRead = Form::Literal;
    joined.rightForm = Form::None;
    std::string& text = joined.left;
    for (; i < compiled.items.size() && literal(compiled.items[i]); ++i) {
      const CompiledItem& c = compiled.items[i];
      const WCHAR separator = c.text.separator;
      const bool hasRight = c.rightForm == Form::Literal;
      const std::string_view right = c.right;
      if (start ? (hasRight && !right.empty()) || separator : hasRight || separator)
        PutItem(text, left(c), separator, block->quoteOpen, block->quoteClose, hasRight ? &right : nullptr,
                compiled.spaceText);
      else
        text += left(c);
    }
    if (PathNames(text)) {
      // (the joined text could itself be found by a path: the items stay apart)
      out.insert(out.end(), compiled.items.begin() + first, compiled.items.begin() + i);
      continue;
    }
    out.push_back(std::move(joined));
  }
  return out;
}

void PageTranslator::Join(const CompiledBlock& c, const std::vector<std::string>* worked,
                          CompiledBlock::Joined& joined) {
  joined.startItems = JoinLiterals(c, true, worked);
  joined.textItems = JoinLiterals(c, false, worked);
  // (a joined run has no table item of its own: JoinLiterals made it, and
  // kept it only when no path can name it)
  auto one = [&](const std::vector<CompiledItem>& items) {
    return !(c.block->hasList && c.block->type) && items.size() == 1 && !items[0].text.left &&
           items[0].leftForm == Form::Literal && items[0].rightForm == Form::None;
  };
  joined.startLiteral = one(joined.startItems) ? &joined.startItems[0] : nullptr;
  joined.textLiteral = one(joined.textItems) ? &joined.textItems[0].left : nullptr;
}

const CompiledBlock::Joined& PageTranslator::JoinForDocument(CompiledBlock& c) {
  std::vector<std::string> worked(c.items.size());
  for (size_t i = 0; i < c.items.size(); ++i)
    if (c.items[i].leftRead == Form::Decode) worked[i] = DecodedSide(c.items[i].text.left);
  c.documentNow = m_documents;
  c.joinedNow = &c.joined;
  for (const auto& known : c.byDocument)
    if (known->worked == worked) return *(c.joinedNow = &known->joined);
  // (the joined items stay while the table is bound: a kept element may
  // show their texts)
  constexpr size_t kKept = 8;
  if (c.byDocument.size() >= kKept) return c.joined;
  auto joined = std::make_unique<CompiledBlock::ByDocument>();
  joined->worked = std::move(worked);
  Join(c, &joined->worked, joined->joined);
  c.byDocument.push_back(std::move(joined));
  return *(c.joinedNow = &c.byDocument.back()->joined);
}

// Asked for every attribute of most blocks: the remembered answers are read
// in place where the callers are; a name asked first goes to the table.
inline bool PageTranslator::Passes(CompiledBlock& compiled, PageFolder* blockNode, std::string_view name) {
  const BlockRule* block = compiled.block;
  if (!block->hasList) return true;
  // A block's list is asked about the same few attribute names again and
  // again: the answers are remembered for the table.
  const std::uint64_t head = NameHead(name);
  for (const CompiledBlock::Listed& known : compiled.listed) {
    if (known.head != head || known.name.size() != name.size()) continue;
    if (name.size() <= 8 || std::memcmp(known.name.data() + 8, name.data() + 8, name.size() - 8) == 0)
      return block->invertList ? !known.listed : known.listed;
  }
  return PassesFirst(compiled, blockNode, name, head);
}

bool PageTranslator::PassesFirst(CompiledBlock& compiled, PageFolder* blockNode, std::string_view name,
                                 std::uint64_t head) {
  const BlockRule* block = compiled.block;
  PageEntry* entry = nullptr;
  const bool listed =
      m_table->Find(blockNode, core::Utf8ToUtf16(name).c_str(), &entry) == PT_FOUND && entry->kind == MAP_LIST_ENTRY;
  constexpr size_t kRemembered = 32;
  if (compiled.listed.size() < kRemembered) compiled.listed.push_back({head, std::string(name), listed});
  return block->invertList ? !listed : listed;
}

bool PageTranslator::AnyPasses(CompiledBlock& compiled, PageFolder* blockNode, const Attributes& attributes) {
  for (const auto& a : attributes)
    if (Passes(compiled, blockNode, a.first)) return true;
  return false;
}


std::string PageTranslator::StyleDataString(bool vertical) {
  core::Bstr out;
  if (m_activeStyle)
    m_activeStyle->GetStyleDataString(core::Bstr(vertical ? u"=" : u":"), core::Bstr(vertical ? u" " : u";"), &out);
  return core::Utf16ToUtf8(out.view());
}

// A side read without a copy where the text stays put while it is used.
bool PageTranslator::SideView(LPCWSTR side, SideForm form, std::string_view literal, std::string& scratch,
                              std::string_view* view) {
  switch (form) {
    case Form::Decode: *view = DecodedSide(side); return true;
    case Form::Path:
      if (!ReadPath(literal.substr(1), &scratch)) return false;
      *view = scratch;
      return true;
    case Form::Literal: *view = literal; return true;
    default: return false;
  }
}

// (in line in ApplyItem: a call per item saved more registers than the
// item's own work used)
[[gnu::always_inline]] inline void PageTranslator::WriteItem(int kind, const CompiledBlock& compiled, WCHAR separator,
                                                             const CompiledItem& item, const std::string_view& left,
                                                             const std::string_view* right) {
  if (kind == 0) return AddStartItem(compiled, separator, item, left, right);
  const BlockRule* block = compiled.block;
  std::string& out = *m_blockText;
  if (right || separator)
    PutItem(out, left, separator, block->quoteOpen, block->quoteClose, right, compiled.spaceText);
  else
    out += left;
}

// Where a desc or end block's text is built: the element's own desc or end
// text when that is where it goes (no copy), m_workText (emptied) otherwise.
std::string& PageTranslator::BlockText(const CompiledBlock& compiled, int kind) {
  if (kind == 2) return m_currentNode->endText;
  if (kind == 1 && !compiled.block->target && !compiled.block->hasAnchor) return m_currentNode->descText;
  m_workText.clear();
  return m_workText;
}

void PageTranslator::PlaceDescText(CompiledBlock& compiled, const std::string& text) {
  const BlockRule* block = compiled.block;
  if (block->target) {
    if (compiled.targetItem) {
      if (m_currentNode) WriteItemValue(m_currentNode, *compiled.targetItem, text);
    } else {
      WritePath(compiled.target, text);
    }
    return;
  }
  if (block->hasAnchor) {
    ElementRare& rare = m_currentNode->Rare();
    AnchorMap& map = block->anchorBefore ? rare.before : rare.after;
    const std::string key = block->anchor ? compiled.anchor : std::to_string(map.size());
    for (auto& [name, anchor] : map) {
      if (name == key) {
        anchor.text += text;
        return;
      }
    }
    map.push_back({key, AnchorText{block->optional != 0, text}});
    return;
  }
  m_currentNode->descText += text;
}

// An item's sides are worked out by its form, then written at one place:
// each kind of item shares the one copy of the writer. (The sides are
// locals of this one function, not a structure filled in by others, so
// that they can stay in registers.)
[[gnu::always_inline]] inline bool PageTranslator::ApplyItem(int kind, const CompiledBlock& compiled,
                                                               const CompiledItem& c, const Attribute* attribute,
                                                               const Attributes& attributes) {
  const TextItem* item = &c.text;
  const Form rightForm = c.rightForm;
  std::string_view left, right;
  bool hasRight = true;
  WCHAR separator = item->separator;
  if (AttributeSide(c)) {
    const std::string_view& name = attribute->first;
    const std::string_view& value = attribute->second;
    left = c.leftForm == Form::StarName ? name : value;
    switch (rightForm) {
      case Form::None: hasRight = false; break;
      case Form::Decode: right = DecodedSide(item->right); break;
      case Form::VStyle:
      case Form::HStyle:
        hasRight = false;
        if (HasStyleData()) {
          m_left = StyleDataString(rightForm == Form::VStyle);
          left = m_left;
          separator = 0;
        }
        break;
      case Form::Path:
        if (!ReadPath(std::string_view(c.right).substr(1), &m_right)) return false;
        right = m_right;
        break;
      case Form::StarName: right = name; break;
      case Form::Dollar: right = value; break;
      default: right = c.right; break;
    }
  } else {
    if (!SideView(item->left, c.leftRead, c.left, m_left, &left)) return false;
    switch (rightForm) {
      case Form::None: hasRight = false; break;
      case Form::StarName:
      case Form::Dollar:
        if (!attribute) return false;
        right = attribute->second;
        break;
      case Form::DownloadXml:
      case Form::DownloadVStyle: {
        const std::string_view* named = IncludeNamed(rightForm, left, attributes);
        if (!named) return false;
        right = *named;
        if (rightForm == Form::DownloadXml) left = "xmlsrc";
        break;
      }
      case Form::VStyle:
      case Form::HStyle: hasRight = false; break;  // asked for, not written (left open)
      case Form::Decode:
      case Form::Path:
      case Form::Literal:
        if (!SideView(item->right, rightForm, c.right, m_right, &right)) return false;
        break;
    }
  }
  WriteItem(kind, compiled, separator, c, left, hasRight ? &right : nullptr);
  return true;
}

const std::string_view* PageTranslator::IncludeNamed(SideForm form, std::string_view name, const Attributes& attributes) {
  const std::string_view* named = nullptr;
  for (const auto& a : attributes)
    if (!named && SameName(a.first, name)) named = &a.second;
  if (!named) return nullptr;
  ElementRare& rare = m_currentNode->Rare();
  rare.includeUrl = *named;
  rare.includeState = form == Form::DownloadXml ? 1 : 3;
  return named;
}

// (the loop that makes a plan runs again only for other names: its two
// calls share one copy of the item's code)
bool PageTranslator::ApplyItemWhilePlanning(int kind, const CompiledBlock& compiled, const CompiledItem& c,
                                            const Attribute* attribute, const Attributes& attributes) {
  return ApplyItem(kind, compiled, c, attribute, attributes);
}

namespace {

// Whether the plan was made for attributes of these names, in this order
// (namesKey: their key, none 0).
bool PlannedFor(const CompiledBlock::Plan& plan, const Attributes& attributes, NamesKey namesKey) {
  if (namesKey && namesKey == plan.namesKey) return true;
  if (plan.names.size() != attributes.size()) return false;
  for (size_t i = 0; i < attributes.size(); ++i) {
    const std::string_view name = attributes[i].first;
    const CompiledBlock::Plan::Name& known = plan.names[i];
    if (known.size != name.size() || known.head != NameHead(name)) return false;
    if (name.size() > 8 && std::memcmp(plan.tails.data() + known.tail, name.data() + 8, name.size() - 8) != 0)
      return false;
  }
  return true;
}

// The plan's steps as pieces (see TextPiece), as ApplyItem and WriteItem
// write their items for a desc or end block; the plan stays without pieces
// when a step reads anything else (an expression, a path, style data).
// The plan is kept for attributes of these names alone: a name written
// where its quoting does not hang on it is a text piece, joined with the
// texts beside it (attributes: the element's the plan is made for).
// A start block's items stay items until their element is written (paths
// read and add to them): there a run of steps becomes pieces of one item
// (plan.parts) where no path can name its items (nameable: whether a path
// of the table can name an item so called) and each is written whole
// whatever its value holds (an empty value without a separator is left
// out when the element is written); the other steps stay items.
template <class Nameable>
void PiecePlan(const CompiledBlock& compiled, CompiledBlock::Plan& plan, const Attributes& attributes, bool start,
               Nameable nameable) {
  using Piece = TextPiece;
  using Part = CompiledBlock::StartPart;
  plan.pieced = false;
  plan.pieces.clear();
  plan.parts.clear();
  const BlockRule* block = compiled.block;
  std::vector<Piece> pieces;
  std::vector<Part> parts;
  // (a part's texts are joined within it only)
  size_t partPieces = 0;
  auto text = [&](std::string_view t) {
    if (t.empty()) return;
    if (pieces.size() == partPieces || pieces.back().kind != Piece::kText) pieces.push_back({Piece::kText, 0, 0, {}});
    pieces.back().text += t;
  };
  auto character = [&](WCHAR c) {
    std::string bytes;
    AppendChar(bytes, c);
    text(bytes);
  };
  // A side of an item: the table's text, or the step's attribute's name or value.
  struct Side {
    enum { kNone, kText, kName, kValue } kind;
    std::string_view text;
  };
  for (std::uint32_t i = 0; i < plan.steps.size(); ++i) {
    const CompiledBlock::Step& step = plan.steps[i];
    const CompiledItem& c = (*plan.items)[step.item];
    const bool attributeLeft = AttributeSide(c);
    const bool attribute = step.attribute != CompiledBlock::kNoAttribute;
    Side left{Side::kText, c.left}, right{Side::kNone, {}};
    bool pieceable = true;
    if (attributeLeft) {
      pieceable = attribute;
      left.kind = c.leftForm == Form::StarName ? Side::kName : Side::kValue;
      switch (c.rightForm) {
        case Form::None: break;
        case Form::StarName: right.kind = Side::kName; break;
        case Form::Dollar: right.kind = Side::kValue; break;
        case Form::Literal: right = {Side::kText, c.right}; break;
        default: pieceable = false; break;
      }
    } else {
      pieceable = c.leftRead == Form::Literal;
      switch (c.rightForm) {
        case Form::None: break;
        case Form::StarName:
        case Form::Dollar:
          pieceable &= attribute;
          right.kind = Side::kValue;
          break;
        case Form::Literal: right = {Side::kText, c.right}; break;
        default: pieceable = false; break;
      }
    }
    const WCHAR separator = c.text.separator;
    if (!start) {
      if (!pieceable) return;
    } else {
      if (right.kind == Side::kText && right.text.empty() && !separator) right.kind = Side::kNone;
      const bool joins = pieceable && left.kind != Side::kValue &&
                         !nameable(left.kind == Side::kText ? left.text : attributes[step.attribute].first) &&
                         (separator || right.kind != Side::kValue);
      if (parts.empty() || parts.back().joined != joins) {
        if (!parts.empty()) parts.back().endStep = i;
        parts.push_back({joins, true, i, i, static_cast<std::uint32_t>(pieces.size()), 0, 0});
        partPieces = pieces.size();
      }
      if (!joins) continue;
    }
    // (single_auto quotes a name by its text: a name on the right then
    // stays a piece of its own, as an attribute's text)
    auto side = [&](const Side& s, char quote, bool nameFixed) {
      if (s.kind == Side::kText || (s.kind == Side::kName && nameFixed)) {
        std::string escaped;
        AppendWithQuoteEntity(escaped, s.kind == Side::kText ? s.text : attributes[step.attribute].first, quote);
        text(escaped);
      } else {
        pieces.push_back({s.kind == Side::kName ? Piece::kName : Piece::kValue, quote, step.attribute, {}});
      }
    };
    side(left, 0, true);
    if (right.kind == Side::kNone && !separator) continue;
    if (separator) character(separator);
    WCHAR quoteOpen = block->quoteOpen, quoteClose = block->quoteClose;
    if (quoteOpen == 1) {
      // single_auto: apostrophes unless the value is a braced list of
      // quoted items. A table text is looked at here; an attribute's text
      // that goes without holds an apostrophe, which the pieces refuse (the
      // steps write it), so the pieces quote it.
      const bool quoted = right.kind != Side::kNone && (right.kind != Side::kText || NeedsQuotesOf(right.text));
      quoteOpen = quoteClose = quoted ? u'\'' : 0;
    }
    if (quoteOpen) character(quoteOpen);
    if (right.kind != Side::kNone)
      side(right, quoteClose == u'"' || quoteClose == u'\'' ? static_cast<char>(quoteClose) : '\0',
           block->quoteOpen != 1);
    if (quoteClose) character(quoteClose);
    if (compiled.spaceText) text(*compiled.spaceText);
  }
  if (start) {
    if (!parts.empty()) parts.back().endStep = static_cast<std::uint32_t>(plan.steps.size());
    for (Part& part : parts) {
      part.endPiece = &part == &parts.back() ? static_cast<std::uint32_t>(pieces.size()) : (&part + 1)->firstPiece;
      for (std::uint32_t p = part.firstPiece; p < part.endPiece; ++p) part.piecesText += pieces[p].text.size();
      // (a run of one step of table texts alone is an item of the table's
      // text as it is)
      if (part.joined && part.endStep - part.firstStep == 1 && part.endPiece - part.firstPiece == 1 &&
          pieces[part.firstPiece].kind == Piece::kText)
        part.joined = false;
    }
    plan.parts = std::move(parts);
  }
  plan.piecesText = 0;
  for (const Piece& piece : pieces) plan.piecesText += piece.text.size();
  plan.pieces = std::move(pieces);
  plan.pieced = !start;
}

// Pieces put together at hand and appended at once, where the names and
// values (textOf) are short and hold no quote their pieces write as an
// entity; false (nothing written) otherwise: the items write them then.
template <size_t kRoom, class TextOf>
[[gnu::always_inline]] inline bool JoinPieces(std::string& out, std::span<const TextPiece> pieces, size_t piecesText,
                                              TextOf textOf) {
  if (piecesText > kRoom / 2) return false;
  char bytes[kRoom];
  size_t n = 0;
  for (const TextPiece& piece : pieces) {
    if (piece.kind == TextPiece::kText) {
      CopyShort(bytes + n, piece.text.data(), piece.text.size());
      n += piece.text.size();
      continue;
    }
    const std::string_view text = textOf(piece);
    // (room for it and every text piece, those written included)
    if (n + text.size() + piecesText > kRoom) return false;
    if (!CopyShortQuoted(bytes + n, text.data(), text.size(), piece.quote)) return false;
    n += text.size();
  }
  out.append(bytes, n);
  return true;
}

}  // namespace

void PageTranslator::ApplyBlock(CompiledBlock* compiled, const Attributes& attributes, int kind) {
  if (!compiled) return;
  const BlockRule* block = compiled->block;
  PageFolder* blockNode = compiled->node;
  const CompiledBlock::Joined& joined = JoinedItems(*compiled);
  const std::vector<CompiledItem>& items = kind == 0 ? joined.startItems : joined.textItems;
  CompiledBlock::Plan& plan = compiled->plan;
  if (compiled->planned && plan.kind == kind && plan.items == &items && PlannedFor(plan, attributes, m_namesKey)) {
    // The items take what they took of the last element's attributes.
    if (!plan.passes) return;
    m_blockText = kind == 0 ? nullptr : &BlockText(*compiled, kind);
    auto textOf = [&](const TextPiece& piece) {
      const Attribute& a = attributes[piece.attribute];
      return piece.kind == TextPiece::kName ? a.first : a.second;
    };
    // A desc or end block's plan is one part, joined into its text where
    // it was pieced. A start block's joined part is one item of the store's
    // text (as AddStartItem adds it), unless the text could be named by a
    // path. A part whose values do not fit the pieces adds its steps' items.
    // (a plan's pieces hold all the block's items: more room than those of
    // one attribute of a repeat block)
    const CompiledBlock::StartPart whole{plan.pieced, false, 0, static_cast<std::uint32_t>(plan.steps.size()), 0,
                                         static_cast<std::uint32_t>(plan.pieces.size()), plan.piecesText};
    const std::span<const CompiledBlock::StartPart> parts =
        kind == 0 ? std::span<const CompiledBlock::StartPart>(plan.parts) : std::span(&whole, 1);
    for (const CompiledBlock::StartPart& part : parts) {
      if (part.joined) {
        std::string& out = kind == 0 ? m_currentNode->store : *m_blockText;
        const size_t at = out.size();
        const std::span<const TextPiece> pieces(plan.pieces.data() + part.firstPiece, part.endPiece - part.firstPiece);
        if (JoinPieces<512>(out, pieces, part.piecesText, textOf)) {
          if (kind != 0) continue;
          if (!part.nameable || !PathNames(std::string_view(out).substr(at))) {
            ElementItem& e = m_currentNode->NewItem();
            e.quoteOpen = e.quoteClose = e.separator = 0;
            e.hasValue = false;
            e.space = nullptr;
            e.name = {nullptr, at, out.size() - at};
            e.value = {};
            continue;
          }
          out.resize(at);
        }
      }
      for (std::uint32_t i = part.firstStep; i < part.endStep; ++i) {
        const CompiledBlock::Step& step = plan.steps[i];
        const CompiledItem& c = items[step.item];
        const Attribute* attribute =
            step.attribute == CompiledBlock::kNoAttribute ? nullptr : &attributes[step.attribute];
        ApplyItem(kind, *compiled, c, attribute, attributes);
      }
    }
  } else {
    const bool record = compiled->planned;
    if (record) {
      plan.kind = -1;
      plan.namesKey = m_namesKey;
      plan.names.clear();
      plan.tails.clear();
      plan.steps.clear();
      for (const Attribute& a : attributes) {
        const std::string_view name = a.first;
        plan.names.push_back({NameHead(name), static_cast<std::uint32_t>(name.size()),
                              static_cast<std::uint32_t>(plan.tails.size())});
        if (name.size() > 8) plan.tails += name.substr(8);
      }
    }
    const bool passes = !(block->hasList && block->type) || AnyPasses(*compiled, blockNode, attributes);
    if (record) {
      plan.passes = passes;
      plan.kind = kind;
      plan.items = &items;
      plan.pieced = false;
    }
    if (!passes) return;
    m_blockText = kind == 0 ? nullptr : &BlockText(*compiled, kind);
    for (std::uint32_t i = 0; i < items.size(); ++i) {
      const CompiledItem& c = items[i];
      if (AttributeSide(c)) {
        const bool star = c.leftForm == Form::StarName;
        const std::string_view wanted = star ? std::string_view() : std::string_view(c.left).substr(1);
        for (std::uint32_t a = 0; a < attributes.size(); ++a) {
          const std::string_view name = attributes[a].first;
          if (!star && !SameName(name, wanted)) continue;
          if (!Passes(*compiled, blockNode, name)) continue;
          if (record) plan.steps.push_back({i, a});
          if (!ApplyItemWhilePlanning(kind, *compiled, c, &attributes[a], attributes)) continue;
          if (!(star && c.rightForm != Form::StarName)) break;  // one attribute taken
        }
        continue;
      }
      std::uint32_t found = CompiledBlock::kNoAttribute;
      const bool takes = c.rightForm == Form::StarName || c.rightForm == Form::Dollar;
      if (takes) {
        const std::string_view wanted = std::string_view(c.right).substr(1);
        for (std::uint32_t a = 0; a < attributes.size(); ++a) {
          if (SameName(attributes[a].first, wanted) && Passes(*compiled, blockNode, attributes[a].first)) {
            found = a;
            break;
          }
        }
      }
      // (an item whose right side names an attribute the element does not
      // have writes nothing: the plan leaves it out)
      if (record && !(takes && found == CompiledBlock::kNoAttribute)) plan.steps.push_back({i, found});
      ApplyItemWhilePlanning(kind, *compiled, c, found == CompiledBlock::kNoAttribute ? nullptr : &attributes[found],
                             attributes);
    }
    if (record) {
      PiecePlan(*compiled, plan, attributes, kind == 0, [&](std::string_view name) { return PathNames(name); });
      // (a joined text longer than any name a path names is never named)
      for (CompiledBlock::StartPart& part : plan.parts) part.nameable = part.piecesText <= LongestPathName();
    }
  }
  if (m_blockText == &m_workText) {
    if (!m_workText.empty()) PlaceDescText(*compiled, m_workText);
    m_workText.clear();
  }
}

// The pieces of a repeat block, where its items allow (see TextPiece),
// as ApplyRepeatBlock writes its items one by one.
void PageTranslator::CompileRepeat(CompiledBlock& c) {
  using Piece = TextPiece;
  const BlockRule* block = c.block;
  const WCHAR quoteOpen = block->quoteOpen, quoteClose = block->quoteClose;
  if (block->hasList || quoteOpen == 1 || quoteOpen >= 0x80 || quoteClose >= 0x80) return;
  const char quote = quoteClose == u'"' || quoteClose == u'\'' ? static_cast<char>(quoteClose) : 0;
  std::vector<Piece> pieces;
  auto text = [&](std::string_view t) {
    if (t.empty()) return;
    if (pieces.empty() || pieces.back().kind != Piece::kText) pieces.push_back({Piece::kText, 0, 0, {}});
    pieces.back().text += t;
  };
  auto side = [&](Form form, const std::string& literal, bool quoted) {
    if (form == Form::StarName || form == Form::Dollar) {
      pieces.push_back({form == Form::StarName ? Piece::kName : Piece::kValue, quoted ? quote : '\0', 0, {}});
      return;
    }
    if (!quoted) return text(literal);
    std::string escaped;
    AppendWithQuoteEntity(escaped, std::string_view(literal), quote);
    text(escaped);
  };
  for (const CompiledItem& i : c.items) {
    const bool attributeLeft = i.leftForm == Form::StarName || i.leftForm == Form::Dollar;
    if (!attributeLeft && i.leftRead != Form::Literal) return;
    if (i.rightForm != Form::None && i.rightForm != Form::StarName && i.rightForm != Form::Dollar &&
        i.rightForm != Form::Literal)
      return;
    const WCHAR separator = i.text.separator;
    if (separator >= 0x80) return;
    // (a missing right side gives the value beside an attribute's left side)
    const Form right = i.rightForm == Form::None && attributeLeft ? Form::Dollar : i.rightForm;
    const bool hasRight = right != Form::None;
    side(i.leftForm, i.left, false);
    if (!hasRight && !separator) continue;
    if (separator) text(std::string(1, static_cast<char>(separator)));
    if (quoteOpen) text(std::string(1, static_cast<char>(quoteOpen)));
    if (hasRight) side(right, i.right, true);
    if (quoteClose) text(std::string(1, static_cast<char>(quoteClose)));
    if (c.spaceText) text(*c.spaceText);
  }
  c.piecesText = 0;
  for (const Piece& piece : pieces) c.piecesText += piece.text.size();
  c.pieces = std::move(pieces);
  c.repeatPieces = true;
}

void PageTranslator::ApplyRepeatBlock(CompiledBlock* compiled, const Attributes& attributes) {
  if (!compiled) return;
  const BlockRule* block = compiled->block;
  PageFolder* blockNode = compiled->node;
  if (block->hasList && block->type && !AnyPasses(*compiled, blockNode, attributes)) return;
  std::string& out = BlockText(*compiled, 1);
  if (compiled->repeatPieces) {
    for (const Attribute& attribute : attributes) {
      auto textOf = [&](const TextPiece& piece) {
        return piece.kind == TextPiece::kName ? attribute.first : attribute.second;
      };
      if (JoinPieces<256>(out, compiled->pieces, compiled->piecesText, textOf)) continue;
      for (const TextPiece& piece : compiled->pieces) {
        if (piece.kind == TextPiece::kText)
          out += piece.text;
        else
          AppendWithQuoteEntity(out, textOf(piece), piece.quote);
      }
    }
    if (&out == &m_workText) {
      if (!m_workText.empty()) PlaceDescText(*compiled, m_workText);
      m_workText.clear();
    }
    return;
  }
  for (const auto& [name, value] : attributes) {
    for (const CompiledItem& c : compiled->items) {
      const TextItem* item = &c.text;
      const Form leftForm = c.leftForm, rightForm = c.rightForm;
      std::string_view left, right;
      bool hasRight = true;
      if (leftForm == Form::StarName || leftForm == Form::Dollar) {
        if (!Passes(*compiled, blockNode, name)) continue;
        left = leftForm == Form::StarName ? name : value;
      } else if (!SideView(item->left, c.leftRead, c.left, m_left, &left)) {
        continue;
      }
      switch (rightForm) {
        case Form::None: right = value; break;  // a missing right side gives the value
        case Form::StarName: right = name; break;
        case Form::Dollar: right = value; break;
        case Form::Decode:
        case Form::Path:
        case Form::Literal:
          if (!SideView(item->right, rightForm, c.right, m_right, &right)) continue;
          break;
        default: hasRight = false; break;
      }
      if (leftForm != Form::StarName && leftForm != Form::Dollar && rightForm == Form::None) hasRight = false;
      if (!hasRight && !item->separator) {
        out += left;
        continue;
      }
      PutItem(out, left, item->separator, block->quoteOpen, block->quoteClose, hasRight ? &right : nullptr,
              compiled->spaceText);
    }
  }
  if (&out == &m_workText) {
    if (!m_workText.empty()) PlaceDescText(*compiled, m_workText);
    m_workText.clear();
  }
}

void PageTranslator::ApplyStyleBlock(ElementRule* rule, CompiledBlock* compiled) {
  if (!compiled || !m_activeStyle) return;
  const BlockRule* block = compiled->block;
  PageFolder* blockNode = compiled->node;
  m_workText.clear();
  size_t count = m_activeStyle->Collect().size();
  // (entries that apply to enclosing elements alone are counted but not
  // collected: such an element writes nothing)
  if (count == 0) return;
  const CVStyleNodeHandler::CollectionKey collection = m_activeStyle->CollectedKey();
  CompiledBlock::StyleText& kept = compiled->styleText;
  const bool keep = compiled->fixedStyle && collection.kept;
  if (keep && kept.kept && kept.collection == collection && kept.document == m_documents) {
    if (!kept.text.empty()) PlaceDescText(*compiled, kept.text);
    return;
  }
  bool parts = false;  // whether an entry started a grid's part
  for (size_t i = 0; i < count; ++i) {
    const std::vector<VStyleCollected>& collected = m_activeStyle->Collect();
    if (i >= collected.size()) continue;
    if (collected[i].nameUtf8.starts_with("$C")) {
      parts = true;
      // A grid's part below selects again: the entry is copied first.
      const std::string name = collected[i].nameUtf8, value = collected[i].valueUtf8;
      // A part the style sheet names for a grid becomes an element of it.
      if (block->hasList &&
          !Passes(*compiled, blockNode, name.size() > 3 ? std::string_view(name).substr(3) : std::string_view()))
        continue;
      if (m_columnDepth == 0 &&
          !(rule && (SameName(Narrow(rule->name), "qvgrid") || SameName(Narrow(rule->name), "qvmgrid"))))
        continue;
      m_currentNode->Rare().hasColumns = m_columnDepth == 0;
      ++m_columnDepth;
      std::string aside = std::move(m_workText);
      m_workText.clear();
      m_activeStyle->SelectUtf8(value, nullptr, nullptr, nullptr);
      const bool started = StartElement(value, {}, true) == 0;
      m_activeStyle->Unselect();
      if (started) EndElement();
      --m_columnDepth;
      count = m_activeStyle->Collect().size();
      m_workText = std::move(aside);
      continue;
    }
    // (nothing below selects: the entry stays where it is)
    const std::string_view name = collected[i].nameUtf8, value = collected[i].valueUtf8;
    if (block->hasList && !Passes(*compiled, blockNode, name)) continue;
    for (const CompiledItem& c : compiled->items) {
      const TextItem* item = &c.text;
      const Form leftForm = c.leftForm, rightForm = c.rightForm;
      std::string_view left, right;
      bool hasRight = true;
      switch (rightForm) {
        case Form::None: hasRight = false; break;
        case Form::StarName: right = name; break;
        case Form::Dollar: right = value; break;
        case Form::Decode:
        case Form::Path:
        case Form::Literal:
          if (!SideView(item->right, rightForm, c.right, m_right, &right)) continue;
          break;
        default: hasRight = false; break;
      }
      const bool entrySide = leftForm == Form::StarName || leftForm == Form::Dollar;
      if (entrySide) {
        left = leftForm == Form::StarName ? name : value;
      } else if (!SideView(item->left, c.leftRead, c.left, m_left, &left)) {
        continue;
      }
      // (an entry's side without a right side is written bare, another side
      // without a right side or a separator too)
      if (!hasRight && (entrySide || !item->separator)) {
        m_workText += left;
        continue;
      }
      PutItem(m_workText, left, item->separator, block->quoteOpen, block->quoteClose, hasRight ? &right : nullptr,
              compiled->spaceText);
    }
  }
  if (keep && !parts) {
    kept.kept = true;
    kept.collection = collection;
    kept.document = m_documents;
    kept.text = m_workText;
  }
  if (!m_workText.empty()) PlaceDescText(*compiled, m_workText);
  m_workText.clear();
}

void PageTranslator::AddDescs(PageFolder* desc, std::vector<FoundRule::Desc>& descs) {
  CompiledBlock* compiled = Compiled(desc);
  if (!compiled) return;
  const BlockRule* block = compiled->block;
  // (a desc of no type writes nothing; its nested descs still do)
  if (block->type == BLOCK_ARRAY || block->type == BLOCK_REPEAT || block->type == BLOCK_STYLE)
    descs.push_back({compiled, block->type});
  for (RuleListCell* nested = block->descs; nested; nested = nested->next) AddDescs(nested->node, descs);
}

// ---- scripts ----

namespace {

template <class View>
bool IsInclude(View text) {
  constexpr char kInclude[] = "#include";
  if (text.size() != 8) return false;
  for (size_t i = 0; i < 8; ++i)
    if (text[i] != kInclude[i]) return false;
  return true;
}

template <class String>
String ScanIncludes(std::basic_string_view<typename String::value_type> text) {
  using Char = typename String::value_type;
  String scripts, out(text);
  enum Comment { kNoComment, kLine, kBlock };
  Char quote = 0;
  Comment comment = kNoComment;
  int slashes = 0;
  bool star = false;
  const size_t n = out.size();
  for (size_t i = 0; i < n; ++i) {
    const Char c = out[i];
    if (comment == kBlock) {
      if (c == '*' && !star) {
        star = true;
      } else if (c == '/' && star) {
        comment = kNoComment;
        slashes = 0;  // the flag stays set, as the walk has it
      } else {
        star = false;
      }
      continue;
    }
    if (quote) {
      if (c == quote && out[i - 1] != '\\') quote = 0;
      continue;
    }
    if (comment == kNoComment && c == '#' && IsInclude(std::basic_string_view<Char>(out).substr(i, 8))) {
      size_t j = i + 8;
      while (j < n && (out[j] == ' ' || out[j] == '\t')) ++j;
      if (j >= n) break;
      if (out[j] != '(') continue;
      ++j;
      while (j < n && (out[j] == ' ' || out[j] == '\t')) ++j;
      if (j >= n) break;
      if (out[j] != '\'' && out[j] != '"') continue;
      const Char q = out[j++];
      const size_t nameStart = j;
      while (j < n && !(out[j] == q && out[j - 1] != '\\')) ++j;
      if (j >= n) break;
      const String name = out.substr(nameStart, j - nameStart);
      const size_t close = out.find(')', j);
      if (close == String::npos) break;
      const size_t semicolon = out.find(';', close);
      if (semicolon == String::npos) break;
      if (!name.empty()) {
        out[i] = '_';
        for (const char* p = "<script language=JScript src=\""; *p; ++p) scripts += static_cast<Char>(*p);
        scripts += name;
        for (const char* p = "\"></script>"; *p; ++p) scripts += static_cast<Char>(*p);
      }
      i = semicolon;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
      slashes = 0;
      continue;
    }
    if (c == '/') {
      if (++slashes == 2 && comment == kNoComment) comment = kLine;
      continue;
    }
    if (c == '*' && slashes == 1 && comment == kNoComment) {
      comment = kBlock;
      star = false;
      slashes = 0;
      continue;
    }
    if ((c == '\r' || c == '\n') && comment == kLine) comment = kNoComment;
    slashes = 0;
  }
  return scripts + out;
}

}  // namespace

std::u16string ScanScriptIncludes(std::u16string_view text) { return ScanIncludes<std::u16string>(text); }
std::string ScanScriptIncludes(std::string_view text) { return ScanIncludes<std::string>(text); }

}  // namespace folio::dochost
