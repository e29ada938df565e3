#include "dochost/translate/page_translator.h"

#include "core/wtext.h"
#include "dochost/resource/resource_changer.h"
#include "dochost/translate/translate_engine.h"

namespace folio::dochost {

namespace {

std::string Narrow(LPCWSTR text) { return text ? core::Utf16ToUtf8(text) : std::string(); }

// Appends an attribute value inside a double-quoted attribute of a written tag.
void AppendAttributeText(std::string& out, std::string_view value) {
  size_t from = 0;
  for (size_t at = value.find_first_of("&\"<"); at != value.npos; at = value.find_first_of("&\"<", from)) {
    out.append(value.substr(from, at - from));
    out += value[at] == '&' ? "&amp;" : value[at] == '"' ? "&quot;" : "&lt;";
    from = at + 1;
  }
  out.append(value.substr(from));
}

}  // namespace

int ITranslateHost::OutputUtf8(std::string_view text) { return OutputText(core::Utf8ToUtf16(text)); }

PageTranslator::PageTranslator() = default;
PageTranslator::~PageTranslator() = default;

int PageTranslator::BindTable(const CPTree* table) {
  m_table = table;
  // A tree left open by an unfinished document is dropped with the rules it
  // was read by (its nodes name them).
  FreeNodes();
  m_currentNode = nullptr;
  m_treeText.clear();
  m_description = table ? table->ResolvePath(kDescriptionPath, nullptr) : nullptr;
  m_currentRule = m_description;
  m_decoded.clear();
  m_decodedSides.clear();
  m_foundRules.clear();
  for (FoundAtHand& h : m_foundAtHand) h = {};
  m_compiled.clear();
  m_pathNames.clear();
  m_pathNamesRead = false;
  m_splitParams.clear();
  m_propertyText = nullptr;
  if (!m_description) return 1;
  m_activeStyle = com::Make<CFolioActiveStyle>();  // none is no failure
  return 0;
}

// A host that takes output joined is handed it in larger pieces: the text
// of trees and the short pieces between them are written one after the
// other into the text kept for it, handed over at the end of every parse
// call (FlushOutput) or once there is some: the host may keep the string
// itself and hand back another's room, so the text is not copied there.
// Another host is handed each piece as it comes.
constexpr size_t kJoinedPiece = 1024, kJoinedText = 1 << 16;
// The room of a tree's text kept for the next tree.
constexpr size_t kKeptTreeText = 1 << 16;

inline std::string* PageTranslator::JoinedText() {
  if (m_joinOutput < 0) {
    ITranslateHost* host = m_engine ? m_engine->Host() : nullptr;
    if (!host) return nullptr;
    m_joinOutput = host->JoinsOutput() ? 1 : 0;
  }
  return m_joinOutput ? &m_pendingOutput : nullptr;
}

inline void PageTranslator::Output(std::string_view text) {
  if (text.size() < kJoinedPiece) {
    if (std::string* joined = JoinedText()) {
      joined->append(text);
      if (joined->size() >= kJoinedText) FlushOutput();
      return;
    }
  }
  OutputPiece(text);
}

void PageTranslator::OutputPiece(std::string_view text) {
  ITranslateHost* host = m_engine ? m_engine->Host() : nullptr;
  if (!host || text.empty()) return;
  FlushOutput();
  host->OutputUtf8(text);
}

void PageTranslator::FlushOutput() {
  m_joinOutput = -1;
  if (m_pendingOutput.empty()) return;
  ITranslateHost* host = m_engine ? m_engine->Host() : nullptr;
  if (host)
    host->TakeUtf8(m_pendingOutput);
  else
    m_pendingOutput.clear();
}

std::uint32_t PageTranslator::NameId(std::string_view name) {
  auto [at, added] = m_nameIds.try_emplace(std::string(name), static_cast<std::uint32_t>(m_nameIds.size() + 1));
  if (at->second < kNameIds) return at->second;
  m_nameIds.erase(at);  // (no room: the names known keep their numbers)
  return 0;
}

void PageTranslator::OnStartElement(std::string_view local, std::string_view prefix, const Attributes& attributes,
                                    const std::string_view& declarations, NamesKey namesKey) {
  if (m_activeStyle) {
    const std::string_view *id = nullptr, *cls = nullptr, *ref = nullptr;
    StylePicks* picks = namesKey ? &m_stylePicks[(namesKey * 0x9E3779B97F4A7C15ull) >> 59] : nullptr;
    static_assert(kStylePicks == 32, "the top five bits pick the place");
    if (picks && picks->key == namesKey) {
      if (picks->id >= 0) id = &attributes[static_cast<size_t>(picks->id)].second;
      if (picks->cls >= 0) cls = &attributes[static_cast<size_t>(picks->cls)].second;
      if (picks->ref >= 0) ref = &attributes[static_cast<size_t>(picks->ref)].second;
    } else {
      // (the first of each name, found in one pass; few names start as these
      // do, and a name's first letter in either case tells which it may be)
      const std::string_view styleAttr = m_styleAttrName;
      const unsigned styleFirst = styleAttr.empty() ? ~0u : static_cast<unsigned char>(styleAttr[0]) | 0x20u;
      for (const Attribute& a : attributes) {
        if (a.first.empty()) continue;
        const unsigned first = static_cast<unsigned char>(a.first[0]) | 0x20u;
        if (first == 'i') {
          if (!id && SameName(a.first, "id")) id = &a.second;
        } else if (first == 'r') {
          if (!ref && SameName(a.first, "ref")) ref = &a.second;
        }
        if (first == styleFirst && !cls && SameName(a.first, styleAttr)) cls = &a.second;
      }
      if (picks) {
        // (a keyed element has at most kKeyedNames attributes)
        auto place = [&](const std::string_view* value) -> std::int8_t {
          for (size_t i = 0; value && i < attributes.size(); ++i)
            if (&attributes[i].second == value) return static_cast<std::int8_t>(i);
          return -1;
        };
        *picks = {namesKey, place(id), place(cls), place(ref)};
      }
    }
    m_activeStyle->SelectUtf8(local, id, cls, ref);
  }
  if (SameName(local, "folio")) {
    if (!m_including) StartFolio(attributes);
    return;
  }
  m_namesKey = namesKey;
  if (OpenElement(local, attributes, false) == TRANSLATE_NO_RULE)
    PassThroughStart(local, prefix, attributes, declarations);
}

void PageTranslator::OnEndElement(std::string_view local, std::string_view prefix) {
  if (m_activeStyle) m_activeStyle->Unselect();
  if (SameName(local, "folio")) {
    if (!m_including) EndFolio();
    return;
  }
  const int r = CloseElement();
  if (r == 1 && m_engine) m_engine->Stop();
  if (r == TRANSLATE_NO_RULE) PassThroughEnd(local, prefix);
}

// (FoundBelow and FindRule in line in OpenElement, their one caller: an
// element's rule is almost always one found before, at hand)
[[gnu::always_inline]] inline PageTranslator::FoundAtHand& PageTranslator::FoundBelow(const PageFolder* rule) {
  FoundAtHand& h = AtHand(rule);
  if (h.rule == rule && h.found) return h;
  FoundBelowAnew(rule);
  return h;
}

[[gnu::always_inline]] inline const PageTranslator::FoundRule* PageTranslator::FindRule(
    std::string_view name, std::optional<FoundRule>& scratch) {
  FoundAtHand& h = FoundBelow(m_currentRule);
  const std::uint64_t head = NameHead(name);
  auto same = [&](const FoundRule& f) {
    return f.head == head && f.name.size() == name.size() &&
           (name.size() <= 8 || std::memcmp(f.name.data() + 8, name.data() + 8, name.size() - 8) == 0);
  };
  FoundRule* const first = h.first;
  const std::uint32_t count = h.count;
  if (h.last < count) {
    if (same(first[h.last])) return first + h.last;
    const std::uint32_t after = h.last + 1 < count ? h.last + 1 : 0;
    if (same(first[after])) {
      h.last = after;
      return first + after;
    }
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!same(first[i])) continue;
    h.last = i;
    return first + i;
  }
  std::vector<FoundRule>& known = *h.found;
  const FoundRule* f = FindNewRule(name, head, known, scratch);
  // (h may have been taken for another rule's list meanwhile: it stays
  // true to the list it holds)
  h.first = h.found->data();
  h.count = static_cast<std::uint32_t>(h.found->size());
  if (h.found == &known && h.count && f == &known.back()) h.last = h.count - 1;
  return f;
}

