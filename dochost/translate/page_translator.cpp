#include "dochost/translate/page_translator.h"

#include "core/wtext.h"
#include "dochost/resource/resource_changer.h"
#include "dochost/translate/translate_engine.h"

namespace folio::dochost {

namespace {

// Most names compared differ in length: that is seen before the call.
bool Same(std::u16string_view a, std::u16string_view b) { return a.size() == b.size() && core::WcsIEqualAscii(a, b); }

// Appends an attribute value inside a double-quoted attribute of a written tag.
void AppendAttributeText(std::u16string& out, std::u16string_view value) {
  size_t from = 0;
  for (size_t at = value.find_first_of(u"&\"<"); at != value.npos; at = value.find_first_of(u"&\"<", from)) {
    out.append(value.substr(from, at - from));
    out += value[at] == u'&' ? u"&amp;" : value[at] == u'"' ? u"&quot;" : u"&lt;";
    from = at + 1;
  }
  out.append(value.substr(from));
}

LPCWSTR AttributeValue(const Attributes& attributes, std::u16string_view name) {
  if (name.empty()) return nullptr;
  for (const auto& [n, v] : attributes)
    if (Same(n, name)) return v.c_str();
  return nullptr;
}

}  // namespace

PageTranslator::PageTranslator() = default;
PageTranslator::~PageTranslator() = default;

int PageTranslator::BindTable(const CPTree* table) {
  m_table = table;
  m_ruleStack.clear();
  m_description = table ? table->ResolvePath(kDescriptionPath, nullptr) : nullptr;
  m_currentRule = m_description;
  m_decoded.clear();
  m_decodedSides.clear();
  m_foundRules.clear();
  m_listed.clear();
  m_compiled.clear();
  m_splitParams.clear();
  m_propertyParams = nullptr;
  if (!m_description) return 1;
  m_activeStyle = com::Make<CFolioActiveStyle>();  // none is no failure
  return 0;
}

void PageTranslator::Output(const std::u16string& text) {
  if (m_engine && m_engine->Host() && !text.empty()) m_engine->Host()->OutputText(text);
}

void PageTranslator::OnStartElement(const std::u16string& local, const std::u16string& prefix,
                                    const Attributes& attributes, const std::u16string& declarations) {
  if (m_activeStyle) {
    const std::u16string_view classAttribute = m_styleAttrName ? std::u16string_view(m_styleAttrName) : u"";
    LPCWSTR ref = AttributeValue(attributes, u"ref");
    LPCWSTR id = AttributeValue(attributes, u"id");
    LPCWSTR cls = AttributeValue(attributes, classAttribute);
    m_activeStyle->Select(local, id ? id : u"", cls ? cls : u"", ref ? ref : u"");
  }
  if (Same(local, u"folio")) {
    if (!m_including) StartFolio(attributes);
    return;
  }
  if (StartElement(local, attributes, false) == TRANSLATE_NO_RULE)
    PassThroughStart(local, prefix, attributes, declarations);
}

void PageTranslator::OnEndElement(const std::u16string& local, const std::u16string& prefix) {
  if (m_activeStyle) m_activeStyle->UnselectVStyle();
  if (Same(local, u"folio")) {
    if (!m_including) EndFolio();
    return;
  }
  const int r = EndElement(local);
  if (r == 1 && m_engine) m_engine->Stop();
  if (r == TRANSLATE_NO_RULE) PassThroughEnd(local, prefix);
}

int PageTranslator::StartElement(const std::u16string& name, const Attributes& attributes, bool synthetic) {
  ResolvedRule found;
  if (!m_table || !FindRule(name, &found)) return TRANSLATE_NO_RULE;
  ElementRule* rule = found.rule;
  m_ruleStack.push_back(found.node);
  m_currentRule = found.node;

  std::unique_ptr<ElementNode> node = NewNode();
  ElementNode* raw = node.get();
  if (m_currentNode) {
    raw->parent = m_currentNode;
    m_currentNode->children.push_back(std::move(node));
  } else {
    m_rootNode = std::move(node);
  }
  m_currentNode = raw;
  m_openKnown.push_back(true);
  if (found.jumped && found.firstName && *found.firstName) raw->jumpName = found.firstName;
  raw->name = found.node->name;
  raw->ruleTarget = rule->target;
  raw->isLast = rule->isLast != 0;
  raw->noText = rule->noText != 0;
  raw->synthetic = synthetic;

  if (found.start) {
    if (m_lapActive && rule->arfLap && rule->start && rule->end && m_lapPrefix && m_lapSuffix) {
      raw->lapPrefix = m_lapPrefix;
      raw->lapSuffix = m_lapSuffix;
    }
    ApplyBlock(found.start, attributes, 0);
  }
  if (rule->end) ApplyBlock(rule->end, attributes, 2);
  for (RuleListCell* desc = rule->descs; desc; desc = desc->next) ApplyDesc(rule, desc->node, attributes);
  return 0;
}

bool PageTranslator::FindRule(const std::u16string& name, ResolvedRule* found) {
  std::vector<FoundRule>& known = m_foundRules[m_currentRule];
  for (const FoundRule& f : known) {
    if (f.name == name) {
      if (f.found) *found = f.rule;
      return f.found;
    }
  }
  // A rule's own children are few; a document of ever new names is looked
  // up name by name past a short list.
  constexpr std::size_t kRemembered = 32;
  if (known.size() >= kRemembered) return FindElementRule(*m_table, m_currentRule, name.c_str(), found);
  FoundRule f;
  f.name = name;
  f.found = FindElementRule(*m_table, m_currentRule, name.c_str(), &f.rule);
  if (f.found) *found = f.rule;
  known.push_back(std::move(f));
  return known.back().found;
}

int PageTranslator::EndElement(const std::u16string& name) {
  if (!m_currentNode) return TRANSLATE_NO_RULE;
  // An end tag pairs with the innermost open element: a pass-through one
  // passes through.
  if (!m_openKnown.empty() && !m_openKnown.back()) {
    m_openKnown.pop_back();
    return TRANSLATE_NO_RULE;
  }
  ElementNode* node = m_currentNode;
  const std::u16string& own = node->jumpName.empty() ? node->name : node->jumpName;
  (void)name;
  (void)own;  // the parser pairs tags: the name is the open element's
  int result = 0;
  if (!node->includeUrl.empty() && node->includeState == 4) return 0;
  if (!node->includeUrl.empty() && node->includeState == 1) {
    node->includeState = 4;
    std::string bytes;
    ITranslateHost* host = m_engine ? m_engine->Host() : nullptr;
    if (host && host->Include(node->includeUrl, bytes) > 0 && !bytes.empty()) {
      // The included document's elements become the element's children.
      TranslateEngine nested(this);
      nested.Start(m_table, nullptr, u"");
      const bool wasIncluding = m_including;
      m_including = true;
      const int failed = nested.Parse(bytes.data(), bytes.size(), true);
      m_including = wasIncluding;
      if (failed) {
        if (m_engine)
          m_engine->AppendError(u"Page : " + node->includeUrl + u"\r\n" + nested.ErrorText() + u"\r\n");
        result = 1;
      }
    }
    node->includeUrl.clear();
    node->includeState = 0;
  } else if (Same(node->name, m_styleElement) && m_activeStyle) {
    for (const auto& child : node->children) {
      if (child->isText && !child->contentText.empty()) {
        core::Bstr base(m_engine ? m_engine->Url() : u""), sheet(child->contentText);
        m_activeStyle->ImportVStyleString(base, sheet);
        break;
      }
    }
  }
  if (m_ruleStack.empty()) return 1;
  m_ruleStack.pop_back();
  m_currentRule = m_ruleStack.empty() ? m_description : m_ruleStack.back();
  if (!m_openKnown.empty()) m_openKnown.pop_back();
  if (node->parent) {
    m_currentNode = node->parent;
  } else {
    Flush();
  }
  return result;
}

void PageTranslator::Characters(std::u16string_view text) {
  if (!m_currentNode) {
    Output(std::u16string(text));
    return;
  }
  if (m_currentNode->noText) return;
  ElementNode* last = m_currentNode->children.empty() ? nullptr : m_currentNode->children.back().get();
  if (!last || !last->isText) {
    std::unique_ptr<ElementNode> node = NewNode();
    node->isText = true;
    node->parent = m_currentNode;
    last = node.get();
    m_currentNode->children.push_back(std::move(node));
  }
  last->contentText.append(text);
}

void PageTranslator::PassThroughStart(const std::u16string& name, const std::u16string& prefix,
                                      const Attributes& attributes, const std::u16string& declarations) {
  if (m_currentNode) m_openKnown.push_back(false);
  if (m_currentNode && m_currentNode->includeState == 4) return;
  std::u16string tag = u"<";
  if (!prefix.empty()) tag += prefix + u":";
  tag += name;
  for (const auto& [n, v] : attributes) {
    tag += u' ';
    tag += n;
    tag += u"=\"";
    AppendAttributeText(tag, v);
    tag += u'"';
  }
  tag += declarations;
  tag += u">";
  Characters(tag);
}

void PageTranslator::PassThroughEnd(const std::u16string& name, const std::u16string& prefix) {
  if (m_currentNode && m_currentNode->includeState == 4) return;
  Characters(prefix.empty() ? u"</" + name + u">" : u"</" + prefix + u":" + name + u">");
}

// ---- the folio root ----

void PageTranslator::StartFolio(const Attributes& attributes) {
  m_prefixText.clear();
  auto define = [&](const char16_t* name) { return m_table ? TableText(*m_table, kDefinePath, name) : nullptr; };
  m_lapPrefix = define(kArfLapPrefix);
  m_lapSuffix = define(kArfLapSuffix);
  if (LPCWSTR prefix = define(kFolioPrefix)) m_prefixText += prefix;
  m_styleAttrName = define(kStyleAttrName);
  if (LPCWSTR element = define(kStyleElement)) m_styleElement = element;

  ITranslateHost* host = m_engine ? m_engine->Host() : nullptr;
  ITranslateProject* project = host ? host->Project() : nullptr;
  CResourceChanger* changer = host ? host->ResourceChanger() : nullptr;
  m_rootAttributes.clear();
  m_decoded.clear();
  m_decodedSides.clear();
  for (const auto& [name, value] : attributes) {
    if (value.empty()) continue;
    if (Same(name, u"arfsrc")) {
      m_lapActive = true;
      m_prefixText += u"<script language=VBScript src=\"" + value + u"\"></script>";
    } else if (Same(name, u"mgrfile") && project) {
      project->LoadManager(value);
      if (changer) changer->Enable(true);
    }
    m_rootAttributes.emplace_back(name, value);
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
  if (LPCWSTR suffix = define(kFolioSuffix)) m_lastText += suffix;
  Output(m_lastText);
  m_lastText.clear();
}

// ---- writing a finished tree ----

std::unique_ptr<ElementNode> PageTranslator::NewNode() {
  if (m_freeNodes.empty()) return std::make_unique<ElementNode>();
  std::unique_ptr<ElementNode> node = std::move(m_freeNodes.back());
  m_freeNodes.pop_back();
  return node;
}

void PageTranslator::Recycle(std::unique_ptr<ElementNode> node) {
  // A bounded number is kept; a tree larger than that frees the rest.
  constexpr size_t kKeptNodes = 4096, kKeptItems = 8192;
  for (auto& child : node->children) Recycle(std::move(child));
  if (m_freeNodes.size() >= kKeptNodes) return;
  for (ElementItem& item : node->items)
    if (m_freeItems.size() < kKeptItems) m_freeItems.push_back(std::move(item));
  node->Clear();
  m_freeNodes.push_back(std::move(node));
}

void PageTranslator::Flush() {
  m_workText.clear();
  m_currentNode = m_rootNode.get();
  std::u16string text = std::move(m_pageText);
  text.clear();
  Serialize(text, m_rootNode.get());
  m_propertyParams = nullptr;
  const std::u16string& root = m_rootNode->name;
  if (!text.empty() && (Same(root, u"script") || Same(root, u"module-scripts") || Same(root, u"events")))
    text = ScanScriptIncludes(text);
  Output(text);
  m_pageText = std::move(text);
  m_workText.clear();
  Recycle(std::move(m_rootNode));
  m_currentNode = nullptr;
  m_openKnown.clear();
}

void PageTranslator::MergeParams(const std::u16string& text, std::u16string& out) {
  std::vector<ParamEntry> spare;
  for (const ParamEntry& entry : SplitParams(text, spare)) {
    if (entry.name.empty()) continue;
    bool given = false;
    if (m_propertyParams)
      for (const ParamEntry& property : *m_propertyParams)
        if (Same(property.name, entry.name)) given = true;
    if (!given) out += entry.text;
  }
  m_propertyParams = nullptr;
}

// A document repeats the same few PARAM texts (a control's defaults, its
// properties): each different text is split once.
const std::vector<ParamEntry>& PageTranslator::SplitParams(const std::u16string& text, std::vector<ParamEntry>& spare) {
  auto known = m_splitParams.find(text);
  if (known != m_splitParams.end()) return known->second;
  spare.clear();
  SplitParamTags(text, spare);
  constexpr size_t kRemembered = 256;
  if (m_splitParams.size() >= kRemembered) return spare;
  return m_splitParams.emplace(text, std::move(spare)).first->second;
}

void PageTranslator::Serialize(std::u16string& buffer, ElementNode* node) {
  std::u16string& out = node->isLast ? m_lastText : node->synthetic ? m_columnText : buffer;
  if (node->lapPrefix) out += node->lapPrefix;
  for (const ElementItem& item : node->items) {
    out += item.name;
    if ((item.hasValue && !item.value.empty()) || item.separator) {
      if (item.separator) out += item.separator;
      WriteQuoted(out, item.quoteOpen, item.quoteClose, item.hasValue ? &item.value : nullptr);
      if (item.space) out += item.space;
    }
  }
  if (!node->descText.empty()) {
    if (Same(node->name, u"property")) {
      m_propertyParams = &SplitParams(node->descText, m_propertySpare);
    }
    out += node->descText;
  }
  out += node->contentText;
  for (const auto& child : node->children) {
    auto take = [&](AnchorMap& map) {
      for (auto it = map.begin(); it != map.end(); ++it) {
        if (it->first == child->name) {
          out += it->second.text;
          map.erase(it);
          return;
        }
      }
    };
    if (!child->isText) take(node->before);
    Serialize(out, child.get());
    if (!child->isText) take(node->after);
  }
  for (auto& [name, anchor] : node->before)
    if (!anchor.optional) out += anchor.text;
  node->before.clear();
  for (auto& [name, anchor] : node->after)
    if (!anchor.optional) MergeParams(anchor.text, out);
  node->after.clear();
  if (!node->synthetic && node->hasColumns) {
    out += m_columnText;
    m_columnText.clear();
  }
  out += node->endText;
  if (node->lapSuffix) out += node->lapSuffix;
}

}  // namespace folio::dochost
