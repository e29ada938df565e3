#include "com/git.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

#include "apartment_internal.h"
#include "com/activation.h"
#include "com/proxy.h"

namespace folio::com {

namespace {

class GlobalTable final : public IGlobalInterfaceTable {
 public:
  // The table lives as long as the process.
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IGlobalInterfaceTable::iid) {
      *ppv = static_cast<IGlobalInterfaceTable*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }

  HRESULT RegisterInterfaceInGlobal(IUnknown* object, REFIID riid, DWORD* cookie) override {
    if (!object || !cookie) return E_INVALIDARG;
    *cookie = 0;
    ApartmentId owner = CurrentApartmentId();
    if (owner == kNoApartment) return CO_E_NOTINITIALIZED;
    void* held = nullptr;
    HRESULT hr = object->QueryInterface(riid, &held);
    if (FAILED(hr)) return hr;
    std::lock_guard lock(m_lock);
    DWORD id = m_next++;
    m_entries.emplace(id, Entry{static_cast<IUnknown*>(held), riid, owner});
    *cookie = id;
    return S_OK;
  }

  HRESULT RevokeInterfaceFromGlobal(DWORD cookie) override {
    Entry entry;
    {
      std::lock_guard lock(m_lock);
      auto it = m_entries.find(cookie);
      if (it == m_entries.end()) return E_INVALIDARG;
      entry = it->second;
      m_entries.erase(it);
    }
    if (!entry.object) return S_OK;  // its apartment ended and let it go
    ComPtr<IUnknown> object = ComPtr<IUnknown>::Adopt(entry.object);
    if (entry.owner == CurrentApartmentId() || entry.owner == kMultithreadedApartment) return S_OK;
    PostToApartment(entry.owner, [object = std::move(object)] {});
    return S_OK;
  }

  HRESULT GetInterfaceFromGlobal(DWORD cookie, REFIID riid, void** ppv) override {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    Entry entry;
    {
      std::lock_guard lock(m_lock);
      auto it = m_entries.find(cookie);
      if (it == m_entries.end()) return E_INVALIDARG;
      entry = it->second;
    }
    if (!entry.object) return RPC_E_DISCONNECTED;
    return MakeProxy(entry.owner, entry.object, riid, ppv);
  }

  void ApartmentEnded(ApartmentId id) {
    std::vector<IUnknown*> drop;
    {
      std::lock_guard lock(m_lock);
      for (auto& [cookie, entry] : m_entries) {
        if (entry.owner == id && entry.object) drop.push_back(std::exchange(entry.object, nullptr));
      }
    }
    for (IUnknown* p : drop) p->Release();
  }

 private:
  struct Entry {
    IUnknown* object = nullptr;  // one reference, released on its own thread
    IID iid{};
    ApartmentId owner = kNoApartment;
  };
  std::mutex m_lock;
  std::unordered_map<DWORD, Entry> m_entries;
  DWORD m_next = 1;
};

GlobalTable& Table() {
  static GlobalTable* table = new GlobalTable;  // never destroyed: threads may use it at exit
  return *table;
}

HRESULT GetTableObject(REFIID riid, void** ppv);

class TableFactory final : public IClassFactory {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IClassFactory::iid) {
      *ppv = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return Table().QueryInterface(riid, ppv);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

HRESULT GetTableObject(REFIID riid, void** ppv) {
  static TableFactory factory;
  return factory.QueryInterface(riid, ppv);
}

[[maybe_unused]] const bool g_registered = [] {
  RegisterRuntimeClass(CLSID_StdGlobalInterfaceTable, &GetTableObject);
  detail::OnApartmentEnd([](ApartmentId id) { Table().ApartmentEnded(id); });
  return true;
}();

constexpr char kMarshalMagic[8] = {'F', 'O', 'L', 'I', 'O', 'G', 'I', 'T'};

}  // namespace

IGlobalInterfaceTable* GlobalInterfaceTable() { return &Table(); }

}  // namespace folio::com

HRESULT CoMarshalInterThreadInterfaceInStream(REFIID riid, LPUNKNOWN pUnk, LPSTREAM* ppStm) {
  if (!ppStm) return E_INVALIDARG;
  *ppStm = nullptr;
  DWORD cookie = 0;
  HRESULT hr = folio::com::Table().RegisterInterfaceInGlobal(pUnk, riid, &cookie);
  if (FAILED(hr)) return hr;
  char record[sizeof folio::com::kMarshalMagic + sizeof cookie];
  std::memcpy(record, folio::com::kMarshalMagic, sizeof folio::com::kMarshalMagic);
  std::memcpy(record + sizeof folio::com::kMarshalMagic, &cookie, sizeof cookie);
  auto stream = folio::com::CreateMemoryStream(record, sizeof record);
  if (!stream) {
    folio::com::Table().RevokeInterfaceFromGlobal(cookie);
    return E_OUTOFMEMORY;
  }
  *ppStm = stream.Detach();
  return S_OK;
}

namespace {

// The table cookie a marshal stream holds, read from its position.
HRESULT ReadMarshalCookie(IStream* stream, DWORD* cookie) {
  char record[sizeof folio::com::kMarshalMagic + sizeof(DWORD)];
  ULONG read = 0;
  if (FAILED(stream->Read(record, sizeof record, &read)) || read != sizeof record ||
      std::memcmp(record, folio::com::kMarshalMagic, sizeof folio::com::kMarshalMagic) != 0)
    return E_INVALIDARG;
  std::memcpy(cookie, record + sizeof folio::com::kMarshalMagic, sizeof *cookie);
  return S_OK;
}

}  // namespace

HRESULT CoGetInterfaceAndReleaseStream(LPSTREAM pStm, REFIID iid, LPVOID* ppv) {
  if (!pStm || !ppv) {
    if (pStm) pStm->Release();
    return E_INVALIDARG;
  }
  *ppv = nullptr;
  auto stream = folio::com::ComPtr<IStream>::Adopt(pStm);
  DWORD cookie = 0;
  if (FAILED(ReadMarshalCookie(stream.get(), &cookie))) return E_INVALIDARG;
  HRESULT hr = folio::com::Table().GetInterfaceFromGlobal(cookie, iid, ppv);
  folio::com::Table().RevokeInterfaceFromGlobal(cookie);
  return hr;
}

HRESULT CoReleaseMarshalData(LPSTREAM pStm) {
  if (!pStm) return E_INVALIDARG;
  DWORD cookie = 0;
  if (FAILED(ReadMarshalCookie(pStm, &cookie))) return E_INVALIDARG;
  return folio::com::Table().RevokeInterfaceFromGlobal(cookie);
}
