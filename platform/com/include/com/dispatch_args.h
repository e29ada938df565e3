// How the parameters of a handler meet VARIANTs: conversion of each
// argument to the type the method takes, [out, retval] and in/out pointers,
// and the call itself. Part of com/dispatch.h, which includes it after the
// declarations it needs; include that one.
#pragma once

#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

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

}  // namespace folio::com
