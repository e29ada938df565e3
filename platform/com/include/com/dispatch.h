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
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "com/apartment.h"
#include "com/object.h"
#include "com/ptr.h"
#include "com/typeinfo.h"
#include "core/variant.h"

namespace folio::com {

// A declared parameter. VT_EMPTY means "the type of the handler's parameter".
struct Param {
  Param(const char16_t* name, VARTYPE type = VT_EMPTY) : name(name), vt(type) {}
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
struct CallFrame;
using Handler = std::function<HRESULT(void* self, CallFrame& frame)>;

// What a handler's signature says about one C++ parameter.
struct SlotShape {
  VARTYPE defaultVt;          // VT_EMPTY when the C++ type does not decide
  bool (*accepts)(VARTYPE);   // whether a declared type fits the C++ type
  bool pointer;               // may be an [out, retval] or in/out parameter
};

// One form of a member (method, get, put) before the table checks it.
struct AccessorDecl {
  INVOKEKIND kind;
  std::vector<SlotShape> slots;
  Handler (*bind)(bool retval, const void* memberPointer);  // makes the handler
  std::shared_ptr<const void> memberPointer;
};
}  // namespace detail

// A member of an interface as declared: name, DISPID, its forms and params.
class MemberDecl {
 public:
  MemberDecl(std::u16string_view name, DISPID id, std::vector<Param> params)
      : m_name(name), m_id(id), m_params(std::move(params)) {}
  // The type of the property's value, of the method's result or of the
  // event's result, where the C++ type does not say it (VT_BOOL, VT_DATE).
  MemberDecl& Type(VARTYPE vt) {
    m_valueVt = vt;
    return *this;
  }
  MemberDecl& With(detail::AccessorDecl accessor) {
    m_accessors.push_back(std::move(accessor));
    return *this;
  }

