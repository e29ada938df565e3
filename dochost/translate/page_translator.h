// PageTranslator: what the XML parser drives. It keeps a tree of the
// document's elements that the mapping table knows, applies the table's
// rules to each (OBJECT and PARAM tags, styles, expressions, placeholders),
// passes everything the table does not know through unchanged, and hands a
// finished tree out as HTML when its top element ends. Only top-level trees
// are kept: text and unknown tags outside known elements go out at once.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "com/ptr.h"
#include "core/wtext.h"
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

// An attribute as the parser delivered it, in UTF-8: the views stay valid
// while its element's start is handled.
struct Attribute {
  std::string_view first;   // the name (prefix:local for a prefixed one)
  std::string_view second;  // the value
};
using Attributes = std::vector<Attribute>;

// An element's attribute names as one word: the same word for the same
// names in the same order (as bytes), none (0) when the engine could not
// tell. The numbers of up to five names (NameId), 12 bits each, the first
// highest, above the count plus one (four bits).
using NamesKey = std::uint64_t;
inline constexpr size_t kKeyedNames = 5;
inline constexpr std::uint32_t kNameIds = 1u << 12;  // the names' numbers are below it

// The translator keeps names, values and page text in UTF-8, as the parser
// delivers them; table texts are compiled into UTF-8 once per table.

// A text of an element's start item: a view of a table text (which stays
// put while the table is bound), or a piece of its node's text store.
struct ItemText {
  const char* table = nullptr;  // the table's text, or none: the store's
  size_t at = 0;                // where in the store
  size_t size = 0;
};

// One item of an element's start text.
struct ElementItem {
  WCHAR quoteOpen = 0;
  WCHAR quoteClose = 0;
  WCHAR separator = 0;
  bool hasValue = false;
  const std::string* space = nullptr;  // the block's
  ItemText name, value;
};

struct AnchorText {
  bool optional = false;
  std::string text;
};

// Anchor texts by element name, in the order they were first written.
using AnchorMap = std::vector<std::pair<std::string, AnchorText>>;

// What few elements have: an include, text written by a path, anchors, a
// grid's columns, the lap texts. Kept apart behind one mark (ElementNode's
// Rare), so that a node without any of it is cleared and written by the
// mark alone.
struct ElementRare {
  std::string includeUrl;
  int includeState = 0;  // 0 none, 1 to download at the end tag, 3 a style sheet named, 4 downloading
  bool hasColumns = false;
  std::string contentText;
  AnchorMap before, after;
  const std::string* lapPrefix = nullptr;
  const std::string* lapSuffix = nullptr;

  void Clear() {
    includeUrl.clear();
    includeState = 0;
    hasColumns = false;
    contentText.clear();
    before.clear();
    after.clear();
    lapPrefix = lapSuffix = nullptr;
  }
};

// A run of the document's text inside a tree: where in the tree's text
// (PageTranslator's m_treeText) and how long.
struct TextRun {
  size_t at = 0, size = 0;
};

struct ElementNode {
  ElementNode* parent = nullptr;
  // The element children (the translator's, from its node pool), in order:
  // from firstChild on through each child's next. The document's text
  // inside the element is kept beside them, not as nodes: lead before the
  // first child, and each child's tail after it, up to the next child.
  // (Runs of the tree's text, which keeps the document's text in the order
  // it came: a run is added to only while it is the last.)
  ElementNode *firstChild = nullptr, *lastChild = nullptr, *next = nullptr;
  // The rule applied (the rule its children are looked up below).
  PageFolder* rule = nullptr;
  // The elements passed through that are open directly inside the element:
  // an end tag while there are any ends one of them (the parser pairs tags).
  std::uint32_t passOpen = 0;
  // The name of the rule applied: a view of the translator's remembered
  // rule (which outlives the tree), or of ownName.
  std::string_view name;
  // The start items are the first itemCount. Their texts that are not the
  // table's are copied once into store, which keeps its room (as the list
  // does) for the next element the node is used for.
  std::vector<ElementItem> items;
  size_t itemCount = 0;
  std::string store;
  std::string descText, endText;
  TextRun lead, tail;  // (set as the element is opened)
  // The end text when it is the table's own (a block that writes the same
  // text for every element): not copied into endText.
  const std::string* endLiteral = nullptr;
  bool isLast = false;
  bool noText = false;
  bool synthetic = false;
  // Whether rare holds anything (Rare was asked for it).
  bool hasRare = false;
  std::string ownName;
  ElementRare rare;

