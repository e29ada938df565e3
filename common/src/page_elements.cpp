#include "common/page_elements.h"

#include "common/dataset_interfaces.h"
#include "common/imageset_interfaces.h"
#include "core/bstr.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "html/mshtml.h"

namespace folio::common {

bool ForEachPageElement(IOleClientSite* site,
                        const std::function<bool(IDispatch* element, std::u16string_view id)>& visit) {
  if (!site) return false;
  com::ComPtr<IOleContainer> container;
  if (FAILED(site->GetContainer(container.put())) || !container) return false;
  auto document = container.As<IHTMLDocument2>();
  com::ComPtr<IHTMLElementCollection> all;
  LONG count = 0;
  if (!document || FAILED(document->get_all(all.put())) || !all || FAILED(all->get_length(&count))) return false;
  for (LONG i = 0; i < count; ++i) {
    com::ComPtr<IDispatch> item;
    if (FAILED(all->item(core::Variant(static_cast<int>(i)), core::Variant(), item.put())) || !item) continue;
    auto element = item.As<IHTMLElement>();
    core::Bstr id;
    if (!element || FAILED(element->get_id(&id))) continue;
    if (!visit(item.get(), id.view())) break;
  }
  return true;
}

namespace {

// The page's elements that answer the interface and have an id, with the
// DataID each gives.
template <class Source>
std::vector<std::pair<std::u16string, std::u16string>> PageSourcesOf(IOleClientSite* site) {
  std::vector<std::pair<std::u16string, std::u16string>> found;
  ForEachPageElement(site, [&](IDispatch* element, std::u16string_view id) {
    auto source = com::ComPtr<IDispatch>(element).As<Source>();
    if (!source || id.empty()) return true;
    core::Bstr dataId;
    source->get_DataID(&dataId);
    found.emplace_back(std::u16string(id), std::u16string(dataId.view()));
    return true;
  });
  return found;
}

}  // namespace

std::vector<std::pair<std::u16string, std::u16string>> PageDataSets(IOleClientSite* site) {
  return PageSourcesOf<IDataSet>(site);
}

std::vector<std::pair<std::u16string, std::u16string>> PageImageSets(IOleClientSite* site) {
  return PageSourcesOf<IImageSet>(site);
}

com::ComPtr<IDispatch> ObjectOfElement(IDispatch* element) {
  com::ComPtr<IHTMLObjectElement> object;
  if (!element || FAILED(element->QueryInterface(IHTMLObjectElement::iid, object.put_void())) || !object)
    return nullptr;
  com::ComPtr<IDispatch> control;
  if (FAILED(object->get_object(control.put()))) return nullptr;
  return control;
}

HRESULT FindPageElement(IOleClientSite* site, std::u16string_view id, REFIID first, REFIID second, void** out) {
  *out = nullptr;
  if (id.empty()) return E_FAIL;
  ForEachPageElement(site, [&](IDispatch* item, std::u16string_view elementId) {
    if (!core::WcsIEqualAscii(elementId, id)) return true;
    com::ComPtr<IUnknown> answersFirst;
    if (FAILED(item->QueryInterface(first, answersFirst.put_void())) || !answersFirst) return true;
    return FAILED(item->QueryInterface(second, out)) || !*out;
  });
  return *out ? S_OK : E_FAIL;
}

}  // namespace folio::common
