#include "layout_dom.h"

#include "common/colors.h"
#include "core/bstr.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "mgrid/layout/layout_words.h"
#include "xml/xml.h"

namespace folio::mgrid::layout {

bool LoadLayoutDocument(std::u16string_view text, bool clean, DomDocument* document) {
  DomDocument doc;
  if (FAILED(xml::CreateDocument(std::addressof(doc))) || !doc) return false;
  const core::Bstr source(clean ? std::u16string_view(CleanLayoutText(text)) : text);
  VARIANT_BOOL loaded = VARIANT_FALSE;
  if (FAILED(doc->loadXML(source, &loaded)) || loaded != VARIANT_TRUE) return false;
  *document = std::move(doc);
  return true;
}

bool ChildNodes(IXMLDOMNode* node, DomNodeList* list, long* count) {
  DomNodeList children;
  if (FAILED(node->get_childNodes(&children)) || !children) return false;
  LONG length = 0;
  if (FAILED(children->get_length(&length))) return false;
  *list = std::move(children);
  *count = length;
  return true;
}

DomNode ItemAt(IXMLDOMNodeList* list, long index) {
  DomNode item;
  if (FAILED(list->get_item(index, &item))) return {};
  return item;
}

bool NodeName(IXMLDOMNode* node, std::u16string* name) {
  core::Bstr text;
  if (FAILED(node->get_nodeName(&text))) return false;
  *name = text.view();
  return true;
}

bool NodeText(IXMLDOMNode* node, std::u16string* text) {
  core::Bstr value;
  if (FAILED(node->get_text(&value))) return false;
  *text = value.view();
  return true;
}

bool IsElement(IXMLDOMNode* node) {
  DOMNodeType type = NODE_INVALID;
  return SUCCEEDED(node->get_nodeType(&type)) && type == NODE_ELEMENT;
}

ElementReader::ElementReader(CLayoutHost* host, IXMLDOMNode* node) : m_host(host) {
  if (node) node->get_attributes(&m_attributes);
}

std::optional<std::u16string> ElementReader::Value(const char16_t* name) {
  if (!m_attributes) return std::nullopt;
  com::ComPtr<IXMLDOMNode> item;
  if (FAILED(m_attributes->getNamedItem(core::Bstr(name), &item)) || !item) return std::nullopt;
  core::Variant value;
  if (FAILED(item->get_nodeValue(&value)) || value.vt != VT_BSTR) {
    m_failed = true;
    return std::nullopt;
  }
  return std::u16string(value.bstrVal ? value.bstrVal : u"", SysStringLen(value.bstrVal));
}

bool ElementReader::Integer(const char16_t* name, int* value) {
  const auto text = Value(name);
  if (!text) return false;
  *value = core::WToI(text->c_str());
  return true;
}

void ElementReader::Boolean(const char16_t* name, BOOL* value) {
  const auto text = Value(name);
  int flag = 0;
  if (text && BooleanWord(*text, &flag)) *value = flag;
}

bool ElementReader::Text(const char16_t* name, common::CWideString* value) {
  const auto text = Value(name);
  if (!text) return false;
  *value = common::CWideString(std::u16string_view(*text));
  return true;
}

bool ElementReader::Expression(std::u16string_view value, CCellStyle& style, int slot) {
  if (!m_host || value.empty() || value[0] != u'@') return false;
  const std::u16string source(value.substr(1));
  style.SetExpression(slot, m_host->CompileExpression(source.c_str()));
  return true;
}

void ElementReader::Color(const char16_t* name, COLORREF* value, CCellStyle* style, int slot) {
  const auto text = Value(name);
  if (!text) return;
  if (style && slot >= 0 && Expression(*text, *style, slot)) return;
  *value = common::ParseColor(text->c_str(), 1);
}

void ElementReader::Align(const char16_t* name, int* value) {
  if (const auto text = Value(name)) AlignWordToValue(*text, value);
}

void ElementReader::BorderStyle(CCellStyle& style) {
  if (const auto text = Value(u"borderstyle")) BorderWordToValue(*text, &style.borderstyle);
}

void ElementReader::FontStyle(CCellStyle& style) {
  const auto text = Value(u"fontstyle");
  if (!text || Expression(*text, style, kSlotFontStyle)) return;
  const int value = FontStyleWordToValue(*text);
  if (value >= 0) style.SetFontStyle(value);
}

void ElementReader::FontSize(CCellStyle& style) {
  const auto text = Value(u"fontsize");
  if (!text || Expression(*text, style, kSlotFontSize)) return;
  style.SetFontSize(core::WToI(text->c_str()));
}

void ElementReader::FontName(CCellStyle& style) {
  const auto text = Value(u"fontname");
  if (!text || Expression(*text, style, kSlotFontName)) return;
  const UINT codePage = m_host ? m_host->GetPageCodePage() : CP_ACP;
  style.SetFontName(core::ToNarrow(*text, codePage).c_str(), codePage);
}

void ElementReader::CommonStyle(CCellStyle& style, int* cursor) {
  Color(u"color", &style.color, &style, kSlotColor);
  Color(u"bgcolor", &style.bgcolor, &style, kSlotBgColor);
  Color(u"bordercolor", &style.bordercolor, &style, kSlotBorderColor);
  BorderStyle(style);
  FontStyle(style);
  FontSize(style);
  FontName(style);
  Align(u"align", &style.align);
  Integer(u"leftmargin", &style.leftmargin);
  Integer(u"rightmargin", &style.rightmargin);
  Integer(u"topmargin", &style.topmargin);
  Integer(u"bottommargin", &style.bottommargin);
  if (cursor) {
    if (const auto text = Value(u"cursor"); text && !Expression(*text, style, kSlotCursor)) {
      // A word outside the table shows the arrow, as the grid does for any
      // value it does not know.
      const int value = CursorWordToValue(*text);
      *cursor = value ? value : kCursorArrow;
    }
  }
  if (const auto text = Value(u"displayformat"); text && !Expression(*text, style, kSlotDisplayFormat))
    style.displayformat = common::CWideString(std::u16string_view(*text));
}

}  // namespace folio::mgrid::layout