int PageTranslator::StartElement(std::string_view name, const Attributes& attributes, bool synthetic) {
  // (the names of these attributes have no key; the element being started
  // around it keeps its own)
  const NamesKey around = std::exchange(m_namesKey, 0);
  const int result = OpenElement(name, attributes, synthetic);
  m_namesKey = around;
  return result;
}

[[gnu::always_inline]] inline int PageTranslator::OpenElement(std::string_view name, const Attributes& attributes,
                                                              bool synthetic) {
  std::optional<FoundRule> scratch;
  const FoundRule* f = m_table ? FindRule(name, scratch) : nullptr;
  if (!f || !f->found) return TRANSLATE_NO_RULE;
  const ResolvedRule& found = f->rule;
  m_currentRule = found.node;

  ElementNode* raw = NewNode();
  raw->rule = found.node;
  if (ElementNode* parent = m_currentNode) {
    raw->parent = parent;
    (parent->lastChild ? parent->lastChild->next : parent->firstChild) = raw;
    parent->lastChild = raw;
  } else {
    m_rootNode = raw;
  }
  m_currentNode = raw;
  raw->lead = raw->tail = {m_treeText.size(), 0};
  if (scratch && f == &*scratch) {
    raw->ownName = f->ruleName;
    raw->name = raw->ownName;
  } else {
    raw->name = f->ruleName;
  }
  raw->isLast = f->isLast;
  raw->noText = f->noText;
  m_textRun = f->noText ? nullptr : &raw->lead;
  raw->synthetic = synthetic;

  if (found.start) {
    if (m_lapActive && f->lap && m_hasLap) {
      ElementRare& rare = raw->Rare();
      rare.lapPrefix = &m_lapPrefix;
      rare.lapSuffix = &m_lapSuffix;
    }
    if (const CompiledItem* literal = f->start ? JoinedItems(*f->start).startLiteral : nullptr) {
      // (as ApplyBlock writes the one literal item)
      const std::string_view text = literal->left;
      AddStartItem(*f->start, 0, *literal, text, nullptr);
    } else {
      ApplyBlock(f->start, attributes, 0);
    }
  }
  if (f->end) {
    if (const std::string* literal = JoinedItems(*f->end).textLiteral)
      raw->endLiteral = literal;
    else
      ApplyBlock(f->end, attributes, 2);
  }
  for (const FoundRule::Desc& desc : f->descs) {
    switch (desc.type) {
      case BLOCK_ARRAY: ApplyBlock(desc.block, attributes, 1); break;
      case BLOCK_REPEAT: ApplyRepeatBlock(desc.block, attributes); break;
      default:
        if (HasStyleData()) ApplyStyleBlock(found.rule, desc.block);  // (the list holds no other type)
        break;
    }
  }
  return 0;
}

