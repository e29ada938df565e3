// The page's text through libxml2's HTML parser, in its recovering mode,
// its events made into our own tree as they come. The text arrives decoded
// and goes to libxml2 as UTF-8, which it is told to keep whatever the
// page's META tags say.
//
// As in browsers, nothing of a page is dropped for being odd: a NUL
// character reads as U+FFFD (libxml2 would take it for the end of the
// text), and elements nested deeper than kMaxDepth join the element at that
// depth as its children, in their order, instead of nesting further (so
// that nothing that walks the tree later recurses without end). Errors
// that make libxml2 stop reading early are told to the caller, and so is
// the first element nested too deep. A tag of
// very many attributes is read in parts (crowded_tags.h).
#include "html/parser.h"

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <memory>
#include <mutex>

#include "core/wtext.h"
#include "crowded_tags.h"

namespace folio::html {

namespace {

// The deepest an element is nested in the tree (browsers keep a few hundred).
constexpr size_t kMaxDepth = 512;

std::u16string Wide(const xmlChar* text) {
  return text ? folio::core::Utf8ToUtf16(reinterpret_cast<const char*>(text)) : std::u16string();
}

// The tree as libxml2's events build it.
class TreeBuilder {
 public:
  TreeBuilder(htmlParserCtxtPtr context, const SetAside& aside) : m_context(context), m_aside(aside) {}

  void Start(const xmlChar* name, const xmlChar** attributes) {
    HtmlNode element;
    element.kind = HtmlNode::Kind::Element;
    element.tag = folio::core::ToLowerAscii(Wide(name));
    element.line = Line();
    for (const xmlChar** a = attributes; a && a[0]; a += 2) element.attributes.push_back(ParsedAttribute(a[0], a[1]));
    RestoreCrowdedAttributes(element.attributes, m_aside);
    // A table's rows lie in a body: a row written in the table itself is in
    // the body the browser implies, which ends where a section or caption
    // of the table begins.
    if (!m_open.empty() && m_open.back().implied &&
        (element.tag == u"tbody" || element.tag == u"thead" || element.tag == u"tfoot" || element.tag == u"caption" ||
         element.tag == u"colgroup" || element.tag == u"col"))
      m_open.pop_back();
    if (element.tag == u"tr" && !m_open.empty() && Node(m_open.back()).tag == u"table") {
      HtmlNode body;
      body.tag = u"tbody";
      body.line = element.line;
      Open(std::move(body));
      m_open.back().implied = true;
    }
    Open(std::move(element));
    m_lastLine = Line();
  }

  void End() {
    // The end of a table ends the body implied in it.
    while (!m_open.empty() && m_open.back().implied) m_open.pop_back();
    if (!m_open.empty()) m_open.pop_back();
    m_lastLine = Line();
  }

  void Open(HtmlNode element) {
    if (m_open.size() < kMaxDepth) {
      std::vector<HtmlNode>& list = m_open.empty() ? m_top : Node(m_open.back()).children;
      list.push_back(std::move(element));
      m_open.push_back({&list.back(), 0});
    } else {
      // Too deep: a child of the deepest element the tree keeps (the
      // page's author hears it once, as the page is not laid out as
      // written).
      if (!m_toldDepth) {
        m_toldDepth = true;
        m_problems.push_back("line " + std::to_string(Line()) + ": elements are nested more than " +
                             std::to_string(kMaxDepth) + " deep: those below that depth are read one after another "
                             "at it");
      }
      std::vector<HtmlNode>& list = m_open[kMaxDepth - 1].node->children;
      list.push_back(std::move(element));
      m_open.push_back({nullptr, list.size() - 1});
    }
  }

  void Text(const xmlChar* text, int length) {
    if (length <= 0) return;
    std::u16string wide =
        folio::core::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(text), static_cast<size_t>(length)));
    std::vector<HtmlNode>& list = m_open.empty() ? m_top : Node(m_open.back()).children;
    if (!list.empty() && list.back().kind == HtmlNode::Kind::Text) {
      list.back().text += wide;
    } else {
      HtmlNode node;
      node.kind = HtmlNode::Kind::Text;
      node.text = std::move(wide);
      node.line = m_lastLine;  // where the text began: where the event before it ended
      list.push_back(std::move(node));
    }
    m_lastLine = Line();
  }

