// Dispatch tables. A component declares each dual or dispatch interface once,
// as a table of members whose handlers are the C++ interface methods
// themselves; the table answers GetIDsOfNames and Invoke, converting the
// arguments to the types the methods take (read from their signatures), and
// serves as the interface's type information. Event (source) interfaces are
// tables without handlers.
//
//   const folio::com::DispatchTable& DataSetTable() {
//     using namespace folio::com;
//     static const DispatchTable table(IDataSet::iid, u"IDataSet", {
//         Prop(u"DataID", 2, &IDataSet::get_DataID, &IDataSet::put_DataID),
//         Prop(u"ReadOnly", 4, &IDataSet::get_ReadOnly, &IDataSet::put_ReadOnly).Type(VT_BOOL),
//         Prop(u"NameValue", 74, &IDataSet::get_NameValue, &IDataSet::put_NameValue, {u"row", u"col"}),
//         Method(u"Reset", 200, &IDataSet::Reset),
//         Method(u"Do", 262, &IDataSet::Do, {u"name", Optional(u"param")}),
//     });
//     return table;
//   }
//   class CData : public folio::com::Object<folio::com::DispatchImpl<IDataSet, DataSetTable>, ...>
//
// Parameters: names are given for every parameter except an [out, retval]
// one; a method whose last parameter is a pointer and has no name for it
// returns that parameter as its result. A property's names are those of its
// index parameters; its value (the getter's result, the setter's last
// parameter) is unnamed. 16-bit parameters must say whether they are
// VARIANT_BOOL (VT_BOOL) or SHORT (VT_I2): both are `short` in C++.
//
// A property that only reads and stores a field of the object is bound to
// the field itself, without handlers (com/dispatch_field.h).
#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "com/apartment.h"
#include "com/dispatch_shapes.h"
#include "com/object.h"
#include "com/ptr.h"
#include "com/typeinfo.h"
#include "core/guid.h"
#include "core/variant.h"

namespace folio::com {

// A declared parameter. VT_EMPTY means "the type of the handler's parameter".
struct Param {
  Param(const char16_t* name, VARTYPE type = VT_EMPTY);
  std::u16string name;
  VARTYPE vt = VT_EMPTY;
  USHORT flags = PARAMFLAG_FIN;
  folio::core::Variant defaultValue;  // with PARAMFLAG_FHASDEFAULT
};

// An optional VARIANT parameter: a missing argument arrives as VT_ERROR with
// DISP_E_PARAMNOTFOUND.
Param Optional(const char16_t* name, VARTYPE vt = VT_EMPTY);
// An optional parameter that takes `value` when missing.
Param Default(const char16_t* name, folio::core::Variant value, VARTYPE vt = VT_EMPTY);

namespace detail {
// A checked form's way to its method.
struct Handler {
  Thunk call = nullptr;
  MethodRef method{};
  const SlotShape* slots = nullptr;
  size_t slotCount = 0;
  bool retval = false;  // the last parameter is the [out, retval] one
  explicit operator bool() const { return call != nullptr; }
};
}  // namespace detail

// How a property is kept with the page, as a PARAM of its object tag: put
// when the page loads, read back (get) when the control is saved.
struct Saving {
  enum class Write : unsigned char {
    InLoadOrder,  // written when marked, in the order the table lists them
    AtRank,       // written when marked, at its rank (the class's own order)
    Never,        // read from the page, never written back
  };
  std::u16string param;    // the PARAM's name (empty: the property's)
  CLSID page = GUID_NULL;  // the property page that edits it (GUID_NULL: none)
  Write write = Write::InLoadOrder;
  int rank = 0;  // with AtRank: 1 is written first
};

// A member of an interface as declared: name, DISPID, its forms and params.
class MemberDecl {
 public:
  MemberDecl(std::u16string_view name, DISPID id, std::vector<Param> params);
  // The type of the property's value, of the method's result or of the
  // event's result, where the C++ type does not say it (VT_BOOL, VT_DATE).
  MemberDecl& Type(VARTYPE vt) & {
    m_valueVt = vt;
    return *this;
  }
  MemberDecl&& Type(VARTYPE vt) && {
    m_valueVt = vt;
    return std::move(*this);
  }
  MemberDecl& With(const detail::AccessorDecl& accessor);

