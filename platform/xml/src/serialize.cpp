#include "serialize.h"

#include <libxml/xmlsave.h>

#include "core/wtext.h"
#include "encoding.h"
#include "libxml.h"
#include "parse.h"

namespace folio::xml {

namespace {

std::string SaveTree(xmlNodePtr node) {
  xmlBufferPtr buffer = xmlBufferCreate();
  xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer, "UTF-8", XML_SAVE_NO_DECL | XML_SAVE_AS_XML);
  if (save) {
    xmlSaveTree(save, node);
    xmlSaveClose(save);
  }
  std::string out(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
  xmlBufferFree(buffer);
  return out;
}

std::u16string EscapeAttributeValue(std::u16string_view value) {
  std::u16string out;
  for (char16_t c : value) {
    switch (c) {
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'"': out += u"&quot;"; break;
      case u'\n': out += u"&#10;"; break;
      case u'\r': out += u"&#13;"; break;
      case u'\t': out += u"&#9;"; break;
      default: out += c;
    }
  }
  return out;
}

std::u16string AttributeXml(xmlAttrPtr attribute) {
  XmlString value(xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attribute)));
  std::u16string name;
  if (attribute->ns && attribute->ns->prefix) name = Wide(attribute->ns->prefix) + u":";
  name += Wide(attribute->name);
  return name + u"=\"" + EscapeAttributeValue(Wide(value.get())) + u"\"";
}

std::u16string DocumentText(xmlDocPtr doc, bool keepEncoding) {
  std::u16string out;
  for (xmlNodePtr child = doc->children; child; child = child->next) {
    if (IsDeclaration(child)) {
      std::u16string data = Wide(child->content);
      out += u"<?xml " + (keepEncoding ? data : WithoutEncoding(data)) + u"?>";
    } else {
      out += folio::core::Utf8ToUtf16(SaveTree(child));
    }
    out += u"\r\n";
  }
  return out;
}

}  // namespace

std::u16string NodeXml(xmlNodePtr node) {
  switch (node->type) {
    case XML_DOCUMENT_NODE: return DocumentText(reinterpret_cast<xmlDocPtr>(node), false);
    case XML_ATTRIBUTE_NODE: return AttributeXml(reinterpret_cast<xmlAttrPtr>(node));
    default:
      if (IsDeclaration(node)) return u"<?xml " + WithoutEncoding(Wide(node->content)) + u"?>";
      return folio::core::Utf8ToUtf16(SaveTree(node));
  }
}

std::u16string DocumentTextForSave(xmlDocPtr doc) { return DocumentText(doc, true); }

std::u16string DocumentEncoding(xmlDocPtr doc) {
  for (xmlNodePtr child = doc->children; child; child = child->next)
    if (IsDeclaration(child)) return DeclaredEncoding(Wide(child->content));
  return {};
}

}  // namespace folio::xml
