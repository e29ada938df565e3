#include "vbs_dictionary.h"

#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "com/activation.h"
#include "com/categories.h"
#include "com/class_factory.h"
#include "com/dispatch.h"
#include "com/enum_variant.h"
#include "com/errorinfo.h"
#include "com/registry.h"
#include "core/char_case.h"
#include "core/property_answer.h"
#include "core/wtext.h"
#include "vbs_arrays.h"
#include "vbs_errors.h"
#include "vbs_native.h"
#include "vbs_values.h"

namespace folio::script::vbs {

namespace {

using folio::com::ComPtr;
using folio::core::Variant;

struct IDictionary : IDispatch {
  FOLIO_IID("42C642C1-97E1-11CF-978F-00A02463E06F");
  virtual HRESULT put_Item(VARIANT key, VARIANT item) = 0;
  virtual HRESULT get_Item(VARIANT key, VARIANT* item) = 0;
  virtual HRESULT Add(VARIANT key, VARIANT item) = 0;
  virtual HRESULT get_Count(LONG* count) = 0;
  virtual HRESULT Exists(VARIANT key, VARIANT_BOOL* exists) = 0;
  virtual HRESULT Items(VARIANT* items) = 0;
  virtual HRESULT put_Key(VARIANT key, VARIANT newKey) = 0;
  virtual HRESULT Keys(VARIANT* keys) = 0;
  virtual HRESULT Remove(VARIANT key) = 0;
  virtual HRESULT RemoveAll() = 0;
  virtual HRESULT put_CompareMode(LONG mode) = 0;
  virtual HRESULT get_CompareMode(LONG* mode) = 0;
  virtual HRESULT get__NewEnum(IUnknown** keys) = 0;

