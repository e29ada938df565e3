// Type-0 packets: an XML document whose "DataList" elements carry names
// separated by ";". The data set keeps the names and loads no rows of them.
#include <memory>

#include "com/ptr.h"
#include "core/bstr.h"
#include "core/codepage.h"
#include "dataset/answer_loader.h"
#include "xml/xml.h"

namespace folio::dataset {

int AnswerLoader::ReadXmlList(std::string_view body, LoadEvents& events) {
  com::ComPtr<IXMLDOMDocument2> document;
  if (FAILED(xml::CreateDocument(std::addressof(document))) || !document) {
    events.push_back({LoadEvent::kMessageBox, LoadNotice::kLoadStarted, kTextNoXmlDocument, u"Dataset"});
    return 0;
  }
  core::Bstr text(Wide(body));
  VARIANT_BOOL loaded = VARIANT_FALSE;
  if (FAILED(document->loadXML(text.get(), &loaded)) || loaded != VARIANT_TRUE) return 0;
  core::Bstr tag(u"DataList");
  com::ComPtr<IXMLDOMNodeList> list;
  if (FAILED(document->getElementsByTagName(tag.get(), &list)) || !list) return 1;
  LONG count = 0;
  list->get_length(&count);
  for (LONG i = 0; i < count; ++i) {
    com::ComPtr<IXMLDOMNode> node;
    if (list->get_item(i, &node) != S_OK || !node) continue;
    core::Bstr names;
    if (FAILED(node->get_text(&names)) || !names.get()) continue;
    std::string narrow = core::ToNarrow(names.view(), m_context.codePage);
    for (std::size_t start = 0; start <= narrow.size();) {
      std::size_t end = narrow.find(';', start);
      if (end == std::string::npos) end = narrow.size();
      if (end > start) m_dataListNames.push_back(narrow.substr(start, end - start));
      start = end + 1;
    }
  }
  return 1;
}

}  // namespace folio::dataset
