#include "common/page_objects.h"

#include "common/page_elements.h"
#include "core/wtext.h"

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

  // A page document: the first element of the id, whatever it holds.
  bool matched = false;
  const bool onDocument = ForEachPageElement(site, [&](IDispatch* element, std::u16string_view elementId) {
    if (!core::WcsIEqualAscii(elementId, id)) return true;
    matched = true;
    element->QueryInterface(IID_IUnknown, found.put_void());
    return false;
  });
  if (onDocument) return matched && found ? S_OK : S_FALSE;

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
