// How the parameters of a handler meet VARIANTs: what each C++ parameter
// type takes and how it converts, and the thunk that calls a handler with
// its converted arguments. The conversions, [out, retval] and in/out
// pointers run in the table (dispatch.cpp). Included by com/dispatch.h,
// which is the one to include.
#pragma once

#include <array>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "com/dispatch_shapes.h"
#include "com/ptr.h"
#include "core/variant.h"

namespace folio::com {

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
concept ValuePointer =
    std::is_pointer_v<T> && Value<std::remove_pointer_t<T>> && !std::is_const_v<std::remove_pointer_t<T>> &&
    !std::is_same_v<T, BSTR>;

// A handler's parameters are converted by the table's Invoke, which knows
// their C++ types only through these operations: the arguments are read and
// written in slots of a VARIANT's size, so that a table unit compiles one
// thunk per handler signature (below) and no conversion code of its own.
struct ValueOps {
  void (*init)(void* slot);  // a value-initialised value in the slot
  HRESULT (*from)(const VARIANT& v, VARTYPE vt, void* slot, Keep& keep);
  // Those below only for the type a pointer parameter points to.
  void (*to)(void* slot, VARTYPE vt, VARIANT* out);  // moves the value out
  void (*copy)(const void* value, void* slot);       // an owned copy
  void (*free)(void* slot);
  bool variant;  // VARIANT itself: handed over, never converted
};

template <class T>
struct ErasedValue {
  static_assert(sizeof(T) <= sizeof(VARIANT) && alignof(T) <= alignof(VARIANT), "a slot holds the value");
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                "values cross IDispatch by their bytes");
  static void Init(void* slot) { ::new (slot) T{}; }
  static HRESULT From(const VARIANT& v, VARTYPE vt, void* slot, Keep& keep) {
    return ValueTraits<T>::From(v, vt, *static_cast<T*>(slot), keep);
  }
  static void To(void* slot, VARTYPE vt, VARIANT* out) {
    ValueTraits<T>::To(std::move(*static_cast<T*>(slot)), vt, out);
  }
  static void Copy(const void* value, void* slot) {
    ::new (slot) T(ValueTraits<T>::Copy(*static_cast<const T*>(value)));
  }
  static void Free(void* slot) { ValueTraits<T>::Free(*static_cast<T*>(slot)); }
};

// An input parameter's type needs only From (a const OLECHAR* has no more).
template <class T>
inline constexpr ValueOps kInputOps{&ErasedValue<T>::Init, &ErasedValue<T>::From, nullptr, nullptr, nullptr, false};
template <class U>
inline constexpr ValueOps kPointeeOps{&ErasedValue<U>::Init, &ErasedValue<U>::From, &ErasedValue<U>::To,
                                      &ErasedValue<U>::Copy, &ErasedValue<U>::Free, std::is_same_v<U, VARIANT>};

template <class T>
constexpr SlotShape ShapeOf() {
  if constexpr (Value<T>) {
    return {ValueTraits<T>::kDefault, &ValueTraits<T>::Accepts, false, &kInputOps<T>};
  } else {
    static_assert(ValuePointer<T>, "this parameter type cannot cross IDispatch");
    using U = std::remove_pointer_t<T>;
    return {ValueTraits<U>::kDefault, &ValueTraits<U>::Accepts, true, &kPointeeOps<U>};
  }
}

// The shapes of a signature's parameters, one array per signature.
template <class... A>
inline constexpr std::array<SlotShape, sizeof...(A)> kShapes{ShapeOf<A>()...};

// What the handler receives from a slot: the value, or for a pointer
// parameter the pointer itself.
template <class T>
T SlotArgument(void* slot) {
  if constexpr (Value<T>)
    return *static_cast<T*>(slot);
  else
    return static_cast<T>(slot);
}

template <class C, class... A, size_t... I>
HRESULT CallWith(HRESULT (C::*method)(A...), C* self, void* const* slots, std::index_sequence<I...>) {
  (void)slots;
  return (self->*method)(SlotArgument<A>(slots[I])...);
}

// The thunk of one handler signature: the method's pointer back from its
// bytes, called with the prepared slots.
template <class C, class... A>
HRESULT CallMethod(const MethodRef& ref, void* self, void* const* slots) {
  HRESULT (C::*method)(A...);
  std::memcpy(&method, ref.bytes, sizeof method);
  return CallWith(method, static_cast<C*>(self), slots, std::index_sequence_for<A...>{});
}

template <class C, class... A>
AccessorDecl Describe(INVOKEKIND kind, HRESULT (C::*method)(A...)) {
  static_assert(std::is_polymorphic_v<C>, "handlers are methods of the interface");
  static_assert(sizeof method <= sizeof(MethodRef::bytes), "a method pointer fits its reference");
  AccessorDecl decl{kind, kShapes<A...>.data(), sizeof...(A), &CallMethod<C, A...>, {}};
  std::memcpy(decl.method.bytes, &method, sizeof method);
  return decl;
}

}  // namespace detail

}  // namespace folio::com
