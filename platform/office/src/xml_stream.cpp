#include "xml_stream.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <cstring>

namespace folio::office {

namespace {

std::string_view View(const xmlChar* text) {
  return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

}  // namespace

std::string_view XmlStream::Attributes::Get(std::string_view name) const {
  // Five pointers per attribute: local name, prefix, URI, value start, value end.
  for (int i = 0; i < m_count; ++i) {
    const char** a = m_raw + 5 * i;
    if (name == a[0]) return std::string_view(a[3], static_cast<size_t>(a[4] - a[3]));
  }
  return {};
}

bool XmlStream::Attributes::Has(std::string_view name) const {
  for (int i = 0; i < m_count; ++i)
    if (name == m_raw[5 * i]) return true;
  return false;
}

void XmlStream::Fail(std::string reason) {
  if (m_failure.empty()) m_failure = std::move(reason);
  if (m_context) xmlStopParser(static_cast<xmlParserCtxtPtr>(m_context));
}

struct XmlStreamCallbacks {
  static void StartElement(void* self, const xmlChar* localname, const xmlChar*, const xmlChar*, int, const xmlChar**,
                           int attributeCount, int, const xmlChar** attributes) {
    auto* stream = static_cast<XmlStream*>(self);
    if (!stream->m_failure.empty()) return;
    stream->Start(View(localname), XmlStream::Attributes(reinterpret_cast<const char**>(attributes), attributeCount));
  }
  static void EndElement(void* self, const xmlChar* localname, const xmlChar*, const xmlChar*) {
    auto* stream = static_cast<XmlStream*>(self);
    if (!stream->m_failure.empty()) return;
    stream->End(View(localname));
  }
  static void Characters(void* self, const xmlChar* text, int length) {
    auto* stream = static_cast<XmlStream*>(self);
    if (stream->m_gathering) stream->m_text.append(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
  }
  static void DocumentType(void* self, const xmlChar*, const xmlChar*, const xmlChar*) {
    static_cast<XmlStream*>(self)->Fail("it declares a document type, which office parts never do");
  }
  static xmlEntityPtr NoEntity(void*, const xmlChar*) { return nullptr; }
  static void Quiet(void*, const char*, ...) {}
  static void StructuredError(void* self, xmlErrorPtr error) {
    auto* stream = static_cast<XmlStream*>(self);
    if (!error || error->level < XML_ERR_ERROR || !stream->m_failure.empty()) return;
    std::string message = error->message ? error->message : "not well-formed";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    stream->m_failure = "line " + std::to_string(error->line) + ": " + message;
  }
};

bool XmlStream::ReadPart(const ZipPackage& package, std::string_view part, std::string* error) {
  xmlSAXHandler handler;
  std::memset(&handler, 0, sizeof handler);
  handler.initialized = XML_SAX2_MAGIC;
  handler.startElementNs = &XmlStreamCallbacks::StartElement;
  handler.endElementNs = &XmlStreamCallbacks::EndElement;
  handler.characters = &XmlStreamCallbacks::Characters;
  handler.cdataBlock = &XmlStreamCallbacks::Characters;
  handler.internalSubset = &XmlStreamCallbacks::DocumentType;
  handler.externalSubset = &XmlStreamCallbacks::DocumentType;
  handler.getEntity = &XmlStreamCallbacks::NoEntity;
  handler.getParameterEntity = &XmlStreamCallbacks::NoEntity;
  handler.warning = &XmlStreamCallbacks::Quiet;
  handler.error = &XmlStreamCallbacks::Quiet;
  handler.serror = &XmlStreamCallbacks::StructuredError;

  m_failure.clear();
  m_text.clear();
  m_gathering = false;
  const std::string name(part);
  xmlParserCtxtPtr context = xmlCreatePushParserCtxt(&handler, this, nullptr, 0, name.c_str());
  if (!context) {
    *error = "no memory to read " + name;
    return false;
  }
  // Without entity replacement the parser hands "&amp;" in an attribute
  // value on as "&#38;" (a sheet named "R&D" would read as "R&#38;D").
  // Only the five predefined entities can be replaced: a part that
  // declares a document type is refused at its declaration.
  xmlCtxtUseOptions(context, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOENT);
  m_context = context;
  std::string readError;
  const bool read = package.Read(
      part,
      [&](const char* bytes, size_t size) {
        // The pieces are at most 64 KB, well within an int.
        xmlParseChunk(context, bytes, static_cast<int>(size), 0);
        return m_failure.empty() && !context->disableSAX;
      },
      &readError);
  if (read) xmlParseChunk(context, nullptr, 0, 1);
  const bool wellFormed = context->wellFormed != 0;
  m_context = nullptr;
  if (context->myDoc) xmlFreeDoc(context->myDoc);
  xmlFreeParserCtxt(context);
  if (!m_failure.empty()) {
    *error = name + ": " + m_failure;
    return false;
  }
  if (!read) {
    *error = readError.empty() ? name + ": not well-formed XML" : readError;
    return false;
  }
  if (!wellFormed) {
    *error = name + ": not well-formed XML";
    return false;
  }
  return true;
}

}  // namespace folio::office