  // The property is kept with the page under its own name (SavedAs: under
  // `param`), edited by the property page `page`. The table's order of
  // saved properties is the order the page's PARAMs are read in, and,
  // unless a property says otherwise, the order they are written in.
  MemberDecl& Saved(const CLSID& page = GUID_NULL) & { return SavedAs({}, page); }
  MemberDecl&& Saved(const CLSID& page = GUID_NULL) && { return std::move(Saved(page)); }
  MemberDecl& SavedAs(std::u16string_view param, const CLSID& page = GUID_NULL) &;
  MemberDecl&& SavedAs(std::u16string_view param, const CLSID& page = GUID_NULL) && {
    return std::move(SavedAs(param, page));
  }
  // A saved property written at its rank (1 first), for a class that writes
  // in an order of its own: then every written property has its rank.
  MemberDecl& WrittenAt(int rank) &;
  MemberDecl&& WrittenAt(int rank) && { return std::move(WrittenAt(rank)); }
  // A saved property read from the page but never written back.
  MemberDecl& NotWritten() &;
  MemberDecl&& NotWritten() && { return std::move(NotWritten()); }

 private:
  friend class DispatchTable;
  std::u16string m_name;
  DISPID m_id;
  std::vector<Param> m_params;
  VARTYPE m_valueVt = VT_EMPTY;
  std::vector<detail::AccessorDecl> m_accessors;  // none for an event
  std::optional<Saving> m_saving;
};

// One callable form of a member after checking: its full parameter list
// (a put's value last), the type of its result and its handler.
struct Accessor {
  INVOKEKIND kind;
  std::vector<Param> params;
  VARTYPE retvalVt = VT_EMPTY;  // VT_EMPTY: no result
  detail::Handler handler;      // empty for events
  short optionalCount = 0;
};

struct Member {
  std::u16string name;
  DISPID id;
  std::vector<Accessor> accessors;
  std::optional<Saving> saving;  // kept with the page
  const Accessor* Find(INVOKEKIND kind) const;
};

class DispatchTable {
 public:
  enum class Kind { Dual, Dispinterface };
  // A declaration the table cannot make sense of (a duplicate name or DISPID,
  // a parameter count that does not match, a type that does not fit) is a
  // fault of the program: it is reported on standard error and aborts.
  DispatchTable(const IID& iid, std::u16string_view name, std::initializer_list<MemberDecl> members,
                Kind kind = Kind::Dual);
  DispatchTable(const IID& iid, std::u16string_view name, const std::vector<MemberDecl>& members,
                Kind kind = Kind::Dual);
  DispatchTable(const DispatchTable&) = delete;
  DispatchTable& operator=(const DispatchTable&) = delete;

  const IID& iid() const { return m_iid; }
  const std::u16string& name() const { return m_name; }
  Kind kind() const { return m_kind; }
  const std::vector<Member>& members() const { return m_members; }
  const Member* Find(DISPID id) const;
  const Member* FindByName(std::u16string_view name) const;  // ASCII case ignored

  // IDispatch::GetIDsOfNames: the first name is the member, the others its
  // parameters (answered by position).
  HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, DISPID* ids) const;
  // IDispatch::Invoke on `self`, the object's pointer to the interface.
  // `errorSource` is asked for ISupportErrorInfo when a member fails, to fill
  // EXCEPINFO from the thread's error object.
  HRESULT Invoke(void* self, IUnknown* errorSource, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excepInfo, UINT* argErr) const;
  // The table as type information (TKIND_DISPATCH).
  HRESULT GetTypeInfo(ITypeInfo** typeInfo) const;

 private:
  void Add(const MemberDecl& decl);
  void CheckSaving() const;

  IID m_iid;
  std::u16string m_name;
  Kind m_kind;
  std::vector<Member> m_members;
  std::unordered_map<DISPID, size_t> m_byId;
  std::unordered_map<std::u16string, size_t> m_byName;  // lower-cased
};

// A coclass as type information: its interfaces and source interfaces, for
// IProvideClassInfo.
struct CoClassInfo {
  struct Implemented {
    const DispatchTable& (*table)();
    INT flags;  // IMPLTYPEFLAG_FDEFAULT, IMPLTYPEFLAG_FSOURCE
  };
  CLSID clsid;
  std::u16string name;
  std::vector<Implemented> interfaces;
  bool control = false;

  const DispatchTable* DefaultSource() const;
  HRESULT GetTypeInfo(ITypeInfo** typeInfo) const;
};

}  // namespace folio::com

#include "com/dispatch_args.h"

