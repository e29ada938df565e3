#include "net/running_objects.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "com/object.h"
#include "com/ptr.h"
#include "com/snapshot_enum.h"
#include "core/taskmem.h"
#include "core/wtext.h"
#include "moniker_base.h"

namespace folio::net {

namespace {

using com::ComPtr;

// A moniker that names something by one text: a file's path, or an item
// (its delimiter and name joined).
class NameMoniker final : public detail::MonikerBase {
 public:
  NameMoniker(DWORD kind, std::u16string name) : m_kind(kind), m_name(std::move(name)) {}

  const std::u16string& Name() const { return m_name; }
  DWORD Kind() const { return m_kind; }

  HRESULT GetClassID(CLSID* pClassID) override {
    if (!pClassID) return E_POINTER;
    *pClassID = m_kind == MKSYS_FILEMONIKER ? CLSID_FileMoniker : CLSID_ItemMoniker;
    return S_OK;
  }
  // The name: its length in UTF-16 units, then the units.
  HRESULT Load(IStream* pStm) override {
    if (!pStm) return E_POINTER;
    ULONG length = 0, read = 0;
    HRESULT hr = pStm->Read(&length, sizeof length, &read);
    if (FAILED(hr) || read != sizeof length) return FAILED(hr) ? hr : STG_E_READFAULT;
    if (length > 32767) return STG_E_READFAULT;
    std::u16string name(length, u'\0');
    hr = pStm->Read(name.data(), length * 2, &read);
    if (FAILED(hr) || read != length * 2) return FAILED(hr) ? hr : STG_E_READFAULT;
    m_name = std::move(name);
    return S_OK;
  }
  HRESULT Save(IStream* pStm, BOOL) override {
    if (!pStm) return E_POINTER;
    const ULONG length = static_cast<ULONG>(m_name.size());
    HRESULT hr = pStm->Write(&length, sizeof length, nullptr);
    return FAILED(hr) ? hr : pStm->Write(m_name.data(), length * 2, nullptr);
  }
  HRESULT GetSizeMax(ULARGE_INTEGER* pcbSize) override {
    if (!pcbSize) return E_POINTER;
    pcbSize->QuadPart = sizeof(ULONG) + m_name.size() * 2;
    return S_OK;
  }