std::vector<PageTranslator::FoundRule>& PageTranslator::FoundBelowAnew(const PageFolder* rule) {
  FoundAtHand& h = AtHand(rule);
  std::vector<FoundRule>& found = m_foundRules[rule];  // the map's lists stay where they are
  h = {rule, &found, found.data(), static_cast<std::uint32_t>(found.size())};
  return found;
}

const PageTranslator::FoundRule* PageTranslator::FindNewRule(std::string_view name, std::uint64_t head,
                                                             std::vector<FoundRule>& known,
                                                             std::optional<FoundRule>& scratch) {
  // A rule's own children are few; a document of ever new names is looked
  // up name by name past a short list.
  constexpr std::size_t kRemembered = 32;
  // The list keeps its room: the rules found stay where they are while
  // nested elements add to it.
  if (known.empty()) known.reserve(kRemembered);
  FoundRule& f = known.size() >= kRemembered ? scratch.emplace() : known.emplace_back();
  f.head = head;
  f.name = name;
  f.found = FindElementRule(*m_table, m_currentRule, core::Utf8ToUtf16(name).c_str(), &f.rule);
  if (f.found) {
    const ElementRule* rule = f.rule.rule;
    f.isLast = rule->isLast != 0;
    f.noText = rule->noText != 0;
    f.lap = rule->arfLap && rule->start && rule->end;
    f.ruleName = Narrow(f.rule.node->name);
    if (f.rule.start) f.start = Compiled(f.rule.start);
    if (f.rule.rule->end) f.end = Compiled(f.rule.rule->end);
    for (RuleListCell* desc = f.rule.rule->descs; desc; desc = desc->next) AddDescs(desc->node, f.descs);
  }
  return &f;
}