  static constexpr size_t kKeptItems = 64, kKeptStore = 1 << 16;

  // The rare part, to be written to: marked as used.
  ElementRare& Rare() {
    hasRare = true;
    return rare;
  }
  // The rare part to read, none when nothing was written to it.
  const ElementRare* RareIf() const { return hasRare ? &rare : nullptr; }
  ElementRare* RareIf() { return hasRare ? &rare : nullptr; }
  // Whether the node's include is being read (its document's elements
  // become its children; what it has of its own passes no tags).
  bool Downloading() const { return hasRare && rare.includeState == 4; }

  std::span<ElementItem> Items() { return {items.data(), itemCount}; }
  ElementItem& NewItem() {
    if (itemCount == items.size()) return AddItem();
    return items[itemCount++];
  }
  ElementItem& AddItem();
  std::string_view Text(const ItemText& text) const {
    return {text.table ? text.table : store.data() + text.at, text.size};
  }
  // text as a view of the table's text (table) or copied into the store.
  void SetText(ItemText& to, std::string_view text, bool table) {
    to.size = text.size();
    if (table) {
      to.table = text.data();
      return;
    }
    to.table = nullptr;
    to.at = store.size();
    store.append(text);
  }
  // Appends text to an item's text, which moves to the store's end first
  // unless it is there already.
  void AppendText(ItemText& to, std::string_view text);

  // As a new node, with the room of its strings and lists kept.
  // (A string already empty is left alone: clearing it would still write
  // to its room, a line the next element may never read.) In line where
  // a node is taken from the pool: a call less for each.
  [[gnu::always_inline]] void Clear() {
    parent = firstChild = lastChild = next = nullptr;
    rule = nullptr;
    passOpen = 0;
    name = {};
    itemCount = 0;
    if (items.size() > kKeptItems) items.resize(kKeptItems);
    if (store.capacity() > kKeptStore) std::string().swap(store);
    if (!store.empty()) store.clear();
    if (!descText.empty()) descText.clear();
    if (!endText.empty()) endText.clear();
    endLiteral = nullptr;
    isLast = noText = synthetic = false;
    if (hasRare) {
      rare.Clear();
      hasRare = false;
    }
  }
};

// What a side of a table's text item is.
enum class SideForm { None, StarName, Dollar, Decode, VStyle, HStyle, DownloadXml, DownloadVStyle, Path, Literal };

// A piece of a block's text worked out once: the table's texts (joined,
// with their separators, quotes and spaces), or an attribute's name or value.
struct TextPiece {
  enum Kind : std::uint8_t { kText, kName, kValue } kind;
  char quote;               // a name or value: the quote written as an entity inside it (0: none)
  std::uint32_t attribute;  // a name or value: which attribute of the element (a plan's pieces)
  std::string text;         // kText
};

// A block's text item as the translator applies it: the forms of its sides
// worked out once per table, and the sides in UTF-8.
struct CompiledItem {
  TextItem text;  // the table's item, copied at hand as CompiledBlock's rule
  SideForm leftForm, rightForm;
  SideForm leftRead;  // the left side read as a side (a missing side is an empty literal)
  std::string left, right;
};