 private:
  friend class DispatchTable;
  std::u16string m_name;
  DISPID m_id;
  std::vector<Param> m_params;
  VARTYPE m_valueVt = VT_EMPTY;
  std::vector<detail::AccessorDecl> m_accessors;  // none for an event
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
  const Accessor* Find(INVOKEKIND kind) const;
};

class DispatchTable {
 public:
  enum class Kind { Dual, Dispinterface };
  // A declaration the table cannot make sense of (a duplicate name or DISPID,
  // a parameter count that does not match, a type that does not fit) is a
  // fault of the program: it is reported on standard error and aborts.
  DispatchTable(const IID& iid, std::u16string_view name, std::vector<MemberDecl> members,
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

// ---------------------------------------------------------------------------
// How C++ parameter types meet VARIANTs.
namespace detail {

// Keeps what a conversion made (a converted text, a queried interface) alive
// until the call returns.
struct Keep {
  folio::core::Variant variant;
  ComPtr<IUnknown> unknown;
};

bool VtIsInteger(VARTYPE vt);

template <class T>
struct ValueTraits;  // undefined: the type cannot cross IDispatch

template <class T>
concept Scalar = std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char16_t> &&
                 !std::is_same_v<T, char32_t> && !std::is_same_v<T, wchar_t> && !std::is_same_v<T, char8_t>;

template <Scalar T>
struct ValueTraits<T> {
  static constexpr VARTYPE kDefault = std::is_floating_point_v<T> ? (sizeof(T) == 4 ? VT_R4 : VT_R8)
                                      : sizeof(T) == 1 ? (std::is_signed_v<T> ? VT_I1 : VT_UI1)
                                      : sizeof(T) == 2 ? (std::is_signed_v<T> ? VT_EMPTY : VT_UI2)
                                      : sizeof(T) == 4 ? (std::is_signed_v<T> ? VT_I4 : VT_UI4)
                                                       : (std::is_signed_v<T> ? VT_I8 : VT_UI8);
  static bool Accepts(VARTYPE vt) {
    if (core::ScalarSize(vt) != sizeof(T)) return false;
    if constexpr (std::is_floating_point_v<T>) return vt == VT_R4 || vt == VT_R8 || vt == VT_DATE;
    else return VtIsInteger(vt) || vt == VT_BOOL || vt == VT_ERROR;
  }
  static HRESULT From(const VARIANT& v, VARTYPE vt, T& out, Keep&) {
    folio::core::Variant converted;
    HRESULT hr = VariantChangeType(&converted, &v, 0, vt);
    if (FAILED(hr)) return hr;
    std::memcpy(&out, &converted.llVal, sizeof(T));
    return S_OK;
  }
  static void To(T&& value, VARTYPE vt, VARIANT* out) {
    VariantInit(out);
    out->vt = vt;
    std::memcpy(&out->llVal, &value, sizeof(T));
  }
  static T Copy(const T& value) { return value; }
  static void Free(T&) {}
};

template <>
struct ValueTraits<CY> {
  static constexpr VARTYPE kDefault = VT_CY;
  static bool Accepts(VARTYPE vt) { return vt == VT_CY; }
  static HRESULT From(const VARIANT& v, VARTYPE vt, CY& out, Keep&) {
    folio::core::Variant converted;
    HRESULT hr = VariantChangeType(&converted, &v, 0, vt);
    if (SUCCEEDED(hr)) out = converted.cyVal;
    return hr;
  }
  static void To(CY&& value, VARTYPE, VARIANT* out) {
    VariantInit(out);
    out->vt = VT_CY;
    out->cyVal = value;
  }
  static CY Copy(const CY& value) { return value; }
  static void Free(CY&) {}
};

// Texts are borrowed from the argument when it is one already.
template <>
struct ValueTraits<BSTR> {
  static constexpr VARTYPE kDefault = VT_BSTR;
  static bool Accepts(VARTYPE vt) { return vt == VT_BSTR; }
  static HRESULT From(const VARIANT& v, VARTYPE, BSTR& out, Keep& keep);
  static void To(BSTR&& value, VARTYPE, VARIANT* out) {
    VariantInit(out);
    out->vt = VT_BSTR;
    out->bstrVal = std::exchange(value, nullptr);
  }
  static BSTR Copy(const BSTR& value) { return value ? SysAllocStringLen(value, SysStringLen(value)) : nullptr; }
  static void Free(BSTR& value) { SysFreeString(std::exchange(value, nullptr)); }
};

template <>
struct ValueTraits<const OLECHAR*> {
  static constexpr VARTYPE kDefault = VT_BSTR;
  static bool Accepts(VARTYPE vt) { return vt == VT_BSTR; }
  static HRESULT From(const VARIANT& v, VARTYPE vt, const OLECHAR*& out, Keep& keep) {
    BSTR b = nullptr;
    HRESULT hr = ValueTraits<BSTR>::From(v, vt, b, keep);
    out = b ? b : u"";
    return hr;
  }
};

template <>
struct ValueTraits<VARIANT> {
  static constexpr VARTYPE kDefault = VT_VARIANT;
  static bool Accepts(VARTYPE vt) { return vt == VT_VARIANT; }
  static HRESULT From(const VARIANT& v, VARTYPE, VARIANT& out, Keep&) {
    out = v;  // a by-value VARIANT parameter is the caller's argument itself
    return S_OK;
  }
  static void To(VARIANT&& value, VARTYPE, VARIANT* out) {
    *out = value;
    VariantInit(&value);
  }
  static VARIANT Copy(const VARIANT& value) {
    VARIANT v;
    VariantInit(&v);
    VariantCopy(&v, &value);
    return v;
  }
  static void Free(VARIANT& value) { VariantClear(&value); }
};

HRESULT UnknownFromVariant(const VARIANT& v, IUnknown*& out);

template <class I>
  requires std::is_base_of_v<IUnknown, I>
struct ValueTraits<I*> {
  static constexpr VARTYPE kDefault = std::is_base_of_v<IDispatch, I> ? VT_DISPATCH : VT_UNKNOWN;
  static bool Accepts(VARTYPE vt) { return vt == kDefault; }
  static HRESULT From(const VARIANT& v, VARTYPE, I*& out, Keep& keep) {
    IUnknown* unknown = nullptr;
    HRESULT hr = UnknownFromVariant(v, unknown);
    if (FAILED(hr)) return hr;
    if (!unknown) {
      out = nullptr;
      return S_OK;
    }
    if constexpr (std::is_same_v<I, IUnknown>) {
      out = unknown;
      return S_OK;
    } else {
      if (FAILED(unknown->QueryInterface(I::iid, keep.unknown.put_void()))) return DISP_E_TYPEMISMATCH;
      out = reinterpret_cast<I*>(keep.unknown.get());
      return S_OK;
    }
  }
  static void To(I*&& value, VARTYPE vt, VARIANT* out) {
    VariantInit(out);
    out->vt = vt;
    out->punkVal = std::exchange(value, nullptr);
  }
  static I* Copy(I* const& value) {
    if (value) value->AddRef();
    return value;
  }
  static void Free(I*& value) {
    if (I* p = std::exchange(value, nullptr)) p->Release();
  }
};

template <>
struct ValueTraits<SAFEARRAY*> {
  static constexpr VARTYPE kDefault = VT_EMPTY;  // say VT_ARRAY | the element type
  static bool Accepts(VARTYPE vt) { return (vt & VT_ARRAY) && !(vt & VT_BYREF); }
  static HRESULT From(const VARIANT& v, VARTYPE vt, SAFEARRAY*& out, Keep&) {
    if (v.vt == vt) out = v.parray;
    else if (v.vt == (vt | VT_BYREF)) out = *v.pparray;
    else return DISP_E_TYPEMISMATCH;
    return S_OK;
  }
  static void To(SAFEARRAY*&& value, VARTYPE vt, VARIANT* out) {
    VariantInit(out);
    out->vt = vt;
    out->parray = std::exchange(value, nullptr);
  }
  static SAFEARRAY* Copy(SAFEARRAY* const& value) {
    SAFEARRAY* copy = nullptr;
    if (value) SafeArrayCopy(value, &copy);
    return copy;
  }
  static void Free(SAFEARRAY*& value) {
    if (SAFEARRAY* p = std::exchange(value, nullptr)) SafeArrayDestroy(p);
  }
};

template <class T>
concept Value = requires { ValueTraits<T>::kDefault; };
// A pointer to a value: an [out, retval] or in/out parameter. OLECHAR* is a
// text (BSTR) itself, not a pointer to one character.
template <class T>
concept ValuePointer = std::is_pointer_v<T> && Value<std::remove_pointer_t<T>> &&
                       !std::is_const_v<std::remove_pointer_t<T>> && !std::is_same_v<T, BSTR>;

template <class T>
SlotShape ShapeOf() {
  if constexpr (Value<T>) {
    return {ValueTraits<T>::kDefault, &ValueTraits<T>::Accepts, false};
  } else {
    static_assert(ValuePointer<T>, "this parameter type cannot cross IDispatch");
    using U = std::remove_pointer_t<T>;
    return {ValueTraits<U>::kDefault, &ValueTraits<U>::Accepts, true};
  }
}

// The state of one Invoke while the handler runs.
struct CallFrame {
  const Accessor* accessor;
  VARIANT** args;        // one per declared parameter, in declaration order
  VARIANT* result;       // may be null
  int failedArg = -1;    // the parameter whose conversion failed
  HRESULT failure = S_OK;
};

// An input parameter passed by value.
template <class T>
struct InSlot {
  T value{};
  Keep keep;
  HRESULT Load(VARIANT* arg, const Param& p) { return ValueTraits<T>::From(*arg, p.vt, value, keep); }
  T Pass() { return value; }
  void Finish(bool) {}
};

// A pointer parameter that is not the result: in/out. An argument passed by
// reference with the same type is handed over as it is; otherwise the
// handler works on a copy, written back into a by-reference VARIANT.
template <class U>
struct InOutSlot {
  U local{};
  U* direct = nullptr;
  VARIANT* writeBack = nullptr;
  VARTYPE vt = VT_EMPTY;
  HRESULT Load(VARIANT* arg, const Param& p) {
    vt = static_cast<VARTYPE>(p.vt & ~VT_BYREF);
    if constexpr (std::is_same_v<U, VARIANT>) {
      direct = arg->vt == (VT_BYREF | VT_VARIANT) ? arg->pvarVal : arg;
      return S_OK;
    } else {
      if (arg->vt == (VT_BYREF | vt)) {
        direct = reinterpret_cast<U*>(arg->byref);
        return S_OK;
      }
      VARIANT* source = arg->vt == (VT_BYREF | VT_VARIANT) ? arg->pvarVal : arg;
      Keep keep;
      U borrowed{};
      HRESULT hr = ValueTraits<U>::From(*source, vt, borrowed, keep);
      if (FAILED(hr)) return hr;
      local = ValueTraits<U>::Copy(borrowed);
      if (source != arg) writeBack = source;
      return S_OK;
    }
  }
  U* Pass() { return direct ? direct : &local; }
  void Finish(bool) {
    if (direct) return;
    if constexpr (!std::is_same_v<U, VARIANT>) {
      if (writeBack) {
        VariantClear(writeBack);
        ValueTraits<U>::To(std::move(local), vt, writeBack);
      } else {
        ValueTraits<U>::Free(local);
      }
    }
  }
};

// The [out, retval] parameter: becomes the call's result.
template <class U>
struct RetSlot {
  U local{};
  VARIANT* result = nullptr;
  VARTYPE vt = VT_EMPTY;
  U* Pass() { return &local; }
  void Finish(bool ok) {
    if (ok && result) ValueTraits<U>::To(std::move(local), vt, result);
    else ValueTraits<U>::Free(local);
  }
};

template <bool kIsResult, class T>
struct SlotFor {
  using type = std::conditional_t<Value<T>, InSlot<T>, InOutSlot<std::remove_pointer_t<T>>>;
};
template <class T>
struct SlotFor<true, T> {
  using type = RetSlot<std::remove_pointer_t<T>>;
};
template <class T>
inline constexpr bool kIsRetSlot = false;
template <class U>
inline constexpr bool kIsRetSlot<RetSlot<U>> = true;

template <bool kRetval, class C, class... A, size_t... I>
HRESULT CallMember(HRESULT (C::*method)(A...), C* self, CallFrame& frame, std::index_sequence<I...>) {
  constexpr size_t N = sizeof...(A);
  std::tuple<typename SlotFor<kRetval && I + 1 == N, A>::type...> slots;
  HRESULT hr = S_OK;
  auto load = [&](auto& slot, size_t index) {
    using S = std::remove_reference_t<decltype(slot)>;
    if (FAILED(hr)) return;
    if constexpr (kIsRetSlot<S>) {
      slot.result = frame.result;
      slot.vt = frame.accessor->retvalVt;
    } else {
      hr = slot.Load(frame.args[index], frame.accessor->params[index]);
      if (FAILED(hr)) frame.failedArg = static_cast<int>(index);
    }
  };
  (load(std::get<I>(slots), I), ...);
  (void)load;
  if (FAILED(hr)) {
    frame.failure = hr;
    // Slots that loaded copies give them back.
    (std::get<I>(slots).Finish(false), ...);
    return hr;
  }
  hr = (self->*method)(std::get<I>(slots).Pass()...);
  (std::get<I>(slots).Finish(SUCCEEDED(hr)), ...);
  return hr;
}

template <class C, class... A>
Handler BindMember(bool retval, const void* memberPointer) {
  using M = HRESULT (C::*)(A...);
  M method = *static_cast<const M*>(memberPointer);
  if (retval) {
    if constexpr (sizeof...(A) > 0) {
      if constexpr (ValuePointer<std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>>) {
        return [method](void* self, CallFrame& frame) {
          return CallMember<true>(method, static_cast<C*>(self), frame, std::index_sequence_for<A...>{});
        };
      }
    }
    return {};
  }
  return [method](void* self, CallFrame& frame) {
    return CallMember<false>(method, static_cast<C*>(self), frame, std::index_sequence_for<A...>{});
  };
}

template <class C, class... A>
AccessorDecl Describe(INVOKEKIND kind, HRESULT (C::*method)(A...)) {
  static_assert(std::is_polymorphic_v<C>, "handlers are methods of the interface");
  using M = HRESULT (C::*)(A...);
  return {kind, {ShapeOf<A>()...}, &BindMember<C, A...>, std::make_shared<const M>(method)};
}

}  // namespace detail

// Member declarations.
template <class C, class... A>
MemberDecl Method(std::u16string_view name, DISPID id, HRESULT (C::*method)(A...), std::vector<Param> params = {}) {
  return MemberDecl(name, id, std::move(params)).With(detail::Describe(INVOKE_FUNC, method));
}
template <class C, class... A>
MemberDecl PropGet(std::u16string_view name, DISPID id, HRESULT (C::*get)(A...), std::vector<Param> params = {}) {
  return MemberDecl(name, id, std::move(params)).With(detail::Describe(INVOKE_PROPERTYGET, get));
}
template <class C, class... A>
MemberDecl PropPut(std::u16string_view name, DISPID id, HRESULT (C::*put)(A...), std::vector<Param> params = {}) {
  return MemberDecl(name, id, std::move(params)).With(detail::Describe(INVOKE_PROPERTYPUT, put));
}
template <class C, class... G, class D, class... P>
MemberDecl Prop(std::u16string_view name, DISPID id, HRESULT (C::*get)(G...), HRESULT (D::*put)(P...),
                std::vector<Param> params = {}) {
  return MemberDecl(name, id, std::move(params))
      .With(detail::Describe(INVOKE_PROPERTYGET, get))
      .With(detail::Describe(INVOKE_PROPERTYPUT, put));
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
