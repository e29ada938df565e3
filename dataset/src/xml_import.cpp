// Reading the data-set XML document for import (on the import's worker
// thread), and the row texts made of what it read (on the page's thread).
#include "com/ptr.h"
#include "common/text_functions.h"
#include "core/bstr.h"
#include "core/codepage.h"
#include "core/variant.h"
#include "dataset/record_codes.h"
#include "dataset/row_store.h"
#include "dataset/xml_exchange.h"

namespace folio::dataset {

using com::ComPtr;
using core::Bstr;
using core::Variant;

namespace {

bool IsElementNamed(IXMLDOMNode* node, std::u16string_view name) {
  DOMNodeType type = NODE_INVALID;
  if (FAILED(node->get_nodeType(&type)) || type != NODE_ELEMENT) return false;
  Bstr nodeName;
  node->get_nodeName(&nodeName);
  return nodeName.view() == name;
}

ComPtr<IXMLDOMNode> FirstChild(IXMLDOMNode* node) {
  ComPtr<IXMLDOMNode> child;
  node->get_firstChild(child.put());
  return child;
}

ComPtr<IXMLDOMNode> Next(IXMLDOMNode* node) {
  ComPtr<IXMLDOMNode> next;
  node->get_nextSibling(next.put());
  return next;
}

// The first element of that name in document order, at any depth.
ComPtr<IXMLDOMNode> FindFirst(IXMLDOMDocument* document, std::u16string_view name) {
  ComPtr<IXMLDOMNodeList> found;
  ComPtr<IXMLDOMNode> first;
  if (SUCCEEDED(document->getElementsByTagName(Bstr(name).get(), found.put())) && found)
    found->get_item(0, first.put());
  return first;
}

// An attribute's text; nullopt when the element has none.
std::optional<std::u16string> Attribute(IXMLDOMNode* node, std::u16string_view name) {
  ComPtr<IXMLDOMElement> element = ComPtr<IXMLDOMNode>(node).As<IXMLDOMElement>();
  Variant value;
  if (!element || element->getAttribute(Bstr(name).get(), &value) != S_OK || value.vt != VT_BSTR) return std::nullopt;
  return std::u16string(core::BstrView(value.bstrVal));
}

int LeadingDigits(std::u16string_view text) {
  long long value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') break;
    value = value * 10 + (c - u'0');
    if (value > 0x7FFFFFFF) return 0x7FFFFFFF;
  }
  return static_cast<int>(value);
}

XmlColumn ReadColumn(IXMLDOMNode* node) {
  XmlColumn column;
  column.id = Attribute(node, u"Name").value_or(u"Column");
  if (auto type = Attribute(node, u"Type")) column.type = XmlTypeCode(*type);
  auto size = Attribute(node, u"Size");
  column.size = size && !size->empty() ? LeadingDigits(*size) : XmlDefaultSize(column.type);
  if (auto decimals = Attribute(node, u"Decimal"); decimals && column.type == kTypeDecimal)
    column.decimals = LeadingDigits(*decimals);
  if (auto property = Attribute(node, u"Property")) column.property = XmlPropertyCode(*property);
  return column;
}

// A document by the ProgID, synchronous, keeping white space.
HRESULT NewDocument(ComPtr<IXMLDOMDocument>& document, bool preserveWhiteSpace) {
  HRESULT hr = CreateXmlDocument(document.put());
  if (FAILED(hr)) return hr;
  if (preserveWhiteSpace) document->put_preserveWhiteSpace(VARIANT_TRUE);
  document->put_async(VARIANT_FALSE);
  return S_OK;
}

// The parse error of a document, formatted; empty when it parsed.
std::u16string ParseFailure(IXMLDOMDocument* document) {
  ComPtr<IXMLDOMParseError> error;
  LONG code = 0;
  if (SUCCEEDED(document->get_parseError(error.put())) && error) error->get_errorCode(&code);
  return code == 0 ? std::u16string() : FormatXmlParseError(error.get());
}

constexpr char16_t kCreateFailed[] = u"ImportXML Error : CreateInstance Fail - Msxml2.DOMDocument";

}  // namespace