 protected:
  ~IDictionary() = default;
};

const folio::com::DispatchTable& DictionaryTable() {
  using namespace folio::com;
  using D = IDictionary;
  static const DispatchTable table(IDictionary::iid, u"IDictionary",
                                   {
                                       Prop(u"Item", DISPID_VALUE, &D::get_Item, &D::put_Item, {u"Key"}),
                                       Method(u"Add", 1, &D::Add, {u"Key", u"Item"}),
                                       PropGet(u"Count", 2, &D::get_Count),
                                       Method(u"Exists", 3, &D::Exists, {u"Key"}).Type(VT_BOOL),
                                       Method(u"Items", 4, &D::Items),
                                       PropPut(u"Key", 5, &D::put_Key, {u"Key"}),
                                       Method(u"Keys", 6, &D::Keys),
                                       Method(u"Remove", 7, &D::Remove, {u"Key"}),
                                       Method(u"RemoveAll", 8, &D::RemoveAll),
                                       Prop(u"CompareMode", 9, &D::get_CompareMode, &D::put_CompareMode),
                                       PropGet(u"_NewEnum", DISPID_NEWENUM, &D::get__NewEnum),
                                   });
  return table;
}

// A key as the dictionary compares it: texts by their characters (case
// folded in text mode), numbers by their value, objects by identity.
struct Key {
  enum Kind : unsigned char { Text, Number, Object, Nothing, Null } kind = Nothing;
  std::u16string text;
  double number = 0;
  IUnknown* object = nullptr;
  bool operator==(const Key& other) const {
    return kind == other.kind && number == other.number && object == other.object && text == other.text;
  }
};

struct KeyHash {
  size_t operator()(const Key& k) const {
    switch (k.kind) {
      case Key::Text: return std::hash<std::u16string>()(k.text);
      case Key::Number: return std::hash<double>()(k.number);
      case Key::Object: return std::hash<void*>()(k.object);
      default: return k.kind;
    }
  }
};

class Dictionary final : public folio::com::Object<folio::com::DispatchImpl<IDictionary, DictionaryTable>,
                                                   folio::com::SupportErrorInfoImpl<IDictionary>, INativeObject> {
 public:
  HRESULT put_Item(VARIANT key, VARIANT item) override {
    return Guard([&] { Put(key, item); });
  }
  HRESULT get_Item(VARIANT key, VARIANT* item) override {
    if (!item) return E_POINTER;
    VariantInit(item);
    return Guard([&] { Get(key).Detach(item); });
  }
  HRESULT Add(VARIANT key, VARIANT item) override {
    return Guard([&] { AddEntry(key, item); });
  }
  HRESULT get_Count(LONG* count) override { return folio::core::Answer(count, static_cast<LONG>(m_entries.size())); }
  HRESULT Exists(VARIANT key, VARIANT_BOOL* exists) override {
    if (!exists) return E_POINTER;
    return Guard([&] { *exists = Find(key) ? VARIANT_TRUE : VARIANT_FALSE; });
  }
  HRESULT Items(VARIANT* items) override {
    if (!items) return E_POINTER;
    VariantInit(items);
    return Guard([&] { List(false).Detach(items); });
  }
  HRESULT put_Key(VARIANT key, VARIANT newKey) override {
    return Guard([&] { Rename(key, newKey); });
  }
  HRESULT Keys(VARIANT* keys) override {
    if (!keys) return E_POINTER;
    VariantInit(keys);
    return Guard([&] { List(true).Detach(keys); });
  }
  HRESULT Remove(VARIANT key) override {
    return Guard([&] { RemoveEntry(key); });
  }
  HRESULT RemoveAll() override {
    Clear();
    return S_OK;
  }
  HRESULT put_CompareMode(LONG mode) override {
    return Guard([&] { SetMode(mode); });
  }
  HRESULT get_CompareMode(LONG* mode) override { return folio::core::Answer(mode, m_mode); }
  HRESULT get__NewEnum(IUnknown** keys) override {
    if (!keys) return E_POINTER;
    std::vector<Variant> values;
    values.reserve(m_entries.size());
    for (const Entry& e : m_entries) values.push_back(e.key);
    ComPtr<IEnumVARIANT> list = folio::com::MakeVariantEnum(std::move(values));
    *keys = list.Detach();
    return *keys ? S_OK : E_OUTOFMEMORY;
  }

  // ---- INativeObject: the script's calls, without IDispatch ----
  const char16_t* NativeTypeName() override { return u"Dictionary"; }
  bool CallNative(Runtime&, std::u16string_view lower, WORD flags, std::span<Variant> args, Variant& result) override {
    const bool put = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
    auto count = [&](size_t n, const char16_t* name) {
      if (args.size() != n) Throw(kWrongArguments, name);
    };
    if (lower.empty() || lower == u"item") {
      if (put) {
        count(2, u"Item");
        Put(args[0], args[1]);
      } else {
        count(1, u"Item");
        result = Get(args[0]);
      }
      return true;
    }
    if (put) {
      if (lower == u"key") {
        count(2, u"Key");
        Rename(args[0], args[1]);
        return true;
      }
      if (lower == u"comparemode") {
        count(1, u"CompareMode");
        SetMode(LongOf(args[0], LOCALE_USER_DEFAULT));
        return true;
      }
      return false;
    }
    if (lower == u"exists") {
      count(1, u"Exists");
      result = Variant(Find(args[0]) != nullptr);
      return true;
    }
    if (lower == u"add") {
      count(2, u"Add");
      AddEntry(args[0], args[1]);
      result.Clear();
      return true;
    }
    if (lower == u"count") {
      count(0, u"Count");
      result = Variant(static_cast<int>(m_entries.size()));
      return true;
    }
    if (lower == u"remove") {
      count(1, u"Remove");
      RemoveEntry(args[0]);
      result.Clear();
      return true;
    }
    if (lower == u"keys" || lower == u"items") {
      count(0, lower == u"keys" ? u"Keys" : u"Items");
      result = List(lower == u"keys");
      return true;
    }
    if (lower == u"removeall") {
      count(0, u"RemoveAll");
      Clear();
      result.Clear();
      return true;
    }
    return false;
  }

 private:
  struct Entry {
    Variant key, item;
  };

  Key KeyOf(const VARIANT& given) const {
    Variant plain;
    const VARIANT* v = &given;
    if (given.vt & VT_BYREF) {
      if (FAILED(VariantCopyInd(&plain, &given))) Throw(kTypeMismatch);
      v = &plain;
    }
    Key k;
    switch (v->vt) {
      case VT_EMPTY: k.kind = Key::Nothing; return k;
      case VT_NULL: k.kind = Key::Null; return k;
      case VT_BSTR: {
        k.kind = Key::Text;
        k.text = folio::core::BstrView(v->bstrVal);
        if (m_mode != 0 && !k.text.empty()) CharLowerBuffW(k.text.data(), static_cast<DWORD>(k.text.size()));
        return k;
      }
      case VT_DISPATCH:
      case VT_UNKNOWN: {
        k.kind = Key::Object;
        if (v->punkVal) {
          ComPtr<IUnknown> identity;
          v->punkVal->QueryInterface(IID_IUnknown, identity.put_void());
          k.object = identity.get();
        }
        return k;
      }
      default: {
        if (IsArray(*v) || v->vt == VT_ERROR) Throw(kTypeMismatch);
        Variant number;
        if (FAILED(VariantChangeType(&number, v, 0, VT_R8))) Throw(kTypeMismatch);
        k.kind = Key::Number;
        k.number = number.dblVal;
        return k;
      }
    }
  }

  static Variant Stored(const VARIANT& v) {
    Variant copy;
    if (FAILED(VariantCopyInd(&copy, &v))) Throw(kOutOfMemory);
    return copy;
  }

  Entry* Find(const VARIANT& key) {
    auto found = m_index.find(KeyOf(key));
    return found == m_index.end() ? nullptr : &m_entries[found->second];
  }

  Variant Get(const VARIANT& key) {
    Key k = KeyOf(key);
    auto found = m_index.find(k);
    if (found != m_index.end()) return m_entries[found->second].item;
    // Reading an item not there adds its key, its item Empty.
    m_index.emplace(std::move(k), m_entries.size());
    m_entries.push_back({Stored(key), Variant()});
    return Variant();
  }

  void Put(const VARIANT& key, const VARIANT& item) {
    Key k = KeyOf(key);
    auto found = m_index.find(k);
    if (found != m_index.end()) {
      Variant value = Stored(item);
      VARIANT old = m_entries[found->second].item;
      static_cast<VARIANT&>(m_entries[found->second].item) = value;
      VariantInit(&value);
      VariantClear(&old);
      return;
    }
    m_index.emplace(std::move(k), m_entries.size());
    m_entries.push_back({Stored(key), Stored(item)});
  }

  void AddEntry(const VARIANT& key, const VARIANT& item) {
    Key k = KeyOf(key);
    if (m_index.count(k)) Throw(kKeyExists);
    m_index.emplace(std::move(k), m_entries.size());
    m_entries.push_back({Stored(key), Stored(item)});
  }

  void RemoveEntry(const VARIANT& key) {
    auto found = m_index.find(KeyOf(key));
    if (found == m_index.end()) Throw(kElementNotFound);
    const size_t at = found->second;
    m_index.erase(found);
    Entry gone = std::move(m_entries[at]);
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(at));
    for (auto& [k, index] : m_index)
      if (index > at) --index;
  }