// A block as the translator applies it, compiled once per table: its items,
// its space in UTF-8, and what its list says of the attribute names asked.
struct CompiledBlock {
  PageFolder* node = nullptr;
  BlockRule* block = nullptr;  // &rule
  // The table's record, copied beside what is compiled: read on every
  // element, it is at hand here rather than a miss away in the table.
  BlockRule rule{};
  std::vector<CompiledItem> items;
  struct Joined {
    // items as ApplyBlock writes them for a start block (startItems) and
    // for a desc or end block (textItems): a run of items whose sides are
    // both the table's own text writes the same bytes for every element,
    // and is one literal item here, worked out once.
    std::vector<CompiledItem> startItems, textItems;
    // A block of one literal text and nothing to pass writes that text for
    // every element: its start item (one of the table's texts, no path can
    // name it) and its desc or end text, or none when the block is not so.
    const CompiledItem* startLiteral = nullptr;
    const std::string* textLiteral = nullptr;
  };
  Joined joined;
  // Whether an item's side is an expression (@/Decode[...]), which gives the
  // same text for every element of a document (see byDocument).
  bool decodes = false;
  std::string space;
  const std::string* spaceText = nullptr;  // &space, or none
  std::string anchor, target;
  // A target that names an item of the element itself ("./!name", "!name"):
  // that name, read from the path once (none for any other target).
  std::optional<std::string> targetItem;
  // Names asked, each with its first eight bytes in a word (NameHead) and
  // whether the list has it.
  struct Listed {
    std::uint64_t head;
    std::string name;
    bool listed;
  };
  std::vector<Listed> listed;
  // Which attribute each item took for the last element the block was
  // applied to: a document gives most elements of a kind the same attribute
  // names in the same order, and which items take which attributes
  // depends on the names alone (for a block whose items read no path and
  // no download; planned). The next element of the same names writes its
  // items along the plan without asking the names again.
  struct Step {
    std::uint32_t item;
    std::uint32_t attribute;  // kNoAttribute: the item takes none
  };
  static constexpr std::uint32_t kNoAttribute = ~std::uint32_t{0};
  struct StartPart {
    bool joined;
    bool nameable;  // whether a path could name the joined text
    std::uint32_t firstStep, endStep;
    std::uint32_t firstPiece, endPiece;  // a joined run's pieces
    size_t piecesText;                   // the bytes of its kText pieces together
  };
  struct Plan {
    int kind = -1;  // none yet
    bool passes = false;
    // The names: each with its first eight bytes in a word (NameHead), its
    // size, and where its bytes after the eighth start in tails; and their
    // key when the engine told it (none: 0), which tells them in one compare.
    NamesKey namesKey = 0;
    struct Name {
      std::uint64_t head;
      std::uint32_t size, tail;
    };
    std::vector<Name> names;
    std::string tails;
    std::vector<Step> steps;
    const std::vector<CompiledItem>* items = nullptr;  // the list the steps index
    // A desc or end block whose steps read nothing but table texts and the
    // attributes' names and values writes, for every element of the plan's
    // names, those texts in the same order with the same quotes: the steps
    // worked out once into pieces (pieced), joined for each element.
    bool pieced = false;
    std::vector<TextPiece> pieces;
    size_t piecesText = 0;  // the bytes of the kText pieces together
    // A start block's steps in runs (PiecePlan): a joined run is written
    // as one item, from its pieces; another adds its steps' items.
    std::vector<StartPart> parts;
  };
  bool planned = false;
  Plan plan;
  // A style block writes the same text for every element that collects the
  // same style data, unless an item reads a path (fixedStyle false) or an
  // entry starts a grid's part: the text of the last collection it was
  // applied to, by the collection's key and the document's number.
  bool fixedStyle = false;
  // A repeat block whose items read nothing but table texts and the
  // attribute's own name and value, with plain quotes and no list, writes
  // the same pieces for every attribute: its texts joined once, between
  // the name and value (quoted where an item quotes them).
  bool repeatPieces = false;
  std::vector<TextPiece> pieces;
  size_t piecesText = 0;  // the bytes of the kText pieces together
  struct StyleText {
    bool kept = false;
    CVStyleNodeHandler::CollectionKey collection;
    unsigned long document = 0;
    std::string text;
  };
  StyleText styleText;
  // A block with expressions writes its items joined with their texts as
  // well, for each set of texts documents gave it (a few; past them, joined
  // as above). The joined items of this document (numbered documentNow)
  // are at hand.
  struct ByDocument {
    std::vector<std::string> worked;  // by item; empty for an item of no expression
    Joined joined;
  };
  std::vector<std::unique_ptr<ByDocument>> byDocument;
  const Joined* joinedNow = nullptr;
  unsigned long documentNow = ~0ul;
};

