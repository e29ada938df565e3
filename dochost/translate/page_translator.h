// PageTranslator: what the XML parser drives. It keeps a tree of the
// document's elements that the mapping table knows, applies the table's
// rules to each (OBJECT and PARAM tags, styles, expressions, placeholders),
// passes everything the table does not know through unchanged, and hands a
// finished tree out as HTML when its top element ends. Only top-level trees
// are kept: text and unknown tags outside known elements go out at once.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "com/ptr.h"
#include "dochost/maptable/map_table_model.h"
#include "dochost/maptable/param_splitter.h"
#include "dochost/style/folio_active_style.h"

namespace folio::dochost {

class TranslateEngine;

// The namespace of screen documents.
inline constexpr char16_t kFolioNamespace[] = u"http://folios.invalid/2005/folios1.5";
inline constexpr char16_t kXhtmlNamespace[] = u"http://www.w3.org/1999/xhtml";

// StartElement and EndElement: the table has no rule of that name here.
inline constexpr int TRANSLATE_NO_RULE = 35;

using Attribute = std::pair<std::u16string, std::u16string>;
using Attributes = std::vector<Attribute>;

// One item of an element's start text.
struct ElementItem {
  bool fromAttribute = false;
  WCHAR quoteOpen = 0;
  WCHAR quoteClose = 0;
  WCHAR separator = 0;
  LPCWSTR space = nullptr;  // the block's
  std::u16string name;
  bool hasValue = false;
  std::u16string value;
};

struct AnchorText {
  bool optional = false;
  std::u16string text;
};

// Anchor texts by element name, in the order they were first written.
using AnchorMap = std::vector<std::pair<std::u16string, AnchorText>>;

struct ElementNode {
  ElementNode* parent = nullptr;
  std::vector<std::unique_ptr<ElementNode>> children;
  std::u16string name;      // the name of the rule applied
  std::u16string jumpName;  // the name of the rule first found when a jump was followed
  LPCWSTR ruleTarget = nullptr;
  std::u16string includeUrl;
  int includeState = 0;  // 0 none, 1 to download at the end tag, 3 a style sheet named, 4 downloading
  std::vector<ElementItem> items;
  std::u16string descText, endText, contentText;
  bool isText = false;
  bool isLast = false;
  bool noText = false;
  bool hasColumns = false;
  bool synthetic = false;
  AnchorMap before, after;
  LPCWSTR lapPrefix = nullptr;
  LPCWSTR lapSuffix = nullptr;

  // As a new node, with the room of its strings and lists kept.
  void Clear() {
    parent = nullptr;
    children.clear();
    name.clear();
    jumpName.clear();
    ruleTarget = nullptr;
    includeUrl.clear();
    includeState = 0;
    items.clear();
    descText.clear();
    endText.clear();
    contentText.clear();
    isText = isLast = noText = hasColumns = synthetic = false;
    before.clear();
    after.clear();
    lapPrefix = lapSuffix = nullptr;
  }
};

// What a side of a table's text item is.
enum class SideForm { None, StarName, Dollar, Decode, VStyle, HStyle, DownloadXml, DownloadVStyle, Path, Literal };

// A block's text item as the translator applies it: the forms of its sides
// worked out once per table, and the sides with their lengths.
struct CompiledItem {
  const TextItem* item;
  SideForm leftForm, rightForm;
  SideForm leftRead;  // the left side read as a side (a missing side is an empty literal)
  std::u16string_view left, right;
};

class PageTranslator {
 public:
  PageTranslator();
  ~PageTranslator();
  PageTranslator(const PageTranslator&) = delete;
  PageTranslator& operator=(const PageTranslator&) = delete;

  // Keeps the table and starts at /FOLIOS/DESCRIPTION; 1 when it is missing.
  int BindTable(const CPTree* table);
  void SetEngine(TranslateEngine* engine) { m_engine = engine; }
  TranslateEngine* Engine() const { return m_engine; }
  bool UnicodePage() const { return m_unicodePage; }

  // The parser's events: local names and the prefixes of their namespaces.
  void OnStartElement(const std::u16string& local, const std::u16string& prefix, const Attributes& attributes,
                      const std::u16string& declarations);
  void OnEndElement(const std::u16string& local, const std::u16string& prefix);
  void Characters(std::u16string_view text);

  int StartElement(const std::u16string& name, const Attributes& attributes, bool synthetic);
  int EndElement(const std::u16string& name);
  void PassThroughStart(const std::u16string& name, const std::u16string& prefix, const Attributes& attributes,
                        const std::u16string& declarations);
  void PassThroughEnd(const std::u16string& name, const std::u16string& prefix);
  void StartFolio(const Attributes& attributes);
  void EndFolio();

  // Paths from the element being started (../!style, ./*, /name).
  bool ReadPath(std::u16string_view path, std::u16string* text);
  int WritePath(std::u16string_view path, std::u16string_view text);
  std::u16string EvaluateDecode(std::u16string_view expression);
  std::u16string ResolveVariable(const std::u16string& name) const;

  // Included documents are read into the element that named them; their own
  // folio root writes no second prefix.
  void SetIncluding(bool including) { m_including = including; }

