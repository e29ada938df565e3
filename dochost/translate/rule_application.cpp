// Applying the mapping table's blocks to an element: the texts of start,
// end and desc blocks from the element's attributes and style data, the
// sides of text items (attributes, expressions, paths, style data,
// includes), quoting, and the paths that send text to other elements.
#include <cstdio>

#include "core/bstr.h"
#include "core/wtext.h"
#include "dochost/maptable/decode.h"
#include "dochost/translate/page_translator.h"
#include "dochost/translate/translate_engine.h"

namespace folio::dochost {

namespace {

// Most names compared differ in length: that is seen before the call.
bool Same(std::u16string_view a, std::u16string_view b) { return a.size() == b.size() && core::WcsIEqualAscii(a, b); }
std::u16string_view View(LPCWSTR text) { return text ? std::u16string_view(text) : std::u16string_view(); }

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

bool NeedsQuotes(std::u16string_view value) {
  WCHAR first = 0, last = 0;
  bool apostrophe = false;
  for (size_t i = 0; i < value.size(); ++i) {
    const WCHAR c = value[i];
    if (c == u' ' || c == u'\t') continue;
    if (!first) first = c;
    last = c;
    if (c == u'\\') {
      ++i;  // the character after a backslash does not count
      continue;
    }
    if (c == u'\'') apostrophe = true;
  }
  return !(first == u'{' && last == u'}' && apostrophe);
}

namespace {

void AppendQuoted(std::u16string& out, WCHAR quoteOpen, WCHAR quoteClose, const std::u16string_view* value) {
  if (quoteOpen == 1) {
    // single_auto: apostrophes where the value needs them; none without a value.
    quoteOpen = quoteClose = value && NeedsQuotes(*value) ? u'\'' : 0;
  }
  if (quoteOpen) out += quoteOpen;
  if (value) {
    // The quote character inside the value as an entity, which the browser
    // reads back: it cannot end the attribute (or add one).
    const WCHAR quote = quoteClose == u'"' || quoteClose == u'\'' ? quoteClose : 0;
    const std::u16string_view text(*value);
    size_t from = 0;
    for (size_t at = quote ? text.find(quote) : text.npos; at != text.npos; at = text.find(quote, from)) {
      out.append(text.substr(from, at - from));
      out += quote == u'"' ? u"&quot;" : u"&#39;";
      from = at + 1;
    }
    out.append(text.substr(from));
  }
  if (quoteClose) out += quoteClose;
}

}  // namespace

void WriteQuoted(std::u16string& out, WCHAR quoteOpen, WCHAR quoteClose, const std::u16string* value) {
  std::u16string_view text;
  if (value) text = *value;
  AppendQuoted(out, quoteOpen, quoteClose, value ? &text : nullptr);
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
const std::u16string& PageTranslator::DecodedSide(LPCWSTR side) {
  auto known = m_decodedSides.find(side);
  if (known != m_decodedSides.end()) return known->second;
  return m_decodedSides.emplace(side, EvaluateDecode(View(side).substr(1))).first->second;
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
ElementNode* PageTranslator::PathNode(std::u16string_view& path) {
  ElementNode* node = m_currentNode;
  auto root = [&] {
    ElementNode* n = node;
    while (n && n->parent) n = n->parent;
    return n;
  };
  while (!path.empty() && (path[0] == u'.' || path[0] == u'/')) {
    const size_t slash = path.find(u'/');
    const std::u16string_view segment = path.substr(0, slash);
    if (segment == u"..") {
      node = node && node->parent ? node->parent : root();
    } else if (segment.empty()) {
      node = root();
    } else if (segment != u".") {
      break;  // a name beginning with a dot
    }
    path.remove_prefix(slash == std::u16string_view::npos ? path.size() : slash + 1);
  }
  return node;
}

bool PageTranslator::ReadPath(std::u16string_view path, std::u16string* text) {
  ElementNode* node = PathNode(path);
  while (node && !path.empty()) {
    const size_t slash = path.find(u'/');
    const std::u16string_view segment = path.substr(0, slash);
    path.remove_prefix(slash == std::u16string_view::npos ? path.size() : slash + 1);
    if (!segment.empty() && segment[0] == u'!') {
      for (const ElementItem& item : node->items) {
        if (Same(item.name, segment.substr(1))) {
          if (!item.hasValue) return false;
          *text = item.value;
          return true;
        }
      }
      return false;
    }
    if (segment == u"*") {
      *text = node->contentText;
      return true;
    }
    ElementNode* next = nullptr;
    for (const auto& child : node->children)
      if (!child->isText && Same(child->name, segment)) next = child.get();
    node = next;
  }
  return false;  // a path that ends on an element reads nothing
}

int PageTranslator::WritePath(std::u16string_view path, std::u16string_view text) {
  ElementNode* node = PathNode(path);
  while (node && !path.empty()) {
    const size_t slash = path.find(u'/');
    const std::u16string_view segment = path.substr(0, slash);
    path.remove_prefix(slash == std::u16string_view::npos ? path.size() : slash + 1);
    if (!segment.empty() && segment[0] == u'!') {
      for (ElementItem& item : node->items) {
        if (Same(item.name, segment.substr(1))) {
          item.hasValue = true;
          item.value.append(text);
          return 0;
        }
      }
      return 0;
    }
    if (segment == u"*") {
      node->contentText.append(text);
      return 0;
    }
    ElementNode* next = nullptr;
    for (const auto& child : node->children)
      if (!child->isText && Same(child->name, segment)) next = child.get();
    if (!next) return 1;
    node = next;
  }
  return node ? 0 : 1;
}

// ---- blocks ----

bool PageTranslator::Passes(PageFolder* blockNode, std::u16string_view name) const {
  BlockRule* block = BlockOf(*m_table, blockNode);
  if (!block || !block->hasList) return true;
  return Passes(blockNode, std::u16string(name));
}

bool PageTranslator::Passes(PageFolder* blockNode, const std::u16string& name) const {
  BlockRule* block = BlockOf(*m_table, blockNode);
  if (!block || !block->hasList) return true;
  // A block's list is asked about the same few attribute names again and
  // again: the answers are remembered for the table.
  std::vector<std::pair<std::u16string, bool>>& known = m_listed[blockNode];
  for (const auto& [n, listed] : known)
    if (n == name) return block->invertList ? !listed : listed;
  PageEntry* entry = nullptr;
  const bool listed = m_table->Find(blockNode, name.c_str(), &entry) == PT_FOUND && entry->kind == MAP_LIST_ENTRY;
  constexpr size_t kRemembered = 32;
  if (known.size() < kRemembered) known.emplace_back(name, listed);
  return block->invertList ? !listed : listed;
}

bool PageTranslator::AnyPasses(PageFolder* blockNode, const Attributes& attributes) const {
  for (const auto& a : attributes)
    if (Passes(blockNode, a.first)) return true;
  return false;
}

bool PageTranslator::HasStyleData() { return m_activeStyle && m_activeStyle->RealDataCount() > 0; }

std::u16string PageTranslator::StyleDataString(bool vertical) {
  core::Bstr out;
  if (m_activeStyle)
    m_activeStyle->GetStyleDataString(core::Bstr(vertical ? u"=" : u":"), core::Bstr(vertical ? u" " : u";"), &out);
  return std::u16string(out.view());
}

// A side that is an expression, a path or a literal (side, terminated).
bool PageTranslator::ReadSide(LPCWSTR side, std::u16string* text) {
  switch (FormOf(side ? side : u"")) {
    case Form::Decode: *text = DecodedSide(side); return true;
    case Form::Path: return ReadPath(View(side).substr(1), text);
    case Form::Literal: text->assign(side ? side : u""); return true;
    default: return false;
  }
}

const std::vector<CompiledItem>& PageTranslator::Compiled(const BlockRule* block) {
  auto known = m_compiled.find(block);
  if (known != m_compiled.end()) return known->second;
  std::vector<CompiledItem> items;
  for (const TextItem* item = block->texts; item; item = item->next) {
    CompiledItem c;
    c.item = item;
    c.leftForm = FormOf(item->left);
    c.rightForm = FormOf(item->right);
    c.leftRead = FormOf(item->left ? item->left : u"");
    c.left = View(item->left);
    c.right = View(item->right);
    items.push_back(c);
  }
  return m_compiled.emplace(block, std::move(items)).first->second;
}

// ReadSide without a copy where the text stays put while it is used.
bool PageTranslator::SideView(LPCWSTR side, SideForm form, std::u16string_view literal, std::u16string& scratch,
                              std::u16string_view* view) {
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

void PageTranslator::WriteItem(int kind, const BlockRule* block, WCHAR separator, bool fromAttribute,
                               std::u16string_view left, const std::u16string_view* right) {
  if (kind == 0) {
    // An item of a finished tree is used again: its strings keep their room.
    std::vector<ElementItem>& items = m_currentNode->items;
    if (m_freeItems.empty()) {
      items.emplace_back();
    } else {
      items.push_back(std::move(m_freeItems.back()));
      m_freeItems.pop_back();
    }
    ElementItem& e = items.back();
    e.fromAttribute = fromAttribute;
    e.quoteOpen = block->quoteOpen;
    e.quoteClose = block->quoteClose;
    e.separator = separator;
    e.space = block->space;
    e.name.assign(left);
    e.hasValue = right != nullptr;
    if (right)
      e.value.assign(*right);
    else
      e.value.clear();
    return;
  }
  m_workText += left;
  if (right || separator) {
    if (separator) m_workText += separator;
    AppendQuoted(m_workText, block->quoteOpen, block->quoteClose, right);
    if (block->space) m_workText += block->space;
  }
}

void PageTranslator::PlaceDescText(BlockRule* block, const std::u16string& text) {
  if (block->target) {
    WritePath(block->target, text);
    return;
  }
  if (block->hasAnchor) {
    AnchorMap& map = block->anchorBefore ? m_currentNode->before : m_currentNode->after;
    const std::u16string key = block->anchor ? std::u16string(block->anchor) : core::FormatInt(static_cast<long long>(map.size()));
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

void PageTranslator::ApplyBlock(PageFolder* blockNode, const Attributes& attributes, int kind) {
  BlockRule* block = BlockOf(*m_table, blockNode);
  if (!block) return;
  if (block->hasList && block->type && !AnyPasses(blockNode, attributes)) return;
  m_workText.clear();
  const std::vector<CompiledItem>& compiled = Compiled(block);
  if (kind == 0 && m_currentNode->items.empty()) m_currentNode->items.reserve(compiled.size());
  for (const CompiledItem& c : compiled) {
    const TextItem* item = c.item;
    const Form leftForm = c.leftForm, rightForm = c.rightForm;
    if (leftForm == Form::StarName || leftForm == Form::Dollar) {
      const bool star = leftForm == Form::StarName;
      const std::u16string_view wanted = star ? std::u16string_view() : c.left.substr(1);
      for (const auto& [name, value] : attributes) {
        if (!star && !Same(name, wanted)) continue;
        if (!Passes(blockNode, name)) continue;
        std::u16string_view left = star ? name : value;
        std::u16string_view right;
        bool hasRight = true;
        bool separate = true;
        switch (rightForm) {
          case Form::None: hasRight = false; break;
          case Form::Decode: right = DecodedSide(item->right); break;
          case Form::VStyle:
          case Form::HStyle:
            hasRight = false;
            if (HasStyleData()) {
              m_left = StyleDataString(rightForm == Form::VStyle);
              left = m_left;
              separate = false;
            }
            break;
          case Form::Path:
            if (!ReadPath(c.right.substr(1), &m_right)) continue;
            right = m_right;
            break;
          case Form::StarName: right = name; break;
          case Form::Dollar: right = value; break;
          default: right = c.right; break;
        }
        WriteItem(kind, block, separate ? item->separator : 0, true, left, hasRight ? &right : nullptr);
        if (!(star && rightForm != Form::StarName)) break;  // one attribute taken
      }
      continue;
    }
    std::u16string_view left, right;
    if (!SideView(item->left, c.leftRead, c.left, m_left, &left)) continue;
    bool hasRight = true;
    switch (rightForm) {
      case Form::None: hasRight = false; break;
      case Form::StarName:
      case Form::Dollar: {
        const std::u16string* found = nullptr;
        const std::u16string_view wanted = c.right.substr(1);
        for (const auto& [name, value] : attributes)
          if (!found && Same(name, wanted) && Passes(blockNode, name)) found = &value;
        if (!found) continue;
        right = *found;
        break;
      }
      case Form::DownloadXml:
      case Form::DownloadVStyle: {
        const std::u16string* found = nullptr;
        for (const auto& [name, value] : attributes)
          if (!found && Same(name, left)) found = &value;
        if (!found) continue;
        right = *found;
        m_currentNode->includeUrl = *found;
        if (rightForm == Form::DownloadXml) {
          m_currentNode->includeState = 1;
          left = u"xmlsrc";
        } else {
          m_currentNode->includeState = 3;
        }
        break;
      }
      case Form::VStyle:
      case Form::HStyle: hasRight = false; break;  // asked for, not written (left open)
      case Form::Decode:
      case Form::Path:
      case Form::Literal:
        if (!SideView(item->right, rightForm, c.right, m_right, &right)) continue;
        break;
    }
    WriteItem(kind, block, item->separator, false, left, hasRight ? &right : nullptr);
  }
  if (kind == 1 && !m_workText.empty()) PlaceDescText(block, m_workText);
  if (kind == 2) m_currentNode->endText += m_workText;
  m_workText.clear();
}

void PageTranslator::ApplyRepeatBlock(PageFolder* blockNode, const Attributes& attributes) {
  BlockRule* block = BlockOf(*m_table, blockNode);
  if (!block) return;
  if (block->hasList && block->type && !AnyPasses(blockNode, attributes)) return;
  m_workText.clear();
  const std::vector<CompiledItem>& compiled = Compiled(block);
  for (const auto& [name, value] : attributes) {
    for (const CompiledItem& c : compiled) {
      const TextItem* item = c.item;
      const Form leftForm = c.leftForm, rightForm = c.rightForm;
      std::u16string_view left, right;
      bool hasRight = true;
      if (leftForm == Form::StarName || leftForm == Form::Dollar) {
        if (!Passes(blockNode, name)) continue;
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
      m_workText += left;
      if (!hasRight && !item->separator) continue;
      if (item->separator) m_workText += item->separator;
      AppendQuoted(m_workText, block->quoteOpen, block->quoteClose, hasRight ? &right : nullptr);
      if (block->space) m_workText += block->space;
    }
  }
  if (!m_workText.empty()) PlaceDescText(block, m_workText);
  m_workText.clear();
}

void PageTranslator::ApplyStyleBlock(ElementRule* rule, PageFolder* blockNode) {
  BlockRule* block = BlockOf(*m_table, blockNode);
  if (!block || !m_activeStyle) return;
  m_workText.clear();
  size_t count = m_activeStyle->Collect().size();
  for (size_t i = 0; i < count; ++i) {
    // A grid's part below selects again: the entry is copied first.
    const std::vector<VStyleCollected>& collected = m_activeStyle->Collect();
    if (i >= collected.size()) continue;
    const std::u16string name(collected[i].name), value(collected[i].value);
    if (name.starts_with(u"$C")) {
      // A part the style sheet names for a grid becomes an element of it.
      if (block->hasList && !Passes(blockNode, name.size() > 3 ? std::u16string_view(name).substr(3) : u"")) continue;
      if (m_columnDepth == 0 && !(rule && (Same(View(rule->name), u"qvgrid") || Same(View(rule->name), u"qvmgrid"))))
        continue;
      m_currentNode->hasColumns = m_columnDepth == 0;
      ++m_columnDepth;
      std::u16string aside = std::move(m_workText);
      m_workText.clear();
      m_activeStyle->Select(value, u"", u"", u"");
      if (StartElement(value, {}, true) == 0) {
        m_activeStyle->UnselectVStyle();
        EndElement(value);
      } else {
        m_activeStyle->UnselectVStyle();
      }
      --m_columnDepth;
      count = m_activeStyle->Collect().size();
      m_workText = std::move(aside);
      continue;
    }
    if (block->hasList && !Passes(blockNode, name)) continue;
    for (const TextItem* item = block->texts; item; item = item->next) {
      const Form leftForm = FormOf(item->left), rightForm = FormOf(item->right);
      std::u16string left, right;
      bool hasRight = true;
      switch (rightForm) {
        case Form::None: hasRight = false; break;
        case Form::StarName: right = name; break;
        case Form::Dollar: right = value; break;
        case Form::Decode:
        case Form::Path:
        case Form::Literal:
          if (!ReadSide(item->right, &right)) continue;
          break;
        default: hasRight = false; break;
      }
      if (leftForm == Form::StarName || leftForm == Form::Dollar) {
        left = leftForm == Form::StarName ? name : value;
        m_workText += left;
        if (!hasRight) continue;
      } else {
        if (!ReadSide(item->left, &left)) continue;
        m_workText += left;
        if (!hasRight && !item->separator) continue;
      }
      if (item->separator) m_workText += item->separator;
      WriteQuoted(m_workText, block->quoteOpen, block->quoteClose, hasRight ? &right : nullptr);
      if (block->space) m_workText += block->space;
    }
  }
  if (!m_workText.empty()) PlaceDescText(block, m_workText);
  m_workText.clear();
}

void PageTranslator::ApplyDesc(ElementRule* rule, PageFolder* blockNode, const Attributes& attributes) {
  BlockRule* block = BlockOf(*m_table, blockNode);
  if (!block) return;
  switch (block->type) {
    case BLOCK_ARRAY: ApplyBlock(blockNode, attributes, 1); break;
    case BLOCK_REPEAT: ApplyRepeatBlock(blockNode, attributes); break;
    case BLOCK_STYLE:
      if (HasStyleData()) ApplyStyleBlock(rule, blockNode);
      break;
    default: break;  // a desc of no type writes nothing
  }
  for (RuleListCell* nested = block->descs; nested; nested = nested->next) ApplyDesc(rule, nested->node, attributes);
}

// ---- scripts ----

std::u16string ScanScriptIncludes(std::u16string_view text) {
  std::u16string scripts, out(text);
  enum Comment { kNoComment, kLine, kBlock };
  WCHAR quote = 0;
  Comment comment = kNoComment;
  int slashes = 0;
  bool star = false;
  const size_t n = out.size();
  for (size_t i = 0; i < n; ++i) {
    const WCHAR c = out[i];
    if (comment == kBlock) {
      if (c == u'*' && !star) {
        star = true;
      } else if (c == u'/' && star) {
        comment = kNoComment;
        slashes = 0;  // the flag stays set, as the walk has it
      } else {
        star = false;
      }
      continue;
    }
    if (quote) {
      if (c == quote && out[i - 1] != u'\\') quote = 0;
      continue;
    }
    if (comment == kNoComment && c == u'#' && std::u16string_view(out).substr(i, 8) == u"#include") {
      size_t j = i + 8;
      while (j < n && (out[j] == u' ' || out[j] == u'\t')) ++j;
      if (j >= n) break;
      if (out[j] != u'(') continue;
      ++j;
      while (j < n && (out[j] == u' ' || out[j] == u'\t')) ++j;
      if (j >= n) break;
      if (out[j] != u'\'' && out[j] != u'"') continue;
      const WCHAR q = out[j++];
      const size_t nameStart = j;
      while (j < n && !(out[j] == q && out[j - 1] != u'\\')) ++j;
      if (j >= n) break;
      const std::u16string name = out.substr(nameStart, j - nameStart);
      const size_t close = out.find(u')', j);
      if (close == std::u16string::npos) break;
      const size_t semicolon = out.find(u';', close);
      if (semicolon == std::u16string::npos) break;
      if (!name.empty()) {
        out[i] = u'_';
        scripts += u"<script language=JScript src=\"" + name + u"\"></script>";
      }
      i = semicolon;
      continue;
    }
    if (c == u'\'' || c == u'"') {
      quote = c;
      slashes = 0;
      continue;
    }
    if (c == u'/') {
      if (++slashes == 2 && comment == kNoComment) comment = kLine;
      continue;
    }
    if (c == u'*' && slashes == 1 && comment == kNoComment) {
      comment = kBlock;
      star = false;
      slashes = 0;
      continue;
    }
    if ((c == u'\r' || c == u'\n') && comment == kLine) comment = kNoComment;
    slashes = 0;
  }
  return scripts + out;
}

}  // namespace folio::dochost
