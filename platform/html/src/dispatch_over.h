// IDispatch for an object that answers several dispatch interfaces (an
// element's IHTMLElement and the interface of its kind): one set of
// IDispatch methods serves them all, each member is found in the table of
// the interface that declares it, and a class can answer names no table has
// (an OBJECT element asks its control, the window the page's script).
//
// The page's objects take new names too, as the browser's do: a script
// that assigns a name an object lacks (`el.total = 3`) makes it an expando
// of the object, read back by any script of the page (IDispatchEx). Asked
// through IDispatchEx with fdexNameCaseSensitive (as JavaScript asks), the
// tables' names match by their exact case only, so that an OBJECT's
// `Document` is its control's while `document` is the element's; through
// GetIDsOfNames (VBScript, components) case does not matter.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "com/apartment.h"
#include "com/dispatch.h"
#include "com/dispatchex.h"
#include "core/property_answer.h"
#include "core/variant.h"

namespace folio::html {

// A table and the pointer its handlers are called on (the object's pointer
// to the interface the table describes).
struct TableBinding {
  const folio::com::DispatchTable* table;
  void* self;
};

// Whether a read is given positional arguments (`form.r(1)`, as VBScript
// writes a collection's item in one call).
bool ReadWithArguments(WORD flags, const DISPPARAMS* params);
// Calls the default member of `value`, what a member that takes no
// arguments read, with the arguments the read was given: the item of the
// collection it read. DISP_E_BADPARAMCOUNT when it read no object.
HRESULT InvokeDefaultOf(const VARIANT& value, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
                        UINT* argErr);
// Whether a call of member `id` with arguments it does not take is a call
// of its value's default member: the member is a property that takes no
// arguments (a collection: `document.forms(0)`, `table.rows(1)`), read.
bool TakesItsValuesArguments(const TableBinding& binding, DISPID id, WORD flags, const DISPPARAMS* params);
// Reads the property and calls its value's default member with `params`.
HRESULT InvokeValueOf(const TableBinding& binding, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO* excepInfo, UINT* argErr);

// GetIDsOfNames of a name an object answers beyond its tables (a form's
// field, a collection's element): its place in `asked`, the names asked so
// far (case ignored; added when new), from DISPID `base` on. Of a call
// with the names of arguments, those are unknown.
HRESULT AskedName(std::vector<std::u16string>& asked, std::u16string_view name, DISPID base, UINT count, DISPID* ids);

// GetIDsOfNames in the first table that has the member (with `exactCase`,
// by the name as written); DISP_E_UNKNOWNNAME when none has it.
HRESULT FindInTables(const std::vector<TableBinding>& tables, LPOLESTR* names, UINT count, DISPID* ids,
                     bool exactCase = false);
// The table that has the member, or null.
const TableBinding* TableOf(const std::vector<TableBinding>& tables, DISPID id);

// The names scripts added to an object, with their values. Their DISPIDs
// lie in a range of their own (dispids.h); a name once made keeps its DISPID
// while the object lives. Names are found by hashing, by their case or with
// ASCII case ignored, so that an object of many names costs as much per
// name as one of few.
class Expandos {
 public:
  std::optional<DISPID> Find(std::u16string_view name, bool exactCase) const;
  DISPID Add(std::u16string_view name);
  bool Owns(DISPID id) const;
  const std::u16string* NameOf(DISPID id) const;
  // Reads, writes or calls (the value's default member) the expando.
  HRESULT Invoke(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr);
  bool Remove(std::u16string_view name, bool exactCase);
  // The expando after `id` (DISPID_STARTENUM: the first), in the order made.
  std::optional<DISPID> Next(DISPID id) const;
  void Clear();

 private:
  struct Item {
    std::u16string name;
    folio::core::Variant value;
    bool removed = false;
  };
  std::vector<Item> m_items;  // in the order made: an item's place is its DISPID's
  std::unordered_map<std::u16string, size_t> m_byName;  // every name made, removed ones too
  // By the name in ASCII lower case: the places of its spellings, in the order made.
  std::unordered_map<std::u16string, std::vector<size_t>> m_byFoldedName;
};

template <class Primary, class... More>
class DispatchOver : public Primary, public More..., public IDispatchEx {
 public:
  using folio_interfaces = typename folio::com::detail::Concat<folio::com::detail::EntryList<Primary>,
                                                               folio::com::Interfaces<More..., IDispatchEx>>::type;