int PageTranslator::EndElement() { return CloseElement(); }

[[gnu::always_inline]] inline int PageTranslator::CloseElement() {
  if (!m_currentNode) return TRANSLATE_NO_RULE;
  ElementNode* node = m_currentNode;
  // An end tag pairs with the innermost open element (the parser pairs
  // tags): a pass-through one passes through.
  if (node->passOpen) {
    --node->passOpen;
    return TRANSLATE_NO_RULE;
  }
  int result = 0;
  ElementRare* rare = node->RareIf();
  const bool include = rare && !rare->includeUrl.empty();
  if (include && rare->includeState == 4) return 0;
  if (include && rare->includeState == 1) {
    rare->includeState = 4;
    std::string bytes;
    ITranslateHost* host = m_engine ? m_engine->Host() : nullptr;
    const std::u16string url = core::Utf8ToUtf16(rare->includeUrl);
    if (host && host->Include(url, bytes) > 0 && !bytes.empty()) {
      // The included document's elements become the element's children.
      TranslateEngine nested(this);
      nested.Start(m_table, nullptr, u"");
      const bool wasIncluding = m_including;
      m_including = true;
      const int failed = nested.Parse(bytes.data(), bytes.size(), true);
      m_including = wasIncluding;
      if (failed) {
        if (m_engine) m_engine->AppendError(u"Page : " + url + u"\r\n" + nested.ErrorText() + u"\r\n");
        result = 1;
      }
    }
    rare->includeUrl.clear();
    rare->includeState = 0;
  } else if (SameName(node->name, m_styleElement) && m_activeStyle) {
    // The sheet: the first run of text between its children that holds any.
    const TextRun* sheetText = node->lead.size ? &node->lead : nullptr;
    for (const ElementNode* child = node->firstChild; !sheetText && child; child = child->next)
      if (child->tail.size) sheetText = &child->tail;
    if (sheetText) {
      core::Bstr base(m_engine ? m_engine->Url() : u""), sheet(core::Utf8ToUtf16(TreeText(*sheetText)));
      m_activeStyle->ImportVStyleString(base, sheet);
    }
  }
  if (node->parent) {
    m_currentRule = node->parent->rule;
    m_currentNode = node->parent;
    // The parent's text goes on after the element.
    node->tail = {m_treeText.size(), 0};
    m_textRun = node->parent->noText ? nullptr : &node->tail;
  } else {
    m_currentRule = m_description;
    Flush();
  }
  return result;
}

void PageTranslator::Characters(std::string_view text) {
  if (!m_currentNode) {
    Output(text);
    return;
  }
  if (TextRun* run = m_textRun) {
    m_treeText.append(text);
    run->size += text.size();
  }
}

void PageTranslator::PassThroughStart(std::string_view name, std::string_view prefix, const Attributes& attributes,
                                      std::string_view declarations) {
  if (m_currentNode) {
    ++m_currentNode->passOpen;
    if (m_currentNode->Downloading()) return;
  }
  // (a tag is put together character by character where it can: a
  // character costs less so than a text of one)
  std::string& tag = m_tag;
  tag.clear();
  tag += '<';
  if (!prefix.empty()) {
    tag += prefix;
    tag += ':';
  }
  tag += name;
  for (const auto& [n, v] : attributes) {
    tag += ' ';
    tag += n;
    tag += '=';
    tag += '"';
    AppendAttributeText(tag, v);
    tag += '"';
  }
  if (!declarations.empty()) tag += declarations;
  tag += '>';
  Characters(tag);
}

void PageTranslator::PassThroughEnd(std::string_view name, std::string_view prefix) {
  if (m_currentNode && m_currentNode->Downloading()) return;
  std::string& tag = m_tag;
  tag.clear();
  tag += '<';
  tag += '/';
  if (!prefix.empty()) {
    tag += prefix;
    tag += ':';
  }
  tag += name;
  tag += '>';
  Characters(tag);
}

// ---- the folio root ----