namespace folio::com {

namespace detail {
MemberDecl Declare(std::u16string_view name, DISPID id, std::vector<Param>&& params,
                   std::initializer_list<AccessorDecl> forms);
}  // namespace detail

// Member declarations.
template <class C, class... A>
MemberDecl Method(std::u16string_view name, DISPID id, HRESULT (C::*method)(A...), std::vector<Param> params = {}) {
  return detail::Declare(name, id, std::move(params), {detail::Describe(INVOKE_FUNC, method)});
}
template <class C, class... A>
MemberDecl PropGet(std::u16string_view name, DISPID id, HRESULT (C::*get)(A...), std::vector<Param> params = {}) {
  return detail::Declare(name, id, std::move(params), {detail::Describe(INVOKE_PROPERTYGET, get)});
}
template <class C, class... A>
MemberDecl PropPut(std::u16string_view name, DISPID id, HRESULT (C::*put)(A...), std::vector<Param> params = {}) {
  return detail::Declare(name, id, std::move(params), {detail::Describe(INVOKE_PROPERTYPUT, put)});
}
template <class C, class... G, class D, class... P>
MemberDecl Prop(std::u16string_view name, DISPID id, HRESULT (C::*get)(G...), HRESULT (D::*put)(P...),
                std::vector<Param> params = {}) {
  return detail::Declare(name, id, std::move(params),
                         {detail::Describe(INVOKE_PROPERTYGET, get), detail::Describe(INVOKE_PROPERTYPUT, put)});
}
// A member of an event interface: parameters with their types (VT_VARIANT
// when not given); .Type(vt) when the source reads a result.
inline MemberDecl Event(std::u16string_view name, DISPID id, std::vector<Param> params = {}) {
  return MemberDecl(name, id, std::move(params));
}

// IDispatch for the dual interface I, answered by the table Table().
template <class I, const DispatchTable& (*Table)()>
class DispatchImpl : public I {
 public:
  using folio_interfaces = Interfaces<I>;

  HRESULT GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 1;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT index, LCID, ITypeInfo** typeInfo) override {
    if (!typeInfo) return E_POINTER;
    *typeInfo = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    return Table().GetTypeInfo(typeInfo);
  }
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    return Table().GetIDsOfNames(names, count, ids);
  }
  HRESULT Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excepInfo, UINT* argErr) override {
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    if (HRESULT hr = m_affinity.Check(); FAILED(hr)) return hr;
    I* self = this;
    return Table().Invoke(self, self, id, flags, params, result, excepInfo, argErr);
  }

 protected:
  ~DispatchImpl() = default;
  const ApartmentAffinity& Affinity() const { return m_affinity; }

 private:
  ApartmentAffinity m_affinity;
};

// ---------------------------------------------------------------------------
// Calling IDispatch from C++ (events, late-bound calls).

// Arguments for Invoke from C++ values, first argument first.
class DispArgs {
 public:
  DispArgs() = default;
  DispArgs(std::initializer_list<folio::core::Variant> args);
  explicit DispArgs(std::vector<folio::core::Variant> args);
  DispArgs(const DispArgs&) = delete;
  DispArgs& operator=(const DispArgs&) = delete;
  // Marks the last argument as the value of a property put.
  DispArgs& AsPut();
  size_t size() const { return m_reversed.size(); }
  // The i-th argument in call order.
  folio::core::Variant& operator[](size_t i) { return m_reversed[m_reversed.size() - 1 - i]; }
  DISPPARAMS* get();

 private:
  std::vector<folio::core::Variant> m_reversed;  // DISPPARAMS order: last first
  DISPID m_putId = DISPID_PROPERTYPUT;
  DISPPARAMS m_params{};
  bool m_put = false;
};

// Late-bound helpers over any IDispatch.
HRESULT GetDispId(IDispatch* object, std::u16string_view name, DISPID* id);
HRESULT InvokeMethod(IDispatch* object, DISPID id, DispArgs& args, VARIANT* result = nullptr,
                     EXCEPINFO* excepInfo = nullptr);
HRESULT GetProperty(IDispatch* object, DISPID id, VARIANT* result, DispArgs* index = nullptr);
HRESULT PutProperty(IDispatch* object, DISPID id, const VARIANT& value, DispArgs* index = nullptr);
HRESULT InvokeByName(IDispatch* object, std::u16string_view name, WORD flags, DispArgs& args, VARIANT* result);

}  // namespace folio::com