  void Rename(const VARIANT& key, const VARIANT& newKey) {
    auto found = m_index.find(KeyOf(key));
    if (found == m_index.end()) Throw(kElementNotFound);
    Key fresh = KeyOf(newKey);
    if (m_index.count(fresh)) Throw(kKeyExists);
    const size_t at = found->second;
    m_index.erase(found);
    m_index.emplace(std::move(fresh), at);
    m_entries[at].key = Stored(newKey);
  }

  void SetMode(long mode) {
    if (mode < 0 || mode > 2) Throw(kInvalidCall);
    // The way keys compare cannot change under keys already there.
    if (!m_entries.empty()) Throw(kInvalidCall);
    m_mode = mode;
  }

  Variant List(bool keys) const {
    std::vector<Variant> values;
    values.reserve(m_entries.size());
    for (const Entry& e : m_entries) values.push_back(keys ? e.key : e.item);
    return ArrayOf(std::move(values));
  }

  void Clear() {
    std::vector<Entry> gone = std::move(m_entries);
    m_entries.clear();
    m_index.clear();
  }

  template <class Body>
  HRESULT Guard(Body body) {
    try {
      body();
      return S_OK;
    } catch (const ScriptFailure& f) {
      return LeaveErrorInfo(f, u"Scripting.Dictionary");
    }
  }

  std::vector<Entry> m_entries;
  std::unordered_map<Key, size_t, KeyHash> m_index;
  LONG m_mode = 0;
};

HRESULT GetFactory(REFIID riid, void** ppv) {
  auto factory = folio::com::Make<folio::com::ClassFactory<Dictionary>>();
  if (!factory) return E_OUTOFMEMORY;
  return factory->QueryInterface(riid, ppv);
}

LSTATUS EnsureString(std::u16string_view key, std::u16string_view name, std::u16string_view value) {
  return folio::com::RegEnsureString(HKEY_CLASSES_ROOT, key, name, value);
}

}  // namespace

HRESULT RegisterDictionary() {
  folio::com::RegisterRuntimeClass(CLSID_Dictionary, &GetFactory);
  const std::u16string clsid = folio::core::GuidToWString(CLSID_Dictionary);
  const std::u16string classKey = u"CLSID\\" + clsid;
  LSTATUS status = ERROR_SUCCESS;
  auto keep = [&](LSTATUS s) {
    if (status == ERROR_SUCCESS) status = s;
  };
  keep(EnsureString(classKey, u"", u"Scripting.Dictionary"));
  keep(EnsureString(classKey, u"ProgID", u"Scripting.Dictionary"));
  keep(EnsureString(classKey + u"\\InprocServer32", u"ThreadingModel", u"Both"));
  // Pages of any zone made dictionaries: it reaches nothing outside itself.
  keep(EnsureString(classKey + u"\\Implemented Categories\\" + folio::core::GuidToWString(CATID_SafeForScripting), u"",
                    u""));
  keep(EnsureString(u"Scripting.Dictionary", u"", u"Scripting.Dictionary"));
  keep(EnsureString(u"Scripting.Dictionary\\CLSID", u"", clsid));
  return status == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(status);
}

}  // namespace folio::script::vbs