  // What is running under an equal name.
  HRESULT BindToObject(IBindCtx*, IMoniker*, REFIID riid, void** ppvResult) override {
    if (!ppvResult) return E_POINTER;
    *ppvResult = nullptr;
    ComPtr<IRunningObjectTable> table;
    ComPtr<IUnknown> object;
    HRESULT hr = GetRunningObjectTable(0, table.put());
    if (SUCCEEDED(hr)) hr = table->GetObject(this, object.put());
    if (FAILED(hr)) return MK_E_UNAVAILABLE;
    return object->QueryInterface(riid, ppvResult);
  }
  HRESULT BindToStorage(IBindCtx*, IMoniker*, REFIID, void** ppvObj) override {
    if (ppvObj) *ppvObj = nullptr;
    return MK_E_NOSTORAGE;
  }
  HRESULT IsEqual(IMoniker* other) override {
    if (!other) return E_INVALIDARG;
    ComPtr<IMoniker> keep(other);
    DWORD kind = MKSYS_NONE;
    if (other->IsSystemMoniker(&kind) != S_OK || kind != m_kind) return S_FALSE;
    LPOLESTR text = nullptr;
    if (FAILED(other->GetDisplayName(nullptr, nullptr, &text)) || !text) return S_FALSE;
    const bool equal = core::WcsIEqualAscii(std::u16string_view(text), m_name);
    CoTaskMemFree(text);
    return equal ? S_OK : S_FALSE;
  }
  HRESULT Hash(DWORD* pdwHash) override {
    if (!pdwHash) return E_POINTER;
    DWORD hash = 2166136261u;
    for (char16_t c : m_name) hash = (hash ^ core::ToLowerAscii(c)) * 16777619u;
    *pdwHash = hash;
    return S_OK;
  }
  HRESULT IsRunning(IBindCtx*, IMoniker*, IMoniker*) override {
    ComPtr<IRunningObjectTable> table;
    if (FAILED(GetRunningObjectTable(0, table.put()))) return S_FALSE;
    return table->IsRunning(this);
  }
  HRESULT GetTimeOfLastChange(IBindCtx*, IMoniker*, FILETIME* pFileTime) override {
    ComPtr<IRunningObjectTable> table;
    if (FAILED(GetRunningObjectTable(0, table.put()))) return MK_E_UNAVAILABLE;
    return table->GetTimeOfLastChange(this, pFileTime);
  }
  HRESULT GetDisplayName(IBindCtx*, IMoniker*, LPOLESTR* ppszDisplayName) override {
    if (!ppszDisplayName) return E_POINTER;
    *ppszDisplayName = core::TaskMemString(m_name);
    return *ppszDisplayName ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT IsSystemMoniker(DWORD* pdwMksys) override {
    if (!pdwMksys) return E_POINTER;
    *pdwMksys = m_kind;
    return S_OK;
  }

 private:
  const DWORD m_kind;
  std::u16string m_name;
};

HRESULT MakeMoniker(DWORD kind, std::u16string name, IMoniker** ppmk) {
  if (!ppmk) return E_POINTER;
  *ppmk = nullptr;
  ComPtr<NameMoniker> moniker = com::Make<NameMoniker>(kind, std::move(name));
  if (!moniker) return E_OUTOFMEMORY;
  *ppmk = moniker.Detach();
  return S_OK;
}

using MonikerList = com::SnapshotEnum<IEnumMoniker, IMoniker*, com::InterfaceItemTraits<IMoniker>>;

class RunningObjectTable final : public com::Object<IRunningObjectTable> {
 public:
  HRESULT Register(DWORD, IUnknown* punkObject, IMoniker* name, DWORD* pdwRegister) override {
    if (!pdwRegister) return E_POINTER;
    *pdwRegister = 0;
    if (!punkObject || !name) return E_INVALIDARG;
    std::lock_guard guard(m_lock);
    bool already = false;
    for (const Entry& e : m_entries)
      if (e.name->IsEqual(name) == S_OK) already = true;
    Entry entry{++m_lastCookie, ComPtr<IUnknown>(punkObject), ComPtr<IMoniker>(name), {}};
    m_entries.push_back(std::move(entry));
    *pdwRegister = m_lastCookie;
    return already ? MK_S_MONIKERALREADYREGISTERED : S_OK;
  }
  HRESULT Revoke(DWORD dwRegister) override {
    Entry gone;
    {
      std::lock_guard guard(m_lock);
      auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.cookie == dwRegister; });
      if (it == m_entries.end()) return E_INVALIDARG;
      gone = std::move(*it);
      m_entries.erase(it);
    }
    return S_OK;  // the object is released outside the lock: its end may call back
  }
  HRESULT IsRunning(IMoniker* name) override {
    if (!name) return E_INVALIDARG;
    std::lock_guard guard(m_lock);
    return Find(name) ? S_OK : S_FALSE;
  }
  HRESULT GetObject(IMoniker* name, IUnknown** ppunkObject) override {
    if (!ppunkObject) return E_POINTER;
    *ppunkObject = nullptr;
    if (!name) return E_INVALIDARG;
    std::lock_guard guard(m_lock);
    const Entry* entry = Find(name);
    if (!entry) return MK_E_UNAVAILABLE;
    *ppunkObject = ComPtr<IUnknown>(entry->object).Detach();
    return S_OK;
  }
  HRESULT NoteChangeTime(DWORD dwRegister, FILETIME* pfiletime) override {
    if (!pfiletime) return E_INVALIDARG;
    std::lock_guard guard(m_lock);
    for (Entry& e : m_entries)
      if (e.cookie == dwRegister) {
        e.changed = *pfiletime;
        return S_OK;
      }
    return E_INVALIDARG;
  }
  HRESULT GetTimeOfLastChange(IMoniker* name, FILETIME* pfiletime) override {
    if (!name || !pfiletime) return E_INVALIDARG;
    std::lock_guard guard(m_lock);
    const Entry* entry = Find(name);
    if (!entry) return MK_E_UNAVAILABLE;
    *pfiletime = entry->changed;
    return S_OK;
  }
  HRESULT EnumRunning(IEnumMoniker** ppenumMoniker) override {
    if (!ppenumMoniker) return E_POINTER;
    *ppenumMoniker = nullptr;
    std::vector<IMoniker*> names;
    {
      std::lock_guard guard(m_lock);
      for (const Entry& e : m_entries) names.push_back(ComPtr<IMoniker>(e.name).Detach());
    }
    ComPtr<MonikerList> list = com::Make<MonikerList>(std::move(names));
    if (!list) return E_OUTOFMEMORY;
    *ppenumMoniker = list.Detach();
    return S_OK;
  }