void PageTranslator::StartFolio(const Attributes& attributes) {
  // The host reads the page's kind and the resource changer's state as text
  // reaches it: what came before the root reaches it first.
  FlushOutput();
  ++m_documents;  // (expressions read the root's attributes: what was worked out from them is not reused)
  m_prefixText.clear();
  auto define = [&](const char16_t* name) { return m_table ? TableText(*m_table, kDefinePath, name) : nullptr; };
  LPCWSTR lapPrefix = define(kArfLapPrefix), lapSuffix = define(kArfLapSuffix);
  m_hasLap = lapPrefix && lapSuffix;
  m_lapPrefix = Narrow(lapPrefix);
  m_lapSuffix = Narrow(lapSuffix);
  if (LPCWSTR prefix = define(kFolioPrefix)) m_prefixText += Narrow(prefix);
  if (std::string styleAttr = Narrow(define(kStyleAttrName)); styleAttr != m_styleAttrName) {
    m_styleAttrName = std::move(styleAttr);
    for (StylePicks& picks : m_stylePicks) picks = {};  // (picked by the name that was)
  }
  if (LPCWSTR element = define(kStyleElement)) m_styleElement = Narrow(element);

  ITranslateHost* host = m_engine ? m_engine->Host() : nullptr;
  ITranslateProject* project = host ? host->Project() : nullptr;
  CResourceChanger* changer = host ? host->ResourceChanger() : nullptr;
  m_rootAttributes.clear();
  m_decoded.clear();
  m_decodedSides.clear();
  for (const auto& [name, value] : attributes) {
    if (value.empty()) continue;
    if (SameName(name, "arfsrc")) {
      m_lapActive = true;
      m_prefixText.append("<script language=VBScript src=\"").append(value).append("\"></script>");
    } else if (SameName(name, "mgrfile") && project) {
      project->LoadManager(core::Utf8ToUtf16(value));
      if (changer) changer->Enable(true);
    }
    m_rootAttributes.emplace_back(core::Utf8ToUtf16(name), core::Utf8ToUtf16(value));
  }
  if (project && changer && !changer->Enabled() && project->ResourceCount() > 0) changer->Enable(true);

  m_unicodePage = false;
  LPCWSTR unicode = define(kUnicodePage);
  if (unicode && unicode[0] == u'@') {
    VARIANT result;
    if (Decode(unicode + 1, &result) && result.vt == VT_R8 && result.dblVal == 1) m_unicodePage = true;
    VariantClear(&result);
  }
  Output(m_prefixText);
}

void PageTranslator::EndFolio() {
  auto define = [&](const char16_t* name) { return m_table ? TableText(*m_table, kDefinePath, name) : nullptr; };
  if (LPCWSTR suffix = define(kFolioSuffix)) m_lastText += Narrow(suffix);
  Output(m_lastText);
  m_lastText.clear();
}

// ---- writing a finished tree ----

ElementNode* PageTranslator::AddNode() {
  m_nodes.push_back(std::make_unique<ElementNode>());
  return m_nodes[m_nodesUsed++].get();
}

void PageTranslator::FreeNodes() {
  m_nodesUsed = 0;
  m_rootNode = nullptr;
  m_textRun = nullptr;
  // A bounded number is kept; a tree larger than that frees the rest.
  constexpr size_t kKeptNodes = 4096;
  if (m_nodes.size() > kKeptNodes) m_nodes.resize(kKeptNodes);
}

void PageTranslator::Flush() {
  m_workText.clear();
  m_currentNode = m_rootNode;
  const std::string_view root = m_rootNode->name;
  const bool script = SameName(root, "script") || SameName(root, "module-scripts") || SameName(root, "events");
  if (std::string* joined = JoinedText()) {
    // Written straight after the text joined for the host.
    std::string& out = *joined;
    const size_t from = out.size();
    Serialize(out, m_rootNode);
    if (script && out.size() > from) {
      std::string scanned = ScanScriptIncludes(std::string_view(out).substr(from));
      out.resize(from);
      out += scanned;
    }
    if (out.size() >= kJoinedText) FlushOutput();
  } else {
    std::string text = std::move(m_pageText);
    text.clear();
    Serialize(text, m_rootNode);
    if (script && !text.empty()) text = ScanScriptIncludes(text);
    OutputPiece(text);
    m_pageText = std::move(text);
  }
  m_propertyText = nullptr;
  m_workText.clear();
  // (a bounded room is kept for the next tree's text)
  if (m_treeText.capacity() > kKeptTreeText) std::string().swap(m_treeText);
  m_treeText.clear();
  FreeNodes();
  m_currentNode = nullptr;
}

