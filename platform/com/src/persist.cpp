#include "com/persist.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

#include "com/dispatch.h"
#include "core/wtext.h"

namespace folio::com {

using core::Variant;

const PropertyEntry* PropertyMap::Find(DISPID dispid) const {
  for (const PropertyEntry& e : entries)
    if (e.kind == PropertyEntry::Kind::Property && e.dispid == dispid) return &e;
  return nullptr;
}

std::vector<DISPID> PropertyMap::WriteOrder() const {
  std::vector<DISPID> order;
  if (saveOrder.empty()) {
    for (const PropertyEntry& e : entries)
      if (e.kind == PropertyEntry::Kind::Property) order.push_back(e.dispid);
  } else {
    for (DISPID id : saveOrder)
      if (Find(id)) order.push_back(id);
  }
  return order;
}

PropertyMap SavedProperties(const DispatchTable& members, std::vector<PropertyEntry> first,
                            std::vector<PropertyEntry> last) {
  PropertyMap map{std::move(first), {}};
  std::vector<std::pair<int, DISPID>> ranked;
  std::vector<DISPID> written;
  bool someNever = false;
  for (const Member& m : members.members()) {
    if (!m.saving) continue;
    map.entries.push_back(Persisted(m.saving->param, m.id, m.saving->page));
    switch (m.saving->write) {
      case Saving::Write::Never: someNever = true; break;
      case Saving::Write::AtRank: ranked.emplace_back(m.saving->rank, m.id); break;
      case Saving::Write::InLoadOrder: written.push_back(m.id); break;
    }
  }
  map.entries.insert(map.entries.end(), std::make_move_iterator(last.begin()), std::make_move_iterator(last.end()));
  if (!ranked.empty()) {
    std::sort(ranked.begin(), ranked.end());
    for (const auto& [rank, id] : ranked) map.saveOrder.push_back(id);
  } else if (someNever) {
    map.saveOrder = std::move(written);
  }
  return map;
}

namespace {

// The entries Save writes, in save order: the extent, then the marked
// properties.
std::vector<const PropertyEntry*> SaveList(const PropertyMap& map, const std::function<bool(DISPID)>& marked) {
  std::vector<const PropertyEntry*> out;
  for (const PropertyEntry& e : map.entries)
    if (e.Persists() && (e.kind != PropertyEntry::Kind::Property || (map.saveOrder.empty() && marked(e.dispid))))
      out.push_back(&e);
  for (DISPID id : map.saveOrder)
    if (const PropertyEntry* e = map.Find(id); e && marked(id)) out.push_back(e);
  return out;
}

// Stream form: "FOLIOPS1", a count, then name and value of each property.
constexpr char kMagic[8] = {'F', 'O', 'L', 'I', 'O', 'P', 'S', '1'};
constexpr UINT kMaxText = 1u << 24;

HRESULT WriteBytes(IStream* s, const void* data, ULONG size) {
  ULONG written = 0;
  HRESULT hr = s->Write(data, size, &written);
  return FAILED(hr) ? hr : written == size ? S_OK : STG_E_MEDIUMFULL;
}

HRESULT ReadBytes(IStream* s, void* data, ULONG size) {
  ULONG read = 0;
  HRESULT hr = s->Read(data, size, &read);
  return FAILED(hr) ? hr : read == size ? S_OK : STG_E_READFAULT;
}

HRESULT WriteText(IStream* s, std::u16string_view text) {
  UINT n = static_cast<UINT>(text.size());
  HRESULT hr = WriteBytes(s, &n, sizeof n);
  return SUCCEEDED(hr) ? WriteBytes(s, text.data(), n * sizeof(char16_t)) : hr;
}

HRESULT ReadText(IStream* s, std::u16string& text) {
  UINT n = 0;
  HRESULT hr = ReadBytes(s, &n, sizeof n);
  if (FAILED(hr)) return hr;
  if (n > kMaxText) return E_FAIL;
  text.assign(n, u'\0');
  return ReadBytes(s, text.data(), n * sizeof(char16_t));
}

bool Storable(VARTYPE vt) { return vt == VT_EMPTY || vt == VT_NULL || vt == VT_BSTR || core::ScalarSize(vt) > 0; }

HRESULT WriteValue(IStream* s, const VARIANT& v) {
  HRESULT hr = WriteBytes(s, &v.vt, sizeof v.vt);
  if (FAILED(hr) || v.vt == VT_EMPTY || v.vt == VT_NULL) return hr;
  if (v.vt == VT_BSTR) return WriteText(s, core::BstrView(v.bstrVal));
  return WriteBytes(s, &v.llVal, 8);
}

HRESULT ReadValue(IStream* s, Variant& v) {
  VARTYPE vt;
  HRESULT hr = ReadBytes(s, &vt, sizeof vt);
  if (FAILED(hr)) return hr;
  if (!Storable(vt)) return E_FAIL;
  v.Clear();
  if (vt == VT_BSTR) {
    std::u16string text;
    hr = ReadText(s, text);
    if (SUCCEEDED(hr)) v = Variant(std::u16string_view(text));
    return hr;
  }
  if (vt != VT_EMPTY && vt != VT_NULL) {
    hr = ReadBytes(s, &v.llVal, 8);
    if (FAILED(hr)) return hr;
  }
  v.vt = vt;
  return S_OK;
}

}  // namespace

HRESULT PersistImpl::Apply(const PropertyEntry& entry, const VARIANT& value) {
  if (entry.kind != PropertyEntry::Kind::Property) return PersistLoadExtent(entry.kind, value);
  IDispatch* disp = PersistDispatch();
  if (!disp) return E_UNEXPECTED;
  return PutProperty(disp, entry.dispid, value);
}

HRESULT PersistImpl::Fetch(const PropertyEntry& entry, VARIANT* value) {
  if (entry.kind != PropertyEntry::Kind::Property) return PersistSaveExtent(entry.kind, value);
  IDispatch* disp = PersistDispatch();
  if (!disp) return E_UNEXPECTED;
  return GetProperty(disp, entry.dispid, value);
}

HRESULT PersistImpl::GetClassID(CLSID* pClassID) {
  if (!pClassID) return E_POINTER;
  *pClassID = PersistClassId();
  return S_OK;
}

HRESULT PersistImpl::InitNew() {
  PersistInitNew();
  return S_OK;
}

HRESULT PersistImpl::Load(IPropertyBag* bag, IErrorLog* log) {
  if (!bag) return E_POINTER;
  for (const PropertyEntry& entry : PersistPropertyMap().entries) {
    if (!entry.Persists()) continue;
    Variant value;
    if (FAILED(bag->Read(entry.name.c_str(), &value, log))) continue;  // not among the PARAMs
    HRESULT hr = Apply(entry, value);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT PersistImpl::Save(IPropertyBag* bag, BOOL, BOOL) {
  if (!bag) return E_POINTER;
  for (const PropertyEntry* entry : SaveList(PersistPropertyMap(), [this](DISPID id) { return PersistIsMarked(id); })) {
    Variant value;
    HRESULT hr = Fetch(*entry, &value);
    if (hr == E_NOTIMPL && entry->kind != PropertyEntry::Kind::Property) continue;
    if (FAILED(hr)) return hr;
    hr = bag->Write(entry->name.c_str(), &value);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT PersistImpl::Save(IStream* stream, BOOL clearDirty) {
  if (!stream) return E_POINTER;
  std::vector<std::pair<const PropertyEntry*, Variant>> values;
  for (const PropertyEntry& entry : PersistPropertyMap().entries) {
    if (!entry.Persists()) continue;
    Variant value;
    HRESULT hr = Fetch(entry, &value);
    if (FAILED(hr) || !Storable(value.vt)) continue;
    values.emplace_back(&entry, std::move(value));
  }
  HRESULT hr = WriteBytes(stream, kMagic, sizeof kMagic);
  UINT count = static_cast<UINT>(values.size());
  if (SUCCEEDED(hr)) hr = WriteBytes(stream, &count, sizeof count);
  for (auto& [entry, value] : values) {
    if (SUCCEEDED(hr)) hr = WriteText(stream, entry->name);
    if (SUCCEEDED(hr)) hr = WriteValue(stream, value);
  }
  if (SUCCEEDED(hr) && clearDirty) m_dirty = false;
  return hr;
}

HRESULT PersistImpl::Load(IStream* stream) {
  if (!stream) return E_POINTER;
  char magic[sizeof kMagic];
  HRESULT hr = ReadBytes(stream, magic, sizeof magic);
  if (FAILED(hr)) return hr;
  if (std::memcmp(magic, kMagic, sizeof kMagic) != 0) return E_FAIL;
  UINT count = 0;
  hr = ReadBytes(stream, &count, sizeof count);
  if (FAILED(hr)) return hr;
  const PropertyMap& map = PersistPropertyMap();
  for (UINT i = 0; i < count; ++i) {
    std::u16string name;
    Variant value;
    hr = ReadText(stream, name);
    if (SUCCEEDED(hr)) hr = ReadValue(stream, value);
    if (FAILED(hr)) return hr;
    for (const PropertyEntry& entry : map.entries) {
      if (entry.Persists() && core::WcsIEqualAscii(entry.name, name)) {
        hr = Apply(entry, value);
        if (FAILED(hr)) return hr;
        break;
      }
    }
  }
  m_dirty = false;
  return S_OK;
}

HRESULT PersistImpl::GetSizeMax(ULARGE_INTEGER* pcbSize) {
  if (!pcbSize) return E_POINTER;
  ULONGLONG size = sizeof kMagic + sizeof(UINT);
  for (const PropertyEntry& entry : PersistPropertyMap().entries) {
    Variant value;
    if (!entry.Persists() || FAILED(Fetch(entry, &value)) || !Storable(value.vt)) continue;
    size += sizeof(UINT) + entry.name.size() * 2 + sizeof(VARTYPE) +
            (value.vt == VT_BSTR ? sizeof(UINT) + SysStringByteLen(value.bstrVal) : 8);
  }
  pcbSize->QuadPart = size;
  return S_OK;
}

}  // namespace folio::com