  void Error(const xmlError& error) {
    if (error.level != XML_ERR_FATAL) return;  // the parser recovers from the others
    std::string message = error.message ? error.message : "an error";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    m_problems.push_back("line " + std::to_string(error.line) + ": " + message + "; the page is read up to there");
  }

  void Declare(const xmlChar* name, const xmlChar* publicId, const xmlChar* systemId) {
    if (!m_doctype) m_doctype = Doctype{Wide(name), Wide(publicId), Wide(systemId)};
  }

  std::vector<HtmlNode> TakeTop() { return std::move(m_top); }
  std::optional<Doctype> TakeDoctype() { return std::move(m_doctype); }
  const std::vector<std::string>& Problems() const { return m_problems; }

 private:
  // An open element: its node, or past kMaxDepth its place among the
  // children of the deepest kept element (which grow as it takes more).
  struct OpenElement {
    HtmlNode* node;
    size_t index;
    bool implied = false;  // a table's body the page did not write
  };
  HtmlNode& Node(const OpenElement& open) {
    return open.node ? *open.node : m_open[kMaxDepth - 1].node->children[open.index];
  }
  int Line() const { return m_context && m_context->input ? m_context->input->line : 0; }

  htmlParserCtxtPtr m_context;
  const SetAside& m_aside;
  std::vector<HtmlNode> m_top;
  std::vector<OpenElement> m_open;
  int m_lastLine = 1;
  std::vector<std::string> m_problems;
  bool m_toldDepth = false;
  std::optional<Doctype> m_doctype;
};

TreeBuilder& BuilderOf(void* context) {
  return *static_cast<TreeBuilder*>(static_cast<htmlParserCtxtPtr>(context)->_private);
}

void OnStart(void* context, const xmlChar* name, const xmlChar** attributes) {
  BuilderOf(context).Start(name, attributes);
}
void OnEnd(void* context, const xmlChar*) { BuilderOf(context).End(); }
void OnText(void* context, const xmlChar* text, int length) { BuilderOf(context).Text(text, length); }
void OnDoctype(void* context, const xmlChar* name, const xmlChar* publicId, const xmlChar* systemId) {
  BuilderOf(context).Declare(name, publicId, systemId);
}
void OnError(void* context, xmlErrorPtr error) {
  if (error) BuilderOf(context).Error(*error);
}

struct ContextFree {
  void operator()(htmlParserCtxtPtr context) const { htmlFreeParserCtxt(context); }
};

std::vector<HtmlNode> ParseTopLevel(std::u16string_view text, const ProblemSink& problems,
                                    std::optional<Doctype>* doctype = nullptr) {
  static std::once_flag init;
  std::call_once(init, [] { xmlInitParser(); });
  std::u16string clean(text);
  for (char16_t& c : clean)
    if (c == 0) c = 0xFFFD;
  SetAside aside;
  const std::string utf8 = SetAsideCrowdedAttributes(folio::core::Utf16ToUtf8(clean), aside);
  if (utf8.empty()) return {};
  std::unique_ptr<htmlParserCtxt, ContextFree> context(
      htmlCreateMemoryParserCtxt(utf8.data(), static_cast<int>(utf8.size())));
  if (!context || !context->sax) {
    if (problems) problems("the page could not be read: out of memory");
    return {};
  }
  TreeBuilder builder(context.get(), aside);
  context->_private = &builder;
  htmlSAXHandler& sax = *context->sax;
  sax = htmlSAXHandler{};
  sax.startElement = OnStart;
  sax.endElement = OnEnd;
  sax.characters = OnText;
  sax.cdataBlock = OnText;  // SCRIPT and STYLE contents
  sax.internalSubset = OnDoctype;
  sax.serror = OnError;
  sax.initialized = XML_SAX2_MAGIC;  // errors come to serror
  htmlCtxtUseOptions(context.get(), HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                        HTML_PARSE_NONET | HTML_PARSE_IGNORE_ENC | HTML_PARSE_NODEFDTD);
  if (xmlCharEncodingHandlerPtr utf8Handler = xmlFindCharEncodingHandler("UTF-8")) {
    xmlSwitchToEncoding(context.get(), utf8Handler);
    if (context->input->encoding) xmlFree(const_cast<xmlChar*>(context->input->encoding));
    context->input->encoding = xmlStrdup(BAD_CAST "UTF-8");
  }
  htmlParseDocument(context.get());
  if (problems)
    for (const std::string& problem : builder.Problems()) problems(problem);
  if (doctype) *doctype = builder.TakeDoctype();
  return builder.TakeTop();
}

