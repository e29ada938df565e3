#include "common/data_list.h"

#include <memory>

#include "com/ptr.h"
#include "core/bstr.h"
#include "core/codepage.h"
#include "xml/xml.h"

namespace folio::common {

DataListRead ReadDataList(std::string_view body, UINT codePage, std::vector<std::string>& names) {
  com::ComPtr<IXMLDOMDocument2> document;
  if (FAILED(xml::CreateDocument(std::addressof(document))) || !document) return DataListRead::kNoDocument;
  core::Bstr text(core::ToWide(body, codePage));
  VARIANT_BOOL loaded = VARIANT_FALSE;
  if (FAILED(document->loadXML(text.get(), &loaded)) || loaded != VARIANT_TRUE) return DataListRead::kUnreadable;
  core::Bstr tag(u"DataList");
  com::ComPtr<IXMLDOMNodeList> list;
  if (FAILED(document->getElementsByTagName(tag.get(), &list)) || !list) return DataListRead::kRead;
  LONG count = 0;
  list->get_length(&count);
  for (LONG i = 0; i < count; ++i) {
    com::ComPtr<IXMLDOMNode> node;
    if (list->get_item(i, &node) != S_OK || !node) continue;
    core::Bstr text;
    if (FAILED(node->get_text(&text)) || !text.get()) continue;
    const std::string narrow = core::ToNarrow(text.view(), codePage);
    for (std::size_t start = 0; start <= narrow.size();) {
      std::size_t end = narrow.find(';', start);
      if (end == std::string::npos) end = narrow.size();
      if (end > start) names.push_back(narrow.substr(start, end - start));
      start = end + 1;
    }
  }
  return DataListRead::kRead;
}

}  // namespace folio::common
