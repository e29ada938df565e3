#include "dochost/maptable/map_table_parser.h"

#include <cstring>

#include "core/codepage.h"
#include "core/taskmem.h"
#include "core/wtext.h"
#include "dochost/net/broker_address.h"

namespace folio::dochost {

namespace {

// The character classes of the language.
const TokenClassEntry kClasses[] = {
    {',', 1, 0}, {' ', 1, 0}, {'\t', 1, 0}, {'=', 2, '='},  {':', 2, ':'},  {'(', 3, 0}, {')', 4, 0},
    {'"', 5, 0}, {';', 6, 0}, {'#', 7, 0},  {'\n', 9, 0}, {'\r', 9, 0}, {'\0', 0, 0},
};

// What a keyword does.
enum class Act {
  Define,
  Description,
  DefineText,  // escape-decoded define value
  DefineRaw,   // define value stored as written
  UnicodePage,
  Variables,
  Variable,
  Element,
  Start,
  End,
  Desc,
  Use,
  ElementTarget,
  Jmp,
  NoText,
  IsLast,
  ArfLap,
  Type,
  SymValue,
  BlockTarget,
  Space,
  InvertList,
  List,
  Text,
  Before,
  After,
  Optional,
  ListItem,
  TextItem,
};

// The event forms a keyword answers.
constexpr int kGroup = 1;
constexpr int kPair = 2;
constexpr int kToken = 4;

std::u16string Wide(const char* bytes) { return core::ToWide(bytes ? bytes : "", CP_ACP); }

LPWSTR TaskCopy(const std::u16string& text) { return core::TaskMemString(text); }

bool SameWord(std::u16string_view a, const char* b) {
  return core::WcsIEqualAscii(a, core::Widen(b));
}

int HexDigit(WCHAR c) { return (c & 0x40) ? 9 + (c & 0x0F) : (c & 0x0F); }

constexpr char16_t kElementMessageUse[] = u"Using a USE Does Not Exist Path Node";
constexpr char16_t kElementMessageJmp[] = u"Using a JMP Does Not Exist Path Node ";
constexpr char16_t kTableCreate[] = u"Error... Table Create";
constexpr char16_t kNotNormal[] = u"Hash Data Type Is Not Normal.";
constexpr char16_t kNoSection[] = u"Not Exist Description Node.";
constexpr char16_t kNoParentPeriod[] = u"Not Exist Parent Node Of Description.";
constexpr char16_t kNoParent[] = u"Not Exist Parent Node Of Description";
constexpr char16_t kNoGroup[] = u"Not Exist Group.";
constexpr char16_t kUnknownType[] = u"Unknown Desc Type";
// The tokenizer could not record one more open group: the nesting is deeper
// than a table can be.
constexpr char16_t kTooDeep[] = u"Too Many Nested Groups.";

}  // namespace

void DecodeTableEscapes(std::u16string& text) {
  size_t out = 0;
  for (size_t i = 0; i < text.size();) {
    WCHAR c = text[i];
    if (c != u'#') {
      text[out++] = c;
      ++i;
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == u'#') {
      text[out++] = u'#';
      i += 2;
      continue;
    }
    if (i + 2 >= text.size()) break;  // fewer than two characters after it: the text ends
    text[out++] = static_cast<WCHAR>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
    i += 3;
  }
  text.resize(out);
}

struct CMapTableParser::Keyword {
  const char* name;  // "@": any name; "SUB": a name written ^name
  int forms;
  Act act;
  const KeywordTable* sub;
};

struct CMapTableParser::KeywordTable {
  const char* name;
  const Keyword* entries;
  size_t count;
  bool HasSub() const {
    for (size_t i = 0; i < count; ++i)
      if (!std::strcmp(entries[i].name, "SUB")) return true;
    return false;
  }
};

struct CMapTableParser::Frame {
  const KeywordTable* table;  // the table to return to
  std::u16string expectedClose;
  Act act;
  bool movesNode;
  const char16_t* noParentMessage;
};

namespace {

using Keyword = CMapTableParser::Keyword;
using KeywordTable = CMapTableParser::KeywordTable;

extern const KeywordTable kMain, kDefine, kVariable, kDescription, kElement, kStart, kEnd, kDesc, kList, kText;

const Keyword kMainEntries[] = {
    {"DEFINE", kGroup, Act::Define, &kDefine},
    {"DESCRIPTION", kGroup, Act::Description, &kDescription},
};
const Keyword kDefineEntries[] = {
    {"FOLIO_PREFIX", kPair, Act::DefineText, nullptr},  {"FOLIO_SUFFIX", kPair, Act::DefineText, nullptr},
    {"ARF_LAP_PREFIX", kPair, Act::DefineText, nullptr}, {"ARF_LAP_SUFFIX", kPair, Act::DefineText, nullptr},
    {"STYLE_ATTRNAME", kPair, Act::DefineRaw, nullptr},  {"STYLE_ELEMENT", kPair, Act::DefineRaw, nullptr},
    {"VARIABLE", kGroup, Act::Variables, &kVariable},    {"UNICODE_PAGE", kPair, Act::UnicodePage, nullptr},
    {"@", kGroup, Act::Element, &kElement},
};
const Keyword kVariableEntries[] = {{"@", kPair, Act::Variable, nullptr}};
const Keyword kDescriptionEntries[] = {{"@", kGroup, Act::Element, &kElement}};
const Keyword kElementEntries[] = {
    {"START", kGroup, Act::Start, &kStart},   {"DESC", kGroup, Act::Desc, &kDesc},
    {"END", kGroup, Act::End, &kEnd},         {"SUB", kGroup, Act::Element, &kElement},
    {"USE", kPair, Act::Use, nullptr},        {"TARGET", kPair, Act::ElementTarget, nullptr},
    {"JMP", kPair, Act::Jmp, nullptr},        {"NOTEXT", kToken, Act::NoText, nullptr},
    {"ISLAST", kToken, Act::IsLast, nullptr}, {"ARFLAP", kToken, Act::ArfLap, nullptr},
};
#define FOLIO_BLOCK_ENTRIES                                                                           \
  {"TYPE", kPair, Act::Type, nullptr}, {"SYMVALUE", kPair, Act::SymValue, nullptr},                   \
      {"TARGET", kPair, Act::BlockTarget, nullptr}, {"SPACE", kPair, Act::Space, nullptr},            \
      {"INVERTLIST", kToken, Act::InvertList, nullptr}, {"LIST", kGroup, Act::List, &kList},          \
      {"TEXT", kGroup, Act::Text, &kText}
const Keyword kBlockEntries[] = {FOLIO_BLOCK_ENTRIES};
const Keyword kDescEntries[] = {
    FOLIO_BLOCK_ENTRIES,
    {"BEFORE", kPair, Act::Before, nullptr},
    {"AFTER", kPair, Act::After, nullptr},
    {"OPTIONAL", kToken, Act::Optional, nullptr},
    {"DESC", kGroup, Act::Desc, &kDesc},
};
#undef FOLIO_BLOCK_ENTRIES
const Keyword kListEntries[] = {{"@", kPair | kToken, Act::ListItem, nullptr}};
const Keyword kTextEntries[] = {{"@", kPair | kToken, Act::TextItem, nullptr}};

template <size_t N>
constexpr KeywordTable Table(const char* name, const Keyword (&entries)[N]) {
  return KeywordTable{name, entries, N};
}

const KeywordTable kMain = Table("MAIN", kMainEntries);
const KeywordTable kDefine = Table("DEFINE", kDefineEntries);
const KeywordTable kVariable = Table("VARIABLE", kVariableEntries);
const KeywordTable kDescription = Table("DESCRIPTION", kDescriptionEntries);
const KeywordTable kElement = Table("ELEMENT", kElementEntries);
const KeywordTable kStart = Table("START", kBlockEntries);
const KeywordTable kEnd = Table("END", kBlockEntries);
const KeywordTable kDesc = Table("DESC", kDescEntries);
const KeywordTable kList = Table("LIST", kListEntries);
const KeywordTable kText = Table("TEXT", kTextEntries);

// The entry a name takes in a table, in order: a name written ^name is SUB
// where the table has one, and otherwise only a wildcard takes it. Null when
// the entry found does not answer this form.
const Keyword* Lookup(const KeywordTable* table, std::u16string_view name, int form) {
  const bool caret = !name.empty() && name[0] == u'^';
  const bool hasSub = table->HasSub();
  for (size_t i = 0; i < table->count; ++i) {
    const Keyword& k = table->entries[i];
    bool match;
    if (caret)
      match = hasSub ? !std::strcmp(k.name, "SUB") : !std::strcmp(k.name, "@");
    else
      match = !std::strcmp(k.name, "@") || (std::strcmp(k.name, "SUB") && SameWord(name, k.name));
    if (match) return (k.forms & form) ? &k : nullptr;
  }
  return nullptr;
}

std::u16string WithoutCaret(const std::u16string& name) {
  return !name.empty() && name[0] == u'^' ? name.substr(1) : name;
}

void AppendCell(RuleListCell** list, PageFolder* node) {
  auto* cell = static_cast<RuleListCell*>(CoTaskMemAlloc(sizeof(RuleListCell)));
  if (!cell) return;
  cell->next = nullptr;
  cell->node = node;
  while (*list) list = &(*list)->next;
  *list = cell;
}

void Replace(LPWSTR* slot, LPWSTR text) {
  CoTaskMemFree(*slot);
  *slot = text;
}

}  // namespace

CMapTableParser::CMapTableParser() = default;
CMapTableParser::~CMapTableParser() = default;

int CMapTableParser::CreateTableTree(PageTreeHolder& holder) {
  if (holder.tree) return PT_FOLDER_EXISTS;
  auto tree = std::make_unique<CPTree>();
  tree->SetReleaseCallback(ReleaseMapTableData);
  PageFolder *root = nullptr, *folios = nullptr, *section = nullptr;
  int r = tree->CreateFolder(nullptr, &root, u"ROOT", 10);
  if (r == PT_OK) r = tree->CreateFolder(root, &folios, u"FOLIOS", 10);
  for (const char16_t* name : {u"DEFINE", u"DESCRIPTION", u"_VARIABLE"})
    if (r == PT_OK) r = tree->CreateFolder(folios, &section, name, 10);
  if (r != PT_OK) return r;
  holder.tree = tree.release();
  holder.root = root;
  return PT_OK;
}

void CMapTableParser::ReleaseTableTree(PageTreeHolder& holder) { holder.Reset(); }

int CMapTableParser::Begin(CPTree* tree) {
  if (!tree) return MAPTABLE_NO_TREE;
  m_tokenizer = DelimiterTokenizer::Create(kClasses, Callback, this);
  if (!m_tokenizer) return MAPTABLE_NO_TOKENIZER;
  m_tree = tree;
  m_table = &kMain;
  m_node = tree->ResolvePath(kFoliosPath, nullptr);
  m_frames.clear();
  m_frames.reserve(kTokenizerDepth);
  m_hasPendingGroup = false;
  m_message.clear();
  m_line = m_column = 0;
  return 0;
}

bool CMapTableParser::Feed(const void* bytes, size_t length) {
  if (!m_tokenizer) return true;
  const int r = m_tokenizer->Feed(bytes, length, true);
  m_diagnostics = m_tokenizer->Diagnostics();
  if (r == TK_NEXT) return false;
  m_line = m_tokenizer->Line();
  m_column = m_tokenizer->Column();
  if (r == 0 && m_message.empty()) m_message = u"grow buffer error";
  return true;
}

void CMapTableParser::End() {
  m_tokenizer.reset();
  m_frames.clear();
}

int CMapTableParser::Callback(DelimiterTokenizer* tokenizer, BYTE, int event, int detail, const char* text,
                              const char* text2, void* userData) {
  auto* self = static_cast<CMapTableParser*>(userData);
  if (event == TK_ERROR) {
    if (tokenizer->AbortCode() == TK_TOO_DEEP) self->m_message = kTooDeep;
    return TK_NEXT;
  }
  if (event == TK_PAIR && detail == 0) {
    const int binder = tokenizer->PairToken();
    return self->OnPair(Wide(text), Wide(text2), static_cast<WCHAR>(binder == ':' ? u':' : u'='));
  }
  return self->OnEvent(event, detail, text, text2);
}

int CMapTableParser::Fail(std::u16string message) {
  m_message = std::move(message);
  return TK_ABORT;
}

int CMapTableParser::OnEvent(int event, int detail, const char* text, const char* text2) {
  switch (event) {
    case TK_TOKEN: return OnToken(Wide(text));
    case TK_PAIR:  // a name followed by a group opener: the group's name
      m_pendingGroup = Wide(text);
      m_hasPendingGroup = true;
      return TK_NEXT;
    case TK_GROUP_OPEN: {
      if (!m_hasPendingGroup) return TK_NEXT;  // an anonymous group only groups
      m_hasPendingGroup = false;
      return OpenGroup(m_pendingGroup);
    }
    case TK_GROUP_CLOSE: {
      int r = OnToken(Wide(text));  // a last item before the closer
      if (r != TK_NEXT || detail != 2) return r;
      return CloseGroup(Wide(text2));
    }
    default: return TK_NEXT;
  }
}

int CMapTableParser::OnToken(const std::u16string& text) {
  if (text.empty()) return TK_NEXT;
  const Keyword* k = Lookup(m_table, text, kToken);
  if (!k) return TK_NEXT;  // a word the context does not know is ignored
  ElementRule* element = ElementOf(*m_tree, m_node);
  BlockRule* block = BlockOf(*m_tree, m_node);
  switch (k->act) {
    case Act::NoText:
      if (element) element->noText = 1;
      break;
    case Act::IsLast:
      if (element) element->isLast = 1;
      break;
    case Act::ArfLap:
      if (element) element->arfLap = 1;
      break;
    case Act::InvertList:
      if (block) block->invertList = 1;
      break;
    case Act::Optional:
      if (block) block->optional = 1;
      break;
    case Act::ListItem: m_tree->Insert(m_node, text.c_str(), nullptr, 0, MAP_LIST_ENTRY); break;
    case Act::TextItem: AddTextItem(0, text, nullptr); break;
    default: break;
  }
  return TK_NEXT;
}

bool CMapTableParser::InsertText(PageFolder* folder, const std::u16string& name, const std::u16string& value) {
  if (!folder) return false;
  // A name that is there already keeps its first value.
  m_tree->Insert(folder, name.c_str(), value.c_str(), static_cast<int>((value.size() + 1) * sizeof(WCHAR)), MAP_TEXT);
  return true;
}

void CMapTableParser::AddTextItem(WCHAR separator, std::u16string left, const std::u16string* right) {
  BlockRule* block = BlockOf(*m_tree, m_node);
  if (!block) return;
  // A side names the broker, is a reference ($name, &...) or is decoded.
  auto prepare = [](std::u16string side) {
    if (core::WcsIEqualAscii(side, u"@/QUILLON_HOST")) return BrokerUrl();
    if (!side.empty() && side[0] != u'$' && side[0] != u'&') DecodeTableEscapes(side);
    return side;
  };
  auto* item = static_cast<TextItem*>(CoTaskMemAlloc(sizeof(TextItem)));
  if (!item) return;
  item->next = nullptr;
  item->separator = separator;
  item->left = TaskCopy(prepare(std::move(left)));
  item->right = right ? TaskCopy(prepare(*right)) : nullptr;
  TextItem** at = &block->texts;
  while (*at) at = &(*at)->next;
  *at = item;
}

int CMapTableParser::OnPair(const std::u16string& name, const std::u16string& value, WCHAR binder) {
  const Keyword* k = Lookup(m_table, name, kPair);
  if (!k) return TK_NEXT;
  ElementRule* element = ElementOf(*m_tree, m_node);
  BlockRule* block = BlockOf(*m_tree, m_node);
  switch (k->act) {
    case Act::DefineText: {
      std::u16string decoded = value;
      DecodeTableEscapes(decoded);
      InsertText(m_node, core::Widen(k->name), decoded);
      break;
    }
    case Act::DefineRaw: InsertText(m_node, core::Widen(k->name), value); break;
    case Act::UnicodePage: InsertText(m_node, kUnicodePage, value); break;
    case Act::Variable: InsertText(m_tree->ResolvePath(kVariablePath, nullptr), name, value); break;
    case Act::Use: return LinkRule(value, false);
    case Act::Jmp: return LinkRule(value, true);
    case Act::ElementTarget:
      if (element) Replace(&element->target, TaskCopy(value));
      break;
    case Act::Type:
      if (!block) break;
      if (SameWord(value, "array"))
        block->type = BLOCK_ARRAY;
      else if (SameWord(value, "repeat"))
        block->type = BLOCK_REPEAT;
      else if (SameWord(value, "style"))
        block->type = BLOCK_STYLE;
      else
        return Fail(kUnknownType);
      break;
    case Act::SymValue: {
      if (!block) break;
      static const struct {
        const char* name;
        WCHAR open, close;
      } kQuotes[] = {{"single", u'\'', u'\''}, {"double", u'"', u'"'}, {"small", u'(', u')'}, {"middle", u'{', u'}'},
                     {"big", u'[', u']'},      {"gtlt", u'<', u'>'},   {"single_auto", 1, 1}};
      block->quoteOpen = block->quoteClose = 0;
      for (const auto& q : kQuotes) {
        if (SameWord(value, q.name)) {
          block->quoteOpen = q.open;
          block->quoteClose = q.close;
        }
      }
      break;
    }
    case Act::Space:
      if (block) {
        std::u16string decoded = value;
        DecodeTableEscapes(decoded);
        Replace(&block->space, TaskCopy(decoded));
      }
      break;
    case Act::BlockTarget:
      if (block) Replace(&block->target, TaskCopy(value));
      break;
    case Act::Before:
    case Act::After:
      if (block) {
        block->hasAnchor = 1;
        block->anchorBefore = k->act == Act::Before ? 1 : 0;
        Replace(&block->anchor, value.empty() ? nullptr : TaskCopy(value));
      }
      break;
    case Act::ListItem: m_tree->Insert(m_node, name.c_str(), nullptr, 0, MAP_LIST_ENTRY); break;
    case Act::TextItem: AddTextItem(binder, name, &value); break;
    default: break;
  }
  return TK_NEXT;
}

int CMapTableParser::LinkRule(const std::u16string& path, bool jump) {
  const char16_t* message = jump ? kElementMessageJmp : kElementMessageUse;
  const std::u16string full = std::u16string(kFoliosPath) + path;
  if (full.size() > kMaxRulePath) return Fail(message);
  PageFolder* found = m_tree->ResolvePath(full.c_str(), nullptr);
  if (!found) return Fail(message);
  ElementRule* element = ElementOf(*m_tree, m_node);
  if (!element) return Fail(kNotNormal);
  if (jump) {
    element->jumpRule = found;
    return TK_NEXT;
  }
  PageFolder* link = nullptr;
  if (m_tree->CreateFolder(m_node, &link, found->name, 10) != PT_OK) return Fail(kTableCreate);
  ElementRule rule{};
  rule.name = u"";
  rule.useRule = found;
  m_tree->SetFolderData(link, &rule, sizeof rule, MAP_ELEMENT);
  return TK_NEXT;
}

int CMapTableParser::OpenBlock(const Keyword& keyword, const std::u16string& written) {
  ElementRule* element = ElementOf(*m_tree, m_node);
  BlockRule* parentBlock = BlockOf(*m_tree, m_node);
  if (!element && !parentBlock) return Fail(kNotNormal);
  std::u16string name = written;
  if (keyword.act == Act::Desc) {
    int& count = element ? element->descCount : parentBlock->descCount;
    name += core::FormatInt(count);
    ++count;
  }
  PageFolder* node = nullptr;
  if (m_tree->CreateFolder(m_node, &node, name.c_str(), 10) != PT_OK) return Fail(kTableCreate);
  BlockRule block{};
  m_tree->SetFolderData(node, &block, sizeof block, MAP_BLOCK);
  if (keyword.act == Act::Desc)
    AppendCell(element ? &element->descs : &parentBlock->descs, node);
  else if (element)
    (keyword.act == Act::Start ? element->start : element->end) = node;
  m_node = node;
  return TK_NEXT;
}

int CMapTableParser::OpenGroup(const std::u16string& name) {
  const Keyword* k = Lookup(m_table, name, kGroup);
  if (!k) return TK_NEXT;  // read with the current table; its close will not match
  Frame frame{m_table, core::Widen(k->sub->name), k->act, false, kNoParent};
  switch (k->act) {
    case Act::Define:
    case Act::Description: {
      PageFolder* section = m_tree->ResolvePath(k->act == Act::Define ? kDefinePath : kDescriptionPath, nullptr);
      if (!section) return Fail(kNoSection);
      m_node = section;
      frame.movesNode = true;
      frame.noParentMessage = k->act == Act::Define ? kNoParentPeriod : kNoParent;
      break;
    }
    case Act::Element: {
      const std::u16string element = WithoutCaret(name);
      PageFolder* node = nullptr;
      if (!m_node || m_tree->CreateFolder(m_node, &node, element.c_str(), 10) != PT_OK) return Fail(kTableCreate);
      ElementRule rule{};
      rule.name = node->name;
      m_tree->SetFolderData(node, &rule, sizeof rule, MAP_ELEMENT);
      m_node = node;
      frame.expectedClose = element;  // an element closes under its own name
      frame.movesNode = true;
      break;
    }
    case Act::Start:
    case Act::End:
    case Act::Desc: {
      int r = OpenBlock(*k, name);
      if (r != TK_NEXT) return r;
      frame.movesNode = true;
      frame.noParentMessage = kNoParentPeriod;
      break;
    }
    default: break;  // VARIABLE, LIST, TEXT: the node stays
  }
  m_frames.push_back(std::move(frame));
  m_table = k->sub;
  return TK_NEXT;
}

int CMapTableParser::CloseGroup(const std::u16string& name) {
  if (m_frames.empty()) return Fail(kNoGroup);
  Frame& frame = m_frames.back();
  if (!core::WcsIEqualAscii(WithoutCaret(name), frame.expectedClose))
    return Fail(u"UnMatch Group Brace. (" + frame.expectedClose + u":" + name + u")");
  if (frame.act == Act::List) {
    if (BlockRule* block = BlockOf(*m_tree, m_node)) block->hasList = 1;
  }
  if (frame.movesNode) {
    if (!m_node || !m_node->parent) return Fail(frame.noParentMessage);
    m_node = m_node->parent;
  }
  m_table = frame.table;
  m_frames.pop_back();
  return TK_NEXT;
}

}  // namespace folio::dochost
