#include "common/page_objects.h"

#include "core/variant.h"
#include "core/wtext.h"
#include "html/mshtml.h"

namespace folio::common {

HRESULT FindPageObject(IOleClientSite* site, std::u16string_view id,
                       const std::function<bool(IUnknown* object, std::u16string_view id)>& named,
                       com::ComPtr<IUnknown>& found) {
  found = nullptr;
  if (id.empty()) return S_FALSE;
  if (!site) return E_UNEXPECTED;
  com::ComPtr<IOleContainer> container;
  HRESULT hr = site->GetContainer(container.put());
  if (FAILED(hr) || !container) return FAILED(hr) ? hr : E_NOINTERFACE;

  if (auto document = container.As<IHTMLDocument2>()) {
    com::ComPtr<IHTMLElementCollection> all;
    LONG length = 0;
    if (FAILED(document->get_all(all.put())) || !all || FAILED(all->get_length(&length))) return S_FALSE;
    for (LONG i = 0; i < length; ++i) {
      com::ComPtr<IDispatch> item;
      if (FAILED(all->item(core::Variant(i), core::Variant(), item.put())) || !item) continue;
      auto element = item.As<IHTMLElement>();
      core::Bstr elementId;
      if (!element || FAILED(element->get_id(&elementId)) || !core::WcsIEqualAscii(elementId.view(), id)) continue;
      found = item.As<IUnknown>();
      return S_OK;
    }
    return S_FALSE;
  }

  if (auto items = container.As<IOleItemContainer>()) {
    std::u16string name(id);
    com::ComPtr<IUnknown> object;
    if (FAILED(items->GetObject(name.data(), BINDSPEED_IMMEDIATE, nullptr, IID_IUnknown, object.put_void())) || !object)
      return S_FALSE;
    found = std::move(object);
    return S_OK;
  }

  com::ComPtr<IEnumUnknown> objects;
  if (!named || FAILED(container->EnumObjects(OLECONTF_EMBEDDINGS | OLECONTF_ONLYIFRUNNING, objects.put())) || !objects)
    return S_FALSE;
  for (;;) {
    com::ComPtr<IUnknown> object;
    ULONG fetched = 0;
    if (objects->Next(1, object.put(), &fetched) != S_OK || fetched != 1) return S_FALSE;
    if (!object.As<IOleObject>() || !named(object.get(), id)) continue;
    found = std::move(object);
    return S_OK;
  }
}

}  // namespace folio::common