// A name's first eight bytes (zeros past its end) in a word: names of the
// same length compare by it, and by the bytes after it.
inline std::uint64_t NameHead(std::string_view name) {
  const char* p = name.data();
  const size_t n = name.size();
  if (n >= 8) {
    std::uint64_t head;
    std::memcpy(&head, p, 8);
    return head;
  }
  // A short name in two loads that may overlap: the bytes they share are
  // the same bytes in the same places.
  if (n >= 4) {
    std::uint32_t first, last;
    std::memcpy(&first, p, 4);
    std::memcpy(&last, p + n - 4, 4);
    return std::uint64_t{first} | (std::uint64_t{last} << (8 * (n - 4)));
  }
  if (n >= 2) {
    std::uint16_t first, last;
    std::memcpy(&first, p, 2);
    std::memcpy(&last, p + n - 2, 2);
    return std::uint64_t{first} | (std::uint64_t{last} << (8 * (n - 2)));
  }
  return n ? std::uint64_t{static_cast<unsigned char>(p[0])} : 0;
}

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
  // namesKey: the attributes' names as a key (none: 0).
  void OnStartElement(std::string_view local, std::string_view prefix, const Attributes& attributes,
                      const std::string_view& declarations,  // (by reference: as WriteItem's left)
                      NamesKey namesKey);
  void OnEndElement(std::string_view local, std::string_view prefix);
  void Characters(std::string_view text);

  int StartElement(std::string_view name, const Attributes& attributes, bool synthetic);
  int EndElement();
  void PassThroughStart(std::string_view name, std::string_view prefix, const Attributes& attributes,
                        std::string_view declarations);
  void PassThroughEnd(std::string_view name, std::string_view prefix);
  void StartFolio(const Attributes& attributes);
  void EndFolio();

  // Paths from the element being started (../!style, ./*, /name).
  bool ReadPath(std::string_view path, std::string* text);
  int WritePath(std::string_view path, std::string_view text);
  // Appends text to the value of node's first item called name, if any.
  static void WriteItemValue(ElementNode* node, std::string_view name, std::string_view text);
  std::u16string EvaluateDecode(std::u16string_view expression);
  std::u16string ResolveVariable(const std::u16string& name) const;

  // Hands the text kept for the host over (the engine calls it after every
  // parse call and before it tells the host anything else).
  void FlushOutput();

  // The number of an attribute name for NamesKey, the same for the same
  // bytes while the translator lives (none, 0, past kNameIds - 1 names).
  std::uint32_t NameId(std::string_view name);

  // Included documents are read into the element that named them; their own
  // folio root writes no second prefix.
  void SetIncluding(bool including) { m_including = including; }

 private:
  // FindElementRule below the current rule, remembered for the table: a
  // document asks for the same few names under the same rules again and again.
  struct FoundRule {
    std::uint64_t head = 0;  // NameHead(name)
    std::string name;
    bool found = false;
    ResolvedRule rule;
    std::string ruleName;  // the applied rule's name in UTF-8
    CompiledBlock *start = nullptr, *end = nullptr;
    // The desc blocks that write, nested ones after the desc they are in:
    // the order they apply in, worked out once for the rule. With each its
    // type, at hand: a style block of an element with no style data is
    // passed by without reading the block.
    struct Desc {
      CompiledBlock* block;
      int type;
    };
    std::vector<Desc> descs;
    // What every element asks of the rule's record, kept here at hand.
    bool isLast = false, noText = false, lap = false;
  };
  // StartElement's and EndElement's work, in line in OnStartElement and
  // OnEndElement (every element: a call less for each).
  inline int OpenElement(std::string_view name, const Attributes& attributes, bool synthetic);
  inline int CloseElement();
  const FoundRule* FindRule(std::string_view name, std::optional<FoundRule>& scratch);
  // FindRule for a name not in known (the list of the current rule).
  const FoundRule* FindNewRule(std::string_view name, std::uint64_t head, std::vector<FoundRule>& known,
                               std::optional<FoundRule>& scratch);
  // The rules found below a rule: m_foundRules, with the last few rules'
  // lists at hand (a document goes in and out of the same few rules).
  struct FoundAtHand;
  FoundAtHand& FoundBelow(const PageFolder* rule);
  // FoundBelow for a rule whose list is not at hand: found in the map
  // and put at hand.
  std::vector<FoundRule>& FoundBelowAnew(const PageFolder* rule);
  // Rule application.
  void ApplyBlock(CompiledBlock* compiled, const Attributes& attributes, int kind);
  // An item of a block with the attribute it takes (none when it takes
  // none): its sides by its form, then its text, through the one writer
  // every kind of item shares. False when it wrote nothing (a path it
  // reads has nothing, an attribute it names is not there).
  bool ApplyItem(int kind, const CompiledBlock& compiled, const CompiledItem& c, const Attribute* attribute,
                 const Attributes& attributes);
  // The same, kept out of line: the plan loop calls it from two places.
  [[gnu::noinline]] bool ApplyItemWhilePlanning(int kind, const CompiledBlock& compiled, const CompiledItem& c,
                              const Attribute* attribute, const Attributes& attributes);
  // An include's item (DOWNLOADXML, DOWNLOADVSTYLE): the value of the
  // attribute named name becomes the element's include; none when there is
  // no such attribute.
  const std::string_view* IncludeNamed(SideForm form, std::string_view name, const Attributes& attributes);
  void ApplyRepeatBlock(CompiledBlock* compiled, const Attributes& attributes);
  void CompileRepeat(CompiledBlock& compiled);
  void ApplyStyleBlock(ElementRule* rule, CompiledBlock* compiled);
  // Adds the block of desc (when it is an array, repeat or style block) and
  // its nested descs to descs.
  void AddDescs(PageFolder* desc, std::vector<FoundRule::Desc>& descs);
  std::string& BlockText(const CompiledBlock& compiled, int kind);
  void PlaceDescText(CompiledBlock& compiled, const std::string& text);
  bool Passes(CompiledBlock& compiled, PageFolder* blockNode, std::string_view name);
  bool PassesFirst(CompiledBlock& compiled, PageFolder* blockNode, std::string_view name, std::uint64_t head);
  bool AnyPasses(CompiledBlock& compiled, PageFolder* blockNode, const Attributes& attributes);
  // A side of form form as a view: of the compiled table text, of a
  // worked-out expression, or of scratch (a path's text); false when it
  // reads nothing.
  bool SideView(LPCWSTR side, SideForm form, std::string_view literal, std::string& scratch, std::string_view* view);
  CompiledBlock* Compiled(PageFolder* blockNode);
  // worked: the expressions' texts by item, taken in as literal texts
  // (none: the table's texts alone).
  std::vector<CompiledItem> JoinLiterals(const CompiledBlock& compiled, bool start,
                                         const std::vector<std::string>* worked);
  // The joined items for this document.
  const CompiledBlock::Joined& JoinedItems(CompiledBlock& compiled) {
    if (!compiled.decodes) return compiled.joined;
    if (compiled.documentNow == m_documents) return *compiled.joinedNow;
    return JoinForDocument(compiled);
  }
  const CompiledBlock::Joined& JoinForDocument(CompiledBlock& compiled);
  void Join(const CompiledBlock& compiled, const std::vector<std::string>* worked, CompiledBlock::Joined& joined);
  // Whether a path of the table can name an item called name (!name).
  bool PathNames(std::string_view name);
  // The longest name a path of the table names (the names gathered once
  // per table).
  size_t LongestPathName();
  const std::string& DecodedSide(LPCWSTR side);
  bool HasStyleData() { return m_activeStyle && m_activeStyle->RealDataCount() > 0; }
  bool Decode(std::u16string_view expression, VARIANT* result);
  std::u16string EvaluateDecodeOnce(std::u16string_view expression);
  std::string StyleDataString(bool vertical);
  // left by reference: past the registers a view went by the stack, stored
  // in halves and read back whole, which stalls the caller on every item.
  // A side that is the compiled item's own text (item.left, item.right) is
  // the table's and is not copied.
  void WriteItem(int kind, const CompiledBlock& block, WCHAR separator, const CompiledItem& item,
                 const std::string_view& left, const std::string_view* right);
  // A start block's item, added to the element being started: written out
  // with the element (Serialize), read and added to by paths until then.
  void AddStartItem(const CompiledBlock& block, WCHAR separator, const CompiledItem& item, const std::string_view& left,
                    const std::string_view* right);
  // The nodes of the open tree come from a pool: when the tree is finished
  // (or dropped) they go back to it as they are, and each is cleared when
  // it is taken again, keeping the room of its strings and lists. (Cleared
  // as it is about to be written, a node is not gone over a second time
  // after its tree was; what a node left behind is read by nothing until
  // then.)
  [[gnu::always_inline]] ElementNode* NewNode() {
    if (m_nodesUsed < m_nodes.size()) {
      ElementNode* node = m_nodes[m_nodesUsed++].get();
      node->Clear();
      return node;
    }
    return AddNode();
  }
  ElementNode* AddNode();
  void FreeNodes();

  // Output.
  void Flush();
  void Serialize(std::string& buffer, ElementNode* node);
  void MergeParams(const std::string& text, std::string& out);
  struct ParamText {
    std::string name, text;
  };
  const std::vector<ParamText>& SplitParams(const std::string& text, std::vector<ParamText>& spare);
  // Where text is written for a host that takes it joined (JoinsOutput,
  // asked again after every hand-over); none for another host.
  std::string* JoinedText();
  void Output(std::string_view text);
  void OutputPiece(std::string_view text);
  ElementNode* PathNode(std::string_view& path);

  const CPTree* m_table = nullptr;
  PageFolder* m_description = nullptr;
  com::ComPtr<CFolioActiveStyle> m_activeStyle;
  PageFolder* m_currentRule = nullptr;
  ElementNode* m_rootNode = nullptr;
  ElementNode* m_currentNode = nullptr;
  TranslateEngine* m_engine = nullptr;
  std::string m_workText, m_prefixText, m_lastText, m_columnText;
  // The document's text inside the open tree, in the order it came (the
  // nodes' runs), and the run it goes to now: none while the element open
  // keeps no text.
  std::string m_treeText;
  TextRun* m_textRun = nullptr;
  std::string_view TreeText(const TextRun& run) const { return {m_treeText.data() + run.at, run.size}; }
  std::string m_left, m_right;                        // ApplyBlock's sides of an item
  std::string* m_blockText = nullptr;                 // where WriteItem writes a desc or end block's text
  std::string m_tag;                                  // a pass-through tag
  std::vector<std::unique_ptr<ElementNode>> m_nodes;  // the first m_nodesUsed are the open tree's
  size_t m_nodesUsed = 0;
  // A finished tree's text for a host that takes each piece, its room kept
  // for the next.
  std::string m_pageText;
  // The text for a host that takes it joined, up to the next hand-over
  // (m_joinOutput: -1 not asked yet).
  std::string m_pendingOutput;
  int m_joinOutput = -1;
  std::string m_lapPrefix, m_lapSuffix;
  bool m_hasLap = false;
  bool m_lapActive = false;
  std::string m_styleAttrName;
  // The attribute names' numbers (NameId).
  std::unordered_map<std::string, std::uint32_t> m_nameIds;
  // The key of the names of the element being started (none: 0), which a
  // block's plan is known good for when it was made for the same key.
  NamesKey m_namesKey = 0;
  // Which attributes an element of the names of key gives the style
  // selection (their places, -1 none), for the style attribute's name
  // as it is: an element of the same names has them at the same places.
  struct StylePicks {
    NamesKey key = 0;
    std::int8_t id = -1, cls = -1, ref = -1;
  };
  static constexpr size_t kStylePicks = 32;
  StylePicks m_stylePicks[kStylePicks];
  std::string m_styleElement = "style";
  int m_columnDepth = 0;
  unsigned long m_documents = 0;  // the folio roots started: a document's number
  // The PARAM text of the last property element serialised (its node's,
  // while the tree is written), none after it was merged: split only where
  // a merge asks for it (into m_splitParams or m_propertySpare).
  const std::string* m_propertyText = nullptr;
  std::vector<ParamText> m_propertySpare;
  std::unordered_map<std::string, std::vector<ParamText>> m_splitParams;
  std::vector<std::pair<std::u16string, std::u16string>> m_rootAttributes;
  std::unordered_map<const PageFolder*, std::vector<FoundRule>> m_foundRules;
  // Children of a rule come in the order they did before (a document's
  // sections are alike), the order its list was made in: the entry found
  // last, or the one after it, is tried first (an index into found, which
  // is checked like any other). The list's entries are at hand too, as far
  // as count (they stay where they are: the list keeps its first room).
  struct FoundAtHand {
    const PageFolder* rule = nullptr;
    std::vector<FoundRule>* found = nullptr;
    FoundRule* first = nullptr;
    std::uint32_t count = 0, last = 0;
  };
  static constexpr size_t kFoundAtHand = 16;
  FoundAtHand m_foundAtHand[kFoundAtHand];
  // A rule's place at hand: its address mixed, so that rules whose
  // addresses agree in a few low bits (nodes of one table, allocated
  // alike) do not take each other's place.
  FoundAtHand& AtHand(const PageFolder* rule) {
    const std::uint64_t mixed = reinterpret_cast<std::uintptr_t>(rule) * 0x9E3779B97F4A7C15ull;
    static_assert(kFoundAtHand == 16, "the top four bits pick the place");
    return m_foundAtHand[mixed >> 60];
  }
  std::unordered_map<const PageFolder*, CompiledBlock> m_compiled;
  // The item names (!name) the table's paths use, gathered once per table.
  std::vector<std::string> m_pathNames;
  bool m_pathNamesRead = false;
  size_t m_longestPathName = 0;
  // The texts of the expressions worked out for this document.
  std::map<std::u16string, std::u16string, std::less<>> m_decoded;
  std::unordered_map<LPCWSTR, std::string> m_decodedSides;
  bool m_unicodePage = false;
  bool m_including = false;
};