void PageTranslator::MergeParams(const std::string& text, std::string& out) {
  // (the property's PARAMs split first: it was written first)
  const std::vector<ParamText>* propertyParams =
      m_propertyText ? &SplitParams(*m_propertyText, m_propertySpare) : nullptr;
  std::vector<ParamText> spare;
  for (const ParamText& entry : SplitParams(text, spare)) {
    if (entry.name.empty()) continue;
    bool given = false;
    if (propertyParams)
      for (const ParamText& property : *propertyParams)
        if (SameName(property.name, entry.name)) given = true;
    if (!given) out += entry.text;
  }
  m_propertyText = nullptr;
}

// A document repeats the same few PARAM texts (a control's defaults, its
// properties): each different text is split once.
const std::vector<PageTranslator::ParamText>& PageTranslator::SplitParams(const std::string& text,
                                                                          std::vector<ParamText>& spare) {
  auto known = m_splitParams.find(text);
  if (known != m_splitParams.end()) return known->second;
  std::vector<ParamEntry> entries;
  SplitParamTags(core::Utf8ToUtf16(text), entries);
  spare.clear();
  for (const ParamEntry& entry : entries)
    spare.push_back({core::Utf16ToUtf8(entry.name), core::Utf16ToUtf8(entry.text)});
  constexpr size_t kRemembered = 256;
  if (m_splitParams.size() >= kRemembered) return spare;
  return m_splitParams.emplace(text, std::move(spare)).first->second;
}

void PageTranslator::Serialize(std::string& buffer, ElementNode* node) {
  std::string& out = node->isLast ? m_lastText : node->synthetic ? m_columnText : buffer;
  ElementRare* rare = node->RareIf();
  if (rare && rare->lapPrefix) out += *rare->lapPrefix;
  for (const ElementItem& item : node->Items()) {
    if ((item.hasValue && item.value.size) || item.separator) {
      const std::string_view value = node->Text(item.value);
      WriteItemText(out, node->Text(item.name), item.separator, item.quoteOpen, item.quoteClose,
                    item.hasValue ? &value : nullptr, item.space);
    } else {
      out += node->Text(item.name);
    }
  }
  // (a store grown past its bound is let go once its items are written, as
  // it was when a finished tree's nodes were cleared: the node waits in the
  // pool until it is taken again)
  if (node->store.capacity() > ElementNode::kKeptStore) std::string().swap(node->store);
  if (!node->descText.empty()) {
    if (SameName(node->name, "property")) m_propertyText = &node->descText;
    out += node->descText;
  }
  // (empty texts are passed by: an append is a call even for nothing)
  if (rare && !rare->contentText.empty()) out += rare->contentText;
  if (node->lead.size) out += TreeText(node->lead);
  if (!rare) {
    for (ElementNode* child = node->firstChild; child; child = child->next) {
      Serialize(out, child);
      if (child->tail.size) out += TreeText(child->tail);
    }
    if (node->endLiteral)
      out += *node->endLiteral;
    else if (!node->endText.empty())
      out += node->endText;
    return;
  }
  // (the same, with what few elements have: anchors about the children,
  // a grid's columns, the lap texts)
  for (ElementNode* child = node->firstChild; child; child = child->next) {
    auto take = [&](AnchorMap& map) {
      for (auto it = map.begin(); it != map.end(); ++it) {
        if (it->first == child->name) {
          out += it->second.text;
          map.erase(it);
          return;
        }
      }
    };
    if (!rare->before.empty()) take(rare->before);
    Serialize(out, child);
    if (!rare->after.empty()) take(rare->after);
    if (child->tail.size) out += TreeText(child->tail);
  }
  for (auto& [name, anchor] : rare->before)
    if (!anchor.optional) out += anchor.text;
  rare->before.clear();
  for (auto& [name, anchor] : rare->after)
    if (!anchor.optional) MergeParams(anchor.text, out);
  rare->after.clear();
  if (!node->synthetic && rare->hasColumns) {
    out += m_columnText;
    m_columnText.clear();
  }
  if (node->endLiteral)
    out += *node->endLiteral;
  else if (!node->endText.empty())
    out += node->endText;
  if (rare->lapSuffix) out += *rare->lapSuffix;
}

}  // namespace folio::dochost