std::u16string BuildXmlRowText(RowStore& store, const XmlRow& row, UINT codePage) {
  std::u16string text;
  for (size_t k = 0; k < row.values.size(); ++k) {
    const std::u16string& value = row.values[k];
    const ColumnRecord* column = store.Column(static_cast<int>(k));
    const int type = column ? column->type : 0;
    if (type == kTypeString || type == kTypeChar || type == kTypeUrl) {
      std::string narrow = core::ToNarrow(value, codePage);
      const size_t size = static_cast<size_t>(std::max(column->size, 0));
      if (narrow.size() > size) {
        narrow.resize(core::CutToBytes(narrow, size, codePage));
        common::AppendQuotedW(text, core::ToWide(narrow, codePage));
      } else {
        common::AppendQuotedW(text, value);
      }
    } else {
      text += value;
    }
    if (k + 1 < row.values.size() || row.trailingComma) text += u',';
  }
  return text;
}

bool ReadXmlImport(std::u16string_view url, std::u16string_view xslUrl, const std::atomic<int>& running,
                   size_t batchRows, const XmlImportOutput& output) {
  ComPtr<IXMLDOMDocument> document;
  if (FAILED(NewDocument(document, true))) {
    output.failed(kErrorXmlCreate, kCreateFailed);
    return false;
  }
  VARIANT_BOOL loaded = VARIANT_FALSE;
  document->load(Variant(url), &loaded);
  if (std::u16string failure = ParseFailure(document.get()); !failure.empty()) {
    output.failed(kErrorXmlLoad, failure);
    return false;
  }

  if (!xslUrl.empty()) {
    ComPtr<IXMLDOMDocument> style;
    if (FAILED(NewDocument(style, false))) {
      output.failed(kErrorXmlCreate, kCreateFailed);
      return false;
    }
    style->load(Variant(xslUrl), &loaded);
    if (std::u16string failure = ParseFailure(style.get()); !failure.empty()) {
      output.failed(kErrorXslLoad, failure);
      return false;
    }
    // A transform that fails shows itself as a result that does not parse.
    Bstr transformed;
    document->transformNode(style.get(), &transformed);
    document->loadXML(transformed.get(), &loaded);
    if (std::u16string failure = ParseFailure(document.get()); !failure.empty()) {
      output.failed(kErrorXslProcessing, failure);
      return false;
    }
  }

  ComPtr<IXMLDOMNode> columnsNode = FindFirst(document.get(), u"Columns");
  if (!columnsNode) {
    output.failed(kErrorXmlTag, u"<Columns>");
    return false;
  }
  std::vector<XmlColumn> columns;
  for (ComPtr<IXMLDOMNode> node = FirstChild(columnsNode.get()); node && running == 1; node = Next(node.get()))
    if (IsElementNamed(node.get(), u"Column")) columns.push_back(ReadColumn(node.get()));
  output.columns(std::move(columns));

  std::vector<XmlRow> batch;
  if (ComPtr<IXMLDOMNode> rowsNode = FindFirst(document.get(), u"Rows")) {
    for (ComPtr<IXMLDOMNode> node = FirstChild(rowsNode.get()); node && running == 1; node = Next(node.get())) {
      if (!IsElementNamed(node.get(), u"Row")) continue;
      XmlRow row;
      for (ComPtr<IXMLDOMNode> child = FirstChild(node.get()); child && running == 1; child = Next(child.get())) {
        if (!IsElementNamed(child.get(), u"Data")) continue;
        Bstr text;
        child->get_text(&text);
        row.values.emplace_back(text.view());
        // White space after the last value leaves a comma that makes no value.
        row.trailingComma = Next(child.get()) != nullptr;
      }
      if (row.values.empty()) continue;
      batch.push_back(std::move(row));
      if (batch.size() >= batchRows) output.rows(std::exchange(batch, {}));
    }
  }
  if (!batch.empty() && running == 1) output.rows(std::move(batch));
  return running == 1;
}

}  // namespace folio::dataset
