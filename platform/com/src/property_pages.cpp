// The pages of a property map, and the frame the window layer installs.
#include "com/property_pages.h"

#include <algorithm>
#include <atomic>

#include "core/taskmem.h"

namespace folio::com {

namespace {
std::atomic<PropertyFrameOpener> g_opener{nullptr};
}  // namespace

std::vector<CLSID> PagesOf(const PropertyMap& map) {
  std::vector<CLSID> pages;
  for (const PropertyEntry& entry : map.entries)
    if (entry.page != GUID_NULL && std::find(pages.begin(), pages.end(), entry.page) == pages.end())
      pages.push_back(entry.page);
  return pages;
}

HRESULT CopyPages(const std::vector<CLSID>& pages, CAUUID* out) {
  if (!out) return E_POINTER;
  out->cElems = 0;
  out->pElems = nullptr;
  if (pages.empty()) return S_OK;
  auto* elems = static_cast<GUID*>(CoTaskMemAlloc(pages.size() * sizeof(GUID)));
  if (!elems) return E_OUTOFMEMORY;
  std::copy(pages.begin(), pages.end(), elems);
  out->cElems = static_cast<ULONG>(pages.size());
  out->pElems = elems;
  return S_OK;
}

void SetPropertyFrameOpener(PropertyFrameOpener opener) { g_opener.store(opener); }

HRESULT OpenPropertyFrame(LPOCPFIPARAMS params) {
  PropertyFrameOpener opener = g_opener.load();
  return opener ? opener(params) : E_NOTIMPL;
}

}  // namespace folio::com
