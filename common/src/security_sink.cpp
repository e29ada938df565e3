#include "common/security_sink.h"

#include <cstdint>

#include "common/page_elements.h"
#include "core/taskmem.h"
#include "core/variant.h"
#include "core/wtext.h"

namespace folio::common {

namespace {

// The plug-in's mode that every control passes to encipher and decipher.
constexpr LONG kSecurityMode = 2;

bool NameMatches(IQvSecurityModule* module, std::u16string_view name) {
  core::Bstr own;
  return SUCCEEDED(module->get_Name(&own)) && core::WcsIEqualAscii(own.view(), name);
}

using Operation = HRESULT (IQvSecurityCrypto::*)(BYTE*, LONG, BYTE**, LONG*, LONG);

bool CallPlugin(IQvSecurityCrypto* crypto, Operation operation, std::string_view bytes, std::string& out) {
  out.clear();
  if (!crypto || bytes.size() > static_cast<size_t>(INT32_MAX)) return false;
  // The plug-in may write into what it is given; it gets a copy.
  std::string in(bytes);
  BYTE* block = nullptr;
  LONG length = 0;
  HRESULT hr = (crypto->*operation)(reinterpret_cast<BYTE*>(in.data()), static_cast<LONG>(in.size()), &block, &length,
                                    kSecurityMode);
  const bool ok = SUCCEEDED(hr) && block && length >= 0;
  if (ok) out.assign(reinterpret_cast<const char*>(block), static_cast<size_t>(length));
  CoTaskMemFree(block);
  return ok;
}

}  // namespace

const com::DispatchTable& SecurityNotifyTable() {
  using namespace com;
  using I = IQvSecurityNotify;
  static const DispatchTable table(
      I::iid, u"IQvSecurityNotify",
      {Method(u"OnSecurityNotify", security_event::kOnSecurityNotify, &I::OnSecurityNotify, {u"code"})});
  return table;
}

HRESULT CPaxelSecurityNotifyImpl::OnSecurityNotify(LONG) { return E_NOTIMPL; }

CPaxelSecurity::~CPaxelSecurity() { Leave(); }

HRESULT CPaxelSecurity::OnSecurityNotify(LONG code) { return m_owner ? m_owner->OnSecurityNotify(code) : E_NOTIMPL; }

void CPaxelSecurity::Leave() {
  // The crypto interface belongs to the plug-in left: keeping it would let
  // the owner use a plug-in its page no longer names.
  m_crypto = nullptr;
  // Held until the call returns: the plug-in may let go of its last
  // reference to us while we unregister.
  com::ComPtr<IQvSecurityModule> module = std::move(m_module);
  if (module) module->UnregisterSink(static_cast<IQvSecurityNotify*>(this));
}

HRESULT CPaxelSecurity::Connect(CPaxelSecurityNotifyImpl* owner, LPCWSTR name, LONG number) {
  com::ComPtr<IQvSecurityNotify> self(this);
  m_owner = owner;
  m_name = core::Bstr(name ? name : u"");
  m_number = number;
  Leave();
  if (!m_owner || m_name.empty()) return S_OK;
  FindPlugin(m_owner->NotifySite());
  if (!m_module) return S_OK;
  HRESULT hr = m_module->RegisterSink(static_cast<IQvSecurityNotify*>(this));
  if (FAILED(hr)) {
    // Not registered: nothing to unregister from later.
    m_crypto = nullptr;
    m_module = nullptr;
    return hr;
  }
  return S_OK;
}

ULONG CPaxelSecurity::Disconnect() {
  Leave();
  m_owner = nullptr;
  return Release();
}

HRESULT CPaxelSecurity::FindPlugin(IOleClientSite* site) {
  if (m_name.empty()) return E_INVALIDARG;
  if (!site) return E_UNEXPECTED;
  com::ComPtr<IOleContainer> container;
  HRESULT hr = site->GetContainer(container.put());
  if (FAILED(hr) || !container) return FAILED(hr) ? hr : E_NOINTERFACE;
  const std::u16string_view name = m_name.view();

  bool found = false;
  const bool onDocument = ForEachPageElement(site, [&](IDispatch* item, std::u16string_view id) {
    if (!core::WcsIEqualAscii(id, name)) return true;
    // The first element of the name is the plug-in's or no one's.
    m_module = com::ComPtr<IDispatch>(item).As<IQvSecurityModule>();
    if (m_module) m_crypto = m_module.As<IQvSecurityCrypto>();
    found = static_cast<bool>(m_module);
    return false;
  });
  if (onDocument) return found ? S_OK : S_FALSE;

  if (auto items = container.As<IOleItemContainer>()) {
    com::ComPtr<IUnknown> object;
    std::u16string item(name);
    if (FAILED(items->GetObject(item.data(), BINDSPEED_IMMEDIATE, nullptr, IID_IUnknown, object.put_void())) || !object)
      return S_FALSE;
    m_module = object.As<IQvSecurityModule>();
    return m_module ? S_OK : S_FALSE;
  }

  com::ComPtr<IEnumUnknown> objects;
  if (FAILED(container->EnumObjects(OLECONTF_EMBEDDINGS, objects.put())) || !objects) return S_FALSE;
  for (;;) {
    com::ComPtr<IUnknown> object;
    ULONG fetched = 0;
    if (objects->Next(1, object.put(), &fetched) != S_OK || fetched != 1) return S_FALSE;
    if (!object.As<IOleObject>()) continue;
    auto module = object.As<IQvSecurityModule>();
    if (module && NameMatches(module.get(), name)) {
      m_module = std::move(module);
      return S_OK;
    }
  }
}

bool SecurityEncrypt(IQvSecurityCrypto* crypto, std::string_view bytes, std::string& out) {
  return CallPlugin(crypto, &IQvSecurityCrypto::Encrypt, bytes, out);
}

bool SecurityDecrypt(IQvSecurityCrypto* crypto, std::string_view bytes, std::string& out) {
  return CallPlugin(crypto, &IQvSecurityCrypto::Decrypt, bytes, out);
}

}  // namespace folio::common