HtmlNode NewElement(std::u16string tag) {
  HtmlNode node;
  node.tag = std::move(tag);
  return node;
}

HtmlNode* FindChild(HtmlNode& parent, std::u16string_view tag) {
  for (HtmlNode& child : parent.children)
    if (child.kind == HtmlNode::Kind::Element && child.tag == tag) return &child;
  return nullptr;
}

}  // namespace

CompatMode CompatModeOf(const std::optional<Doctype>& doctype) {
  if (!doctype || folio::core::ToLowerAscii(doctype->name) != u"html") return CompatMode::Quirks;
  const std::u16string id = folio::core::ToLowerAscii(doctype->publicId);
  // Types of HTML before 4, and of the vendors' HTML of the time.
  static constexpr std::u16string_view kOld[] = {
      u"-//ietf//dtd html", u"-//w3c//dtd html 2", u"-//w3c//dtd html 3", u"-//w3o//dtd w3 html",
      u"-//w3c//dtd w3 html", u"-//w3c//dtd html experimental", u"-//netscape comm. corp.//dtd",
      u"-//microsoft//dtd internet explorer", u"-//softquad", u"-//spyglass//dtd html",
      u"-//webtechs//dtd mozilla html", u"-//sun microsystems corp.//dtd hotjava", u"-//o'reilly and associates//dtd html",
      u"-//metrius//dtd metrius presentational", u"-//as//dtd html 3.0 aswedit", u"-//advasoft ltd//dtd html 3.0 aswedit",
      u"-//sq//dtd html 2.0 hotmetal", u"+//silmaril//dtd html pro"};
  for (std::u16string_view old : kOld)
    if (id.starts_with(old)) return CompatMode::Quirks;
  // A transitional or frameset HTML 4 asks for the standard only with its
  // DTD's address.
  static constexpr std::u16string_view kLoose[] = {u"-//w3c//dtd html 4.0 transitional//", u"-//w3c//dtd html 4.0 frameset//",
                                                    u"-//w3c//dtd html 4.01 transitional//",
                                                    u"-//w3c//dtd html 4.01 frameset//"};
  for (std::u16string_view loose : kLoose)
    if (id.starts_with(loose) && doctype->systemId.empty()) return CompatMode::Quirks;
  return CompatMode::Standards;
}

HtmlNode ParsePage(std::u16string_view text, const ProblemSink& problems) {
  std::optional<Doctype> doctype;
  std::vector<HtmlNode> top = ParseTopLevel(text, problems, &doctype);
  HtmlNode root = NewElement(u"html");
  for (HtmlNode& node : top)
    if (node.kind == HtmlNode::Kind::Element && node.tag == u"html") {
      root = std::move(node);
      break;
    }
  if (!FindChild(root, u"head")) root.children.insert(root.children.begin(), NewElement(u"head"));
  if (!FindChild(root, u"body") && !FindChild(root, u"frameset")) root.children.push_back(NewElement(u"body"));
  root.doctype = std::move(doctype);
  return root;
}

std::vector<HtmlNode> ParseFragment(std::u16string_view text, const ProblemSink& problems) {
  std::vector<HtmlNode> out;
  for (HtmlNode& top : ParseTopLevel(text, problems)) {
    if (top.kind != HtmlNode::Kind::Element || top.tag != u"html") {
      out.push_back(std::move(top));
      continue;
    }
    for (HtmlNode& part : top.children) {
      if (part.kind == HtmlNode::Kind::Element && (part.tag == u"head" || part.tag == u"body")) {
        for (HtmlNode& node : part.children) out.push_back(std::move(node));
      } else {
        out.push_back(std::move(part));
      }
    }
  }
  return out;
}

void InsertNodes(Document& document, Element& parent, size_t index, const std::vector<HtmlNode>& nodes) {
  for (const HtmlNode& node : nodes) {
    if (node.kind == HtmlNode::Kind::Text) {
      const size_t before = parent.Children().size();
      parent.InsertTextAt(index, node.text);
      // Text after text joins it; otherwise it is a child of its own.
      index += parent.Children().size() - before;
      continue;
    }
    folio::com::ComPtr<Element> element = document.CreateElement(node.tag, node.attributes);
    if (!element) continue;
    parent.InsertChildAt(index++, element.get());
    InsertNodes(document, *element, 0, node.children);
  }
}

}  // namespace folio::html