 private:
  struct Entry {
    DWORD cookie = 0;
    ComPtr<IUnknown> object;
    ComPtr<IMoniker> name;
    FILETIME changed{};
  };
  const Entry* Find(IMoniker* name) const {
    for (const Entry& e : m_entries)
      if (e.name->IsEqual(name) == S_OK) return &e;
    return nullptr;
  }

  std::mutex m_lock;
  std::vector<Entry> m_entries;
  DWORD m_lastCookie = 0;
};

RunningObjectTable& Table() {
  // Made once and kept for the process's life: programs that never revoke
  // stay in it, as they stay running.
  static RunningObjectTable* table = [] {
    ComPtr<RunningObjectTable> made = com::Make<RunningObjectTable>();
    return made.Detach();
  }();
  return *table;
}

std::u16string ClassItem(REFCLSID clsid) { return core::GuidToWString(clsid); }

}  // namespace

}  // namespace folio::net

using folio::com::ComPtr;

HRESULT GetRunningObjectTable(DWORD reserved, IRunningObjectTable** pprot) {
  if (!pprot) return E_POINTER;
  *pprot = nullptr;
  if (reserved != 0) return E_INVALIDARG;
  IRunningObjectTable* table = &folio::net::Table();
  table->AddRef();
  *pprot = table;
  return S_OK;
}

HRESULT CreateFileMoniker(LPCOLESTR lpszPathName, IMoniker** ppmk) {
  if (!lpszPathName) {
    if (ppmk) *ppmk = nullptr;
    return E_INVALIDARG;
  }
  return folio::net::MakeMoniker(MKSYS_FILEMONIKER, lpszPathName, ppmk);
}

HRESULT CreateItemMoniker(LPCOLESTR lpszDelim, LPCOLESTR lpszItem, IMoniker** ppmk) {
  if (!lpszItem) {
    if (ppmk) *ppmk = nullptr;
    return E_INVALIDARG;
  }
  std::u16string name = lpszDelim ? lpszDelim : u"";
  name += lpszItem;
  return folio::net::MakeMoniker(MKSYS_ITEMMONIKER, std::move(name), ppmk);
}

HRESULT RegisterActiveObject(IUnknown* punk, REFCLSID rclsid, DWORD, DWORD* pdwRegister) {
  if (!pdwRegister) return E_POINTER;
  *pdwRegister = 0;
  if (!punk) return E_INVALIDARG;
  ComPtr<IMoniker> name;
  HRESULT hr = CreateItemMoniker(u"!", folio::net::ClassItem(rclsid).c_str(), name.put());
  if (FAILED(hr)) return hr;
  hr = folio::net::Table().Register(ROTFLAGS_REGISTRATIONKEEPSALIVE, punk, name.get(), pdwRegister);
  return FAILED(hr) ? hr : S_OK;
}

HRESULT RevokeActiveObject(DWORD dwRegister, void*) { return folio::net::Table().Revoke(dwRegister); }

HRESULT GetActiveObject(REFCLSID rclsid, void*, IUnknown** ppunk) {
  if (!ppunk) return E_POINTER;
  *ppunk = nullptr;
  ComPtr<IMoniker> name;
  HRESULT hr = CreateItemMoniker(u"!", folio::net::ClassItem(rclsid).c_str(), name.put());
  if (FAILED(hr)) return hr;
  return folio::net::Table().GetObject(name.get(), ppunk);
}
