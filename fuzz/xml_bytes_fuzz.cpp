// XML documents from bytes, as a server's answer reaches a page
// (responseXML, load): the encoding found from the byte-order mark or the
// declaration, the parse, then the document's text, saved in its own
// encoding and loaded back. The input is up to four parts split by
// "\n\xFF\xFF\n": the document's bytes, the SelectionNamespaces text, an
// XPath query, and a style sheet's bytes applied to the document (the last
// two only on small documents: a query's cost is the page's own).
//
// A document that loads gives a text that loads again to the same text,
// and saves to bytes that load back to it too.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "com/apartment.h"
#include "com/object.h"
#include "com/stream.h"
#include "core/bstr.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "document.h"
#include "xml/msxml.h"

using folio::com::ComPtr;
using folio::core::Bstr;
using folio::core::Variant;
using folio::xml::DomDocument;

namespace {

constexpr std::string_view kSeparator = "\n\xFF\xFF\n";
// Queries and style sheets run on documents this small only.
constexpr size_t kQueriedDocument = 4096;
constexpr size_t kQuery = 256;

std::vector<std::string_view> Parts(std::string_view input) {
  std::vector<std::string_view> parts;
  while (parts.size() < 3) {
    const size_t at = input.find(kSeparator);
    if (at == std::string_view::npos) break;
    parts.push_back(input.substr(0, at));
    input.remove_prefix(at + kSeparator.size());
  }
  parts.push_back(input);
  parts.resize(4);
  return parts;
}

ComPtr<DomDocument> Loaded(std::string_view bytes) {
  ComPtr<DomDocument> document;
  if (FAILED(folio::com::MakeInto(std::addressof(document)))) __builtin_trap();
  document->LoadBytes(bytes, u"http://fuzz.test/doc.xml");
  return document;
}

bool HasContent(DomDocument& document) {
  ComPtr<IXMLDOMElement> root;
  return document.get_documentElement(root.put()) == S_OK && root;
}

std::u16string XmlOf(IXMLDOMNode& node) {
  Bstr text;
  if (FAILED(node.get_xml(&text))) __builtin_trap();
  return std::u16string(text.view());
}

std::string Saved(DomDocument& document) {
  ComPtr<IStream> stream = folio::com::CreateMemoryStream();
  if (FAILED(document.save(Variant(static_cast<IUnknown*>(stream.get()))))) return {};
  STATSTG stat{};
  stream->Stat(&stat, STATFLAG_NONAME);
  std::string bytes(static_cast<size_t>(stat.cbSize.QuadPart), '\0');
  stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
  ULONG read = 0;
  stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
  bytes.resize(read);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const HRESULT apartment = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  (void)apartment;
  const std::vector<std::string_view> parts = Parts({reinterpret_cast<const char*>(data), size});
  ComPtr<DomDocument> document = Loaded(parts[0]);
  if (!HasContent(*document)) return 0;
  const std::u16string text = XmlOf(*document);

  ComPtr<DomDocument> again;
  if (FAILED(folio::com::MakeInto(std::addressof(again)))) __builtin_trap();
  VARIANT_BOOL ok = VARIANT_FALSE;
  again->loadXML(Bstr(text), &ok);
  if (ok != VARIANT_TRUE || XmlOf(*again) != text) __builtin_trap();
  const std::string bytes = Saved(*document);
  if (!bytes.empty() && XmlOf(*Loaded(bytes)) != text) __builtin_trap();

  const std::u16string namespaces = folio::core::Utf8ToUtf16(parts[1]);
  document->setProperty(Bstr(u"SelectionNamespaces"), Variant(namespaces));
  if (parts[0].size() > kQueriedDocument || parts[2].size() > kQuery) return 0;
  ComPtr<IXMLDOMNodeList> found;
  if (!parts[2].empty() && SUCCEEDED(document->selectNodes(Bstr(folio::core::Utf8ToUtf16(parts[2])), found.put())) &&
      found) {
    LONG count = 0;
    found->get_length(&count);
    for (LONG i = 0; i < count && i < 16; ++i) {
      ComPtr<IXMLDOMNode> node;
      if (SUCCEEDED(found->get_item(i, node.put())) && node) XmlOf(*node);
    }
  }
  if (parts[3].empty() || parts[3].size() > kQueriedDocument) return 0;
  ComPtr<DomDocument> style = Loaded(parts[3]);
  if (!HasContent(*style)) return 0;
  Bstr output;
  document->transformNode(style.get(), &output);
  ComPtr<DomDocument> target;
  if (FAILED(folio::com::MakeInto(std::addressof(target)))) __builtin_trap();
  document->transformNodeToObject(style.get(),
                                  Variant(static_cast<IDispatch*>(static_cast<IXMLDOMDocument2*>(target.get()))));
  return 0;
}