  HRESULT GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 1;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT index, LCID, ITypeInfo** typeInfo) override {
    if (!typeInfo) return E_POINTER;
    *typeInfo = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    return ObjectTypeInfo(typeInfo);
  }
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    HRESULT hr = FindInTables(m_tables, names, count, ids);
    if (hr == DISP_E_UNKNOWNNAME && count > 0 && names && names[0]) hr = FindOtherName(names, count, 0, ids);
    if (hr == DISP_E_UNKNOWNNAME && count == 1 && names && names[0]) {
      if (std::optional<DISPID> expando = m_expandos.Find(names[0], false)) {
        ids[0] = *expando;
        hr = S_OK;
      } else {
        NameNotFound(names[0]);
      }
    }
    return hr;
  }
  HRESULT Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
                 UINT* argErr) override {
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    if (HRESULT hr = m_affinity.Check(); FAILED(hr)) return hr;
    if (const TableBinding* binding = TableOf(m_tables, id)) {
      HRESULT hr = binding->table->Invoke(binding->self, static_cast<IDispatchEx*>(this), id, flags, params, result,
                                          excepInfo, argErr);
      if (hr == DISP_E_BADPARAMCOUNT && TakesItsValuesArguments(*binding, id, flags, params))
        hr = InvokeValueOf(*binding, id, flags, params, result, excepInfo, argErr);
      return hr;
    }
    if (m_expandos.Owns(id)) return m_expandos.Invoke(id, flags, params, result, excepInfo, argErr);
    return InvokeOther(id, flags, params, result, excepInfo, argErr);
  }

  // IDispatchEx
  HRESULT GetDispID(BSTR name, DWORD grfdex, DISPID* id) override {
    if (!id) return E_POINTER;
    *id = DISPID_UNKNOWN;
    if (!name) return DISP_E_UNKNOWNNAME;
    if (HRESULT hr = m_affinity.Check(); FAILED(hr)) return hr;
    const bool exact = grfdex & fdexNameCaseSensitive;
    LPOLESTR names[] = {name};
    HRESULT hr = FindInTables(m_tables, names, 1, id, exact);
    if (hr == DISP_E_UNKNOWNNAME) hr = FindOtherName(names, 1, grfdex & ~fdexNameEnsure, id);
    if (hr != DISP_E_UNKNOWNNAME) return hr;
    if (std::optional<DISPID> expando = m_expandos.Find(name, exact)) {
      *id = *expando;
      return S_OK;
    }
    NameNotFound(name);
    if (!(grfdex & fdexNameEnsure)) return DISP_E_UNKNOWNNAME;
    hr = MakeOtherName(name, grfdex, id);
    if (hr != DISP_E_UNKNOWNNAME) return hr;
    *id = m_expandos.Add(name);
    return S_OK;
  }
  HRESULT InvokeEx(DISPID id, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
                   IServiceProvider*) override {
    return Invoke(id, IID_NULL, lcid, flags, params, result, excepInfo, nullptr);
  }
  HRESULT DeleteMemberByName(BSTR name, DWORD grfdex) override {
    return name && m_expandos.Remove(name, grfdex & fdexNameCaseSensitive) ? S_OK : S_FALSE;
  }
  HRESULT DeleteMemberByDispID(DISPID id) override {
    const std::u16string* name = m_expandos.NameOf(id);
    return name && m_expandos.Remove(std::u16string(*name), true) ? S_OK : S_FALSE;
  }
  HRESULT GetMemberProperties(DISPID, DWORD, DWORD* properties) override {
    if (properties) *properties = 0;
    return E_NOTIMPL;
  }
  HRESULT GetMemberName(DISPID id, BSTR* name) override {
    if (!name) return E_POINTER;
    *name = nullptr;
    if (const TableBinding* binding = TableOf(m_tables, id))
      return folio::core::Answer(name, binding->table->Find(id)->name);
    if (const std::u16string* expando = m_expandos.NameOf(id)) return folio::core::Answer(name, *expando);
    return DISP_E_MEMBERNOTFOUND;
  }
  // The expandos, in the order they were made.
  HRESULT GetNextDispID(DWORD, DISPID id, DISPID* next) override {
    if (!next) return E_POINTER;
    std::optional<DISPID> found = m_expandos.Next(id);
    *next = found.value_or(DISPID_UNKNOWN);
    return found ? S_OK : S_FALSE;
  }
  HRESULT GetNameSpaceParent(IUnknown** parent) override {
    if (parent) *parent = nullptr;
    return E_NOTIMPL;
  }

 protected:
  ~DispatchOver() = default;

  // Called by the constructor of the final class, first table first.
  void SetTables(std::vector<TableBinding> tables) { m_tables = std::move(tables); }
  const std::vector<TableBinding>& Tables() const { return m_tables; }
  // The object's expandos go (the page that made them closed).
  void ForgetExpandos() { m_expandos.Clear(); }

  // The type information scripts read: by default the first table's.
  virtual HRESULT ObjectTypeInfo(ITypeInfo** typeInfo) { return m_tables.front().table->GetTypeInfo(typeInfo); }
  // A name no table has: `grfdex` says whether case counts
  // (fdexNameCaseSensitive), 0 for GetIDsOfNames.
  virtual HRESULT FindOtherName(LPOLESTR*, UINT, DWORD /*grfdex*/, DISPID*) { return DISP_E_UNKNOWNNAME; }
  // A new name a script assigns: made elsewhere than among the object's
  // expandos (the window's are its page script's globals).
  virtual HRESULT MakeOtherName(BSTR, DWORD /*grfdex*/, DISPID*) { return DISP_E_UNKNOWNNAME; }
  virtual HRESULT InvokeOther(DISPID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
    return DISP_E_MEMBERNOTFOUND;
  }
  // A name the object does not know, nor has as an expando, asked for (to
  // read it, call it or make it): by default the primary class's
  // MissingName hears of it, where it has one.
  virtual void NameNotFound(std::u16string_view name) {
    if constexpr (requires(Primary& primary) { primary.MissingName(name); }) Primary::MissingName(name);
  }

 private:
  std::vector<TableBinding> m_tables;
  Expandos m_expandos;
  folio::com::ApartmentAffinity m_affinity;
};

}  // namespace folio::html