// Whether two names are equal, ASCII letters in either case (names are
// short and compared very often: byte by byte, in place).
inline bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x == y) continue;
    const unsigned lower = x | 0x20u;
    if ((x ^ y) != 0x20 || lower < 'a' || lower > 'z') return false;
  }
  return true;
}

// (in line where it is called: once per start item of every element)
[[gnu::always_inline]] inline void PageTranslator::AddStartItem(const CompiledBlock& block, WCHAR separator,
                                                                const CompiledItem& item, const std::string_view& left,
                                                                const std::string_view* right) {
  ElementNode& node = *m_currentNode;
  ElementItem& e = node.NewItem();
  e.quoteOpen = block.block->quoteOpen;
  e.quoteClose = block.block->quoteClose;
  e.separator = separator;
  e.space = block.spaceText;
  node.SetText(e.name, left, left.data() == item.left.data());
  e.hasValue = right != nullptr;
  if (right)
    node.SetText(e.value, *right, right->data() == item.right.data());
  else
    e.value = {};
}

// Appends a table's character (a quote, a separator) in UTF-8.
void AppendWideChar(std::string& out, WCHAR c);
inline void AppendChar(std::string& out, WCHAR c) {
  if (c < 0x80)
    out += static_cast<char>(c);
  else
    AppendWideChar(out, c);
}

// The text with its #include('file'); directives of scripts rewritten to
// _include and a script tag for each file written before it.
std::u16string ScanScriptIncludes(std::u16string_view text);
std::string ScanScriptIncludes(std::string_view text);
// Appends the value between the quotes (single_auto: apostrophes where
// NeedsQuotes says so). A quote character inside a quoted value is written
// as an entity (&quot; or &#39;), so that it cannot end its attribute.
void WriteQuoted(std::u16string& out, WCHAR quoteOpen, WCHAR quoteClose, const std::u16string* value);
void WriteQuoted(std::string& out, WCHAR quoteOpen, WCHAR quoteClose, const std::string_view* value);
// An item: its name, then its separator (if any), its value quoted as
// WriteQuoted writes it (none: the quotes alone, if any) and the block's
// space (if any).
void WriteItemText(std::string& out, std::string_view name, WCHAR separator, WCHAR quoteOpen, WCHAR quoteClose,
                   const std::string_view* value, const std::string* space);
// Whether a value needs quotes of single_auto: all but a braced list of
// quoted items such as {'a','b'}.
bool NeedsQuotes(std::u16string_view value);
bool NeedsQuotes(std::string_view value);

}  // namespace folio::dochost
