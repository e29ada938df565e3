// The data-set XML document: type and property words, the export, and
// what a parse failure says.
#include <array>
#include <cstdio>

#include "com/activation.h"
#include "com/ptr.h"
#include "core/bstr.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "dataset/record_codes.h"
#include "dataset/row_store.h"
#include "dataset/xml_exchange.h"

namespace folio::dataset {

using com::ComPtr;
using core::Bstr;
using core::Variant;

namespace {

struct TypeEntry {
  int code;
  std::u16string_view word;
  int defaultSize;
};

constexpr std::array<TypeEntry, 7> kTypes{{
    {kTypeString, u"string", 255},
    {kTypeInt, u"int", 20},
    {kTypeDecimal, u"dec", 20},
    {kTypeDate, u"date", 8},
    {kTypeUrl, u"url", 2047},
    {kTypeChar, u"char", 255},
    {kTypeBigint, u"bigint", 20},
}};

// Appends a new element named `name` to `parent` and answers it.
ComPtr<IXMLDOMElement> AddElement(IXMLDOMDocument* document, IXMLDOMNode* parent, std::u16string_view name,
                                  HRESULT& hr) {
  ComPtr<IXMLDOMElement> element;
  if (FAILED(hr)) return element;
  hr = document->createElement(Bstr(name).get(), element.put());
  if (SUCCEEDED(hr)) hr = parent->appendChild(element.get(), nullptr);
  return element;
}

void SetAttribute(IXMLDOMElement* element, std::u16string_view name, std::u16string_view value, HRESULT& hr) {
  if (SUCCEEDED(hr)) hr = element->setAttribute(Bstr(name).get(), Variant(value));
}

}  // namespace

std::u16string_view XmlTypeWord(int type) {
  for (const TypeEntry& t : kTypes)
    if (t.code == type) return t.word;
  return u"Unknown";
}

int XmlTypeCode(std::u16string_view word) {
  for (const TypeEntry& t : kTypes)
    if (core::WcsIEqualAscii(word, t.word)) return t.code;
  return kTypeString;
}

int XmlDefaultSize(int type) {
  for (const TypeEntry& t : kTypes)
    if (t.code == type) return t.defaultSize;
  return 255;
}

int XmlPropertyCode(std::u16string_view word) {
  // The export writes the property as its number: those numbers read back
  // as the properties they stand for, so that a table keeps its keys.
  if (word.size() == 1 && word[0] >= u'0' + kPropKeyValue && word[0] <= u'0' + kPropRef) return word[0] - u'0';
  if (word == u"const" || word == u"keyvalue") return kPropKeyValue;
  if (word == u"sequence") return kPropSequence;
  if (word == u"notnull") return kPropNotNull;
  if (word == u"ref") return kPropRef;
  return kPropNormal;
}

HRESULT CreateXmlDocument(IXMLDOMDocument** document) {
  *document = nullptr;
  CLSID clsid;
  HRESULT hr = CLSIDFromProgID(kXmlDocumentProgId, &clsid);
  if (FAILED(hr)) return hr;
  return CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IXMLDOMDocument::iid, reinterpret_cast<void**>(document));
}

HRESULT BuildXmlExport(RowStore& store, IXMLDOMDocument* document, std::u16string_view encoding) {
  const std::u16string declared = encoding.empty() ? u"utf-8" : std::u16string(encoding);
  ComPtr<IXMLDOMProcessingInstruction> declaration;
  HRESULT hr = document->createProcessingInstruction(
      Bstr(u"xml").get(), Bstr(u"version=\"1.0\" encoding=\"" + declared + u"\"").get(), declaration.put());
  if (FAILED(hr)) return hr;
  document->put_preserveWhiteSpace(VARIANT_TRUE);
  if (FAILED(hr = document->appendChild(declaration.get(), nullptr))) return hr;

  ComPtr<IXMLDOMElement> dataset = AddElement(document, document, u"Dataset", hr);
  ComPtr<IXMLDOMElement> columns = AddElement(document, dataset.get(), u"Columns", hr);
  const int columnCount = store.GetColumnCount();
  for (int c = 0; c < columnCount && SUCCEEDED(hr); ++c) {
    Bstr id;
    int type = 0, property = 0, size = 0, decimals = 0;
    store.GetColumnInfo(c, &id, &type, &property, &size, &decimals);
    ComPtr<IXMLDOMElement> column = AddElement(document, columns.get(), u"Column", hr);
    SetAttribute(column.get(), u"Name", id.view(), hr);
    SetAttribute(column.get(), u"Type", XmlTypeWord(type), hr);
    SetAttribute(column.get(), u"Size", core::FormatInt(size), hr);
    // The property goes out as its number: an import reads it back as 0.
    if (property != 0) SetAttribute(column.get(), u"Property", core::FormatInt(property), hr);
    if (type == kTypeDecimal) SetAttribute(column.get(), u"Decimal", core::FormatInt(decimals), hr);
  }
  ComPtr<IXMLDOMElement> rows = AddElement(document, dataset.get(), u"Rows", hr);
  const int rowCount = store.GetRowCount();
  for (int r = 0; r < rowCount && SUCCEEDED(hr); ++r) {
    ComPtr<IXMLDOMElement> row = AddElement(document, rows.get(), u"Row", hr);
    for (int c = 0; c < columnCount && SUCCEEDED(hr); ++c) {
      ComPtr<IXMLDOMElement> data = AddElement(document, row.get(), u"Data", hr);
      Bstr text;
      store.GetCellString(r, c, &text);
      if (SUCCEEDED(hr) && !text.empty()) hr = data->put_text(text.get());
    }
  }
  return hr;
}

std::u16string FormatXmlParseError(IXMLDOMParseError* error) {
  LONG code = 0, line = 0, linePosition = 0, filePosition = 0;
  Bstr url, reason, source;
  if (error) {
    error->get_errorCode(&code);
    error->get_url(&url);
    error->get_reason(&reason);
    error->get_srcText(&source);
    error->get_line(&line);
    error->get_linepos(&linePosition);
    error->get_filepos(&filePosition);
  }
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(static_cast<ULONG>(code)));
  std::u16string text = u"XML Error Code : " + core::Utf8ToUtf16(hex) + u" \nURL : " + std::u16string(url.view()) +
                        u" \nLine : " + core::FormatInt(line) + u" \nLinePosition : " + core::FormatInt(linePosition) +
                        u" \nFilePosition : " + core::FormatInt(filePosition) + u"\nReason : " +
                        std::u16string(reason.view()) + u" \nSrcText:" + std::u16string(source.view());
  constexpr size_t kMaxDetail = 1024;
  if (text.size() > kMaxDetail) text.resize(kMaxDetail);
  return text;
}

}  // namespace folio::dataset