 private:
  struct Side;
  // FindElementRule below the current rule, remembered for the table: a
  // document asks for the same few names under the same rules again and again.
  bool FindRule(const std::u16string& name, ResolvedRule* found);
  // Rule application.
  void ApplyBlock(PageFolder* blockNode, const Attributes& attributes, int kind);
  void ApplyRepeatBlock(PageFolder* blockNode, const Attributes& attributes);
  void ApplyStyleBlock(ElementRule* rule, PageFolder* blockNode);
  void ApplyDesc(ElementRule* rule, PageFolder* blockNode, const Attributes& attributes);
  void PlaceDescText(BlockRule* block, const std::u16string& text);
  bool Passes(PageFolder* blockNode, std::u16string_view name) const;
  bool Passes(PageFolder* blockNode, const std::u16string& name) const;
  bool AnyPasses(PageFolder* blockNode, const Attributes& attributes) const;
  bool ReadSide(LPCWSTR side, std::u16string* text);
  // A side of form form as a view: of the table's text, of a worked-out
  // expression, or of scratch (a path's text); false when it reads nothing.
  bool SideView(LPCWSTR side, SideForm form, std::u16string_view literal, std::u16string& scratch,
                std::u16string_view* view);
  const std::vector<CompiledItem>& Compiled(const BlockRule* block);
  const std::u16string& DecodedSide(LPCWSTR side);
  bool HasStyleData();
  bool Decode(std::u16string_view expression, VARIANT* result);
  std::u16string EvaluateDecodeOnce(std::u16string_view expression);
  std::u16string StyleDataString(bool vertical);
  void WriteItem(int kind, const BlockRule* block, WCHAR separator, bool fromAttribute, std::u16string_view left,
                 const std::u16string_view* right);
  // Nodes and start items of finished trees are used again, with the room
  // of their strings and lists.
  std::unique_ptr<ElementNode> NewNode();
  void Recycle(std::unique_ptr<ElementNode> node);

  // Output.
  void Flush();
  void Serialize(std::u16string& buffer, ElementNode* node);
  void MergeParams(const std::u16string& text, std::u16string& out);
  const std::vector<ParamEntry>& SplitParams(const std::u16string& text, std::vector<ParamEntry>& spare);
  void Output(const std::u16string& text);
  ElementNode* PathNode(std::u16string_view& path);

  const CPTree* m_table = nullptr;
  PageFolder* m_description = nullptr;
  com::ComPtr<CFolioActiveStyle> m_activeStyle;
  PageFolder* m_currentRule = nullptr;
  std::unique_ptr<ElementNode> m_rootNode;
  ElementNode* m_currentNode = nullptr;
  TranslateEngine* m_engine = nullptr;
  std::vector<PageFolder*> m_ruleStack;
  // Whether each element open inside the tree is a known one (a rule) or
  // passes through; end tags pair with them in order.
  std::vector<bool> m_openKnown;
  std::u16string m_workText, m_prefixText, m_lastText, m_columnText;
  std::u16string m_left, m_right;  // ApplyBlock's sides of an item
  std::vector<std::unique_ptr<ElementNode>> m_freeNodes;
  std::vector<ElementItem> m_freeItems;
  std::u16string m_pageText;  // a finished tree's text, its room kept for the next
  LPCWSTR m_lapPrefix = nullptr;
  LPCWSTR m_lapSuffix = nullptr;
  bool m_lapActive = false;
  LPCWSTR m_styleAttrName = nullptr;
  std::u16string m_styleElement = u"style";
  int m_columnDepth = 0;
  // The PARAMs of the last property element serialised (in m_splitParams or
  // in m_propertySpare), none after they were merged.
  const std::vector<ParamEntry>* m_propertyParams = nullptr;
  std::vector<ParamEntry> m_propertySpare;
  std::unordered_map<std::u16string, std::vector<ParamEntry>> m_splitParams;
  Attributes m_rootAttributes;
  struct FoundRule {
    std::u16string name;
    bool found = false;
    ResolvedRule rule;
  };
  std::unordered_map<const PageFolder*, std::vector<FoundRule>> m_foundRules;
  std::unordered_map<const BlockRule*, std::vector<CompiledItem>> m_compiled;
  // Whether a block's list names an attribute, by block (Passes).
  mutable std::unordered_map<const PageFolder*, std::vector<std::pair<std::u16string, bool>>> m_listed;
  // The texts of the expressions worked out for this document.
  std::map<std::u16string, std::u16string, std::less<>> m_decoded;
  std::unordered_map<LPCWSTR, std::u16string> m_decodedSides;
  bool m_unicodePage = false;
  bool m_including = false;
};

// The text with its #include('file'); directives of scripts rewritten to
// _include and a script tag for each file written before it.
std::u16string ScanScriptIncludes(std::u16string_view text);
// Appends the value between the quotes (single_auto: apostrophes where
// NeedsQuotes says so). A quote character inside a quoted value is written
// as an entity (&quot; or &#39;), so that it cannot end its attribute.
void WriteQuoted(std::u16string& out, WCHAR quoteOpen, WCHAR quoteClose, const std::u16string* value);
// Whether a value needs quotes of single_auto: all but a braced list of
// quoted items such as {'a','b'}.
bool NeedsQuotes(std::u16string_view value);

}  // namespace folio::dochost
