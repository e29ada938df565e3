// The process's internet session and the lookup of a binding's MIME filter.
#include <mutex>
#include <string>
#include <vector>

#include "com/activation.h"
#include "com/object.h"
#include "com/registry.h"
#include "core/wtext.h"
#include "net/protocol.h"

namespace folio::net {

namespace {

struct FilterRegistration {
  com::ComPtr<IClassFactory> factory;
  CLSID clsid;
  std::u16string type;  // lower case
};

class Session final : public com::Object<IInternetSession> {
 public:
  HRESULT RegisterNameSpace(IClassFactory*, REFCLSID, LPCWSTR, ULONG, const LPCWSTR*, DWORD) override {
    return E_NOTIMPL;
  }
  HRESULT UnregisterNameSpace(IClassFactory*, LPCWSTR) override { return E_NOTIMPL; }
  HRESULT RegisterMimeFilter(IClassFactory* factory, REFCLSID clsid, LPCWSTR type) override {
    if (!factory || !type || !*type) return E_INVALIDARG;
    std::lock_guard lock(m_lock);
    m_filters.insert(m_filters.begin(),
                     FilterRegistration{com::ComPtr<IClassFactory>(factory), clsid, core::ToLowerAscii(type)});
    return S_OK;
  }
  HRESULT UnregisterMimeFilter(IClassFactory* factory, LPCWSTR type) override {
    if (!factory || !type) return E_INVALIDARG;
    const std::u16string lower = core::ToLowerAscii(type);
    std::lock_guard lock(m_lock);
    for (auto it = m_filters.begin(); it != m_filters.end(); ++it)
      if (it->factory.get() == factory && it->type == lower) {
        m_filters.erase(it);
        return S_OK;
      }
    return S_FALSE;
  }
  HRESULT CreateBinding(IBindCtx*, LPCWSTR, IUnknown*, IUnknown**, IInternetProtocol**, DWORD) override {
    return E_NOTIMPL;
  }
  HRESULT SetSessionOption(DWORD, void*, DWORD, DWORD) override { return E_NOTIMPL; }
  HRESULT GetSessionOption(DWORD, void*, DWORD*, DWORD) override { return E_NOTIMPL; }

  com::ComPtr<IClassFactory> FactoryFor(std::u16string_view type) {
    const std::u16string lower = core::ToLowerAscii(type);
    std::lock_guard lock(m_lock);
    for (const FilterRegistration& r : m_filters)
      if (r.type == lower) return r.factory;
    return nullptr;
  }

 private:
  std::mutex m_lock;
  std::vector<FilterRegistration> m_filters;
};

Session& TheSession() {
  // Lives as long as the process: filters registered last until they are
  // unregistered.
  static Session* session = [] {
    auto made = com::Make<Session>();
    return made.Detach();
  }();
  return *session;
}

}  // namespace

com::ComPtr<IInternetProtocol> CreateMimeFilter(std::u16string_view mimeType) {
  if (mimeType.empty()) return nullptr;
  com::ComPtr<IInternetProtocol> filter;
  if (com::ComPtr<IClassFactory> factory = TheSession().FactoryFor(mimeType)) {
    if (SUCCEEDED(factory->CreateInstance(nullptr, IInternetProtocol::iid, filter.put_void()))) return filter;
    return nullptr;
  }
  std::u16string text;
  if (com::RegGetString(HKEY_CLASSES_ROOT, u"PROTOCOLS\\Filter\\" + std::u16string(mimeType), u"CLSID", &text) !=
      ERROR_SUCCESS)
    return nullptr;
  CLSID clsid{};
  if (FAILED(CLSIDFromString(text.c_str(), &clsid))) return nullptr;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IInternetProtocol::iid, filter.put_void())))
    return nullptr;
  return filter;
}

}  // namespace folio::net

HRESULT CoInternetGetSession(DWORD dwSessionMode, IInternetSession** ppIInternetSession, DWORD) {
  if (!ppIInternetSession) return E_INVALIDARG;
  *ppIInternetSession = nullptr;
  if (dwSessionMode != 0) return E_INVALIDARG;
  IInternetSession* session = &folio::net::TheSession();
  session->AddRef();
  *ppIInternetSession = session;
  return S_OK;
}
