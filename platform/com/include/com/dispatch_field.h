// Properties that are fields of the object. A property that only reads a
// field and stores its argument there needs no get and put of its own: the
// table binds the field itself, and says what a put does besides storing
// (marks the property for saving, tells the property notification sinks):
//
//   FieldProp<ICombo>(u"Sort", kSort, &CDravoWCombo::m_sort, OnPut::Mark).Type(VT_BOOL),
//   FieldProp<ICombo>(u"ListCount", kListCount, &CDravoWCombo::m_listCount),
//   FieldProp<ICombo>(u"MaxLength", kMaxLength, &CDravoWCombo::m_maxLength, &ICombo::put_MaxLength),
//   FieldPropGet<ICombo>(u"XPStyle", kXPStyle, &CDravoWCombo::m_xpStyle).Type(VT_BOOL),
//
// A put that does more than store keeps its handler and only the get is the
// field's. The interface (ICombo) is the one the table answers for; the object is
// reached from it. A put converts its argument as a handler's would (a
// value of another type is converted, or refused with the conversion's
// error) and a read-only field refuses puts as a table without a put does.
// A field's type says its automation type: a text is a core::Bstr (VT_BSTR),
// a flag kept as bool reads VARIANT_TRUE or VARIANT_FALSE (VT_BOOL) and is
// set by VARIANT_TRUE alone (what the flag properties have always stored), a
// 16-bit field says VT_BOOL or VT_I2 with .Type() as handlers do. A table
// function names private fields, so the object declares it a friend.
#pragma once

#include <cstring>
#include <type_traits>

#include "com/dispatch.h"
#include "core/bstr.h"
#include "core/bstr_text.h"

namespace folio::com {

class ControlCore;

// What a put of a bound field does besides storing the value.
enum class OnPut : unsigned char {
  Store = 0,       // nothing more
  Mark = 1,        // marks the property for saving
  Notify = 2,      // tells the property notification sinks (OnChanged)
  MarkNotify = 3,  // both, marked first
};

namespace detail {

// Marks the control's property, tells of it, or both (control.cpp).
void FieldChanged(ControlCore& control, DISPID id, OnPut what);

// How a field's value crosses IDispatch: the C++ type of the get's result and
// the put's argument, and the conversions between that and the field.
template <class T>
struct FieldTraits {
  static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>, "this field type cannot be bound");
  using Wire = T;
  static T Get(const T& field) { return field; }
  static void Put(T& field, T value) { field = value; }
};

template <>
struct FieldTraits<bool> {
  using Wire = VARIANT_BOOL;
  static VARIANT_BOOL Get(bool field) { return field ? VARIANT_TRUE : VARIANT_FALSE; }
  static void Put(bool& field, VARIANT_BOOL value) { field = value == VARIANT_TRUE; }
};

template <>
struct FieldTraits<core::Bstr> {
  using Wire = BSTR;
  static BSTR Get(const core::Bstr& field) { return field.Copy(); }
  static void Put(core::Bstr& field, BSTR value) { field = core::TextOf(value); }
};

// A bound field as a handler's reference: the pointer to the member, the
// DISPID and what a put does.
template <class T, class C>
struct FieldRef {
  T C::*member;
  DISPID id;
  OnPut what;

  static_assert(sizeof(T C::*) + sizeof(DISPID) + sizeof(OnPut) <= sizeof(MethodRef::bytes),
                "a field reference fits a method reference");
  MethodRef Pack() const {
    MethodRef ref{};
    std::memcpy(ref.bytes, &member, sizeof member);
    std::memcpy(ref.bytes + sizeof member, &id, sizeof id);
    std::memcpy(ref.bytes + sizeof member + sizeof id, &what, sizeof what);
    return ref;
  }
  static FieldRef Unpack(const MethodRef& ref) {
    FieldRef field{};
    std::memcpy(&field.member, ref.bytes, sizeof field.member);
    std::memcpy(&field.id, ref.bytes + sizeof field.member, sizeof field.id);
    std::memcpy(&field.what, ref.bytes + sizeof field.member + sizeof field.id, sizeof field.what);
    return field;
  }
};

template <class I, class C>
C& ObjectOf(void* self) {
  return static_cast<C&>(*static_cast<I*>(self));
}

template <class I, class C, class T>
HRESULT GetField(const MethodRef& ref, void* self, void* const* slots) {
  const auto field = FieldRef<T, C>::Unpack(ref);
  *static_cast<typename FieldTraits<T>::Wire*>(slots[0]) = FieldTraits<T>::Get(ObjectOf<I, C>(self).*field.member);
  return S_OK;
}

template <class I, class C, class T>
HRESULT PutField(const MethodRef& ref, void* self, void* const* slots) {
  const auto field = FieldRef<T, C>::Unpack(ref);
  C& object = ObjectOf<I, C>(self);
  FieldTraits<T>::Put(object.*field.member, *static_cast<const typename FieldTraits<T>::Wire*>(slots[0]));
  if constexpr (std::is_base_of_v<ControlCore, C>) {
    if (field.what != OnPut::Store) FieldChanged(object, field.id, field.what);
  }
  return S_OK;
}

template <class I, class C, class T>
AccessorDecl DescribeField(INVOKEKIND kind, const FieldRef<T, C>& field) {
  static_assert(std::is_base_of_v<I, C>, "the object implements the interface");
  using Wire = typename FieldTraits<T>::Wire;
  if (kind == INVOKE_PROPERTYGET) return {kind, kShapes<Wire*>.data(), 1, &GetField<I, C, T>, field.Pack()};
  return {kind, kShapes<Wire>.data(), 1, &PutField<I, C, T>, field.Pack()};
}

template <class T>
MemberDecl FieldDecl(std::u16string_view name, DISPID id, std::initializer_list<AccessorDecl> forms) {
  MemberDecl decl = Declare(name, id, {}, forms);
  if constexpr (std::is_same_v<T, bool>) decl.Type(VT_BOOL);
  return decl;
}

}  // namespace detail

// A property read and stored in the field `member` of the object.
template <class I, class C, class T>
MemberDecl FieldProp(std::u16string_view name, DISPID id, T C::*member) {
  const detail::FieldRef<T, C> field{member, id, OnPut::Store};
  return detail::FieldDecl<T>(
      name, id,
      {detail::DescribeField<I>(INVOKE_PROPERTYGET, field), detail::DescribeField<I>(INVOKE_PROPERTYPUT, field)});
}

// The same on a control, whose puts mark the property for saving or tell of
// the change as `what` says.
template <class I, class C, class T>
requires std::is_base_of_v<ControlCore, C> MemberDecl FieldProp(std::u16string_view name, DISPID id, T C::*member,
                                                                OnPut what) {
  const detail::FieldRef<T, C> field{member, id, what};
  return detail::FieldDecl<T>(
      name, id,
      {detail::DescribeField<I>(INVOKE_PROPERTYGET, field), detail::DescribeField<I>(INVOKE_PROPERTYPUT, field)});
}

// A property read from the field `member` as it is and set by its own
// handler `put`, for a put that does more than store.
template <class I, class C, class T, class D, class... P>
MemberDecl FieldProp(std::u16string_view name, DISPID id, T C::* member, HRESULT (D::*put)(P...)) {
  static_assert(sizeof...(P) == 1, "an indexed property is written by hand");
  const detail::FieldRef<T, C> field{member, id, OnPut::Store};
  return detail::FieldDecl<T>(name, id,
                              {detail::DescribeField<I>(INVOKE_PROPERTYGET, field),
                               detail::Describe(INVOKE_PROPERTYPUT, put)});
}

// A read-only property: the field as it is.
template <class I, class C, class T>
MemberDecl FieldPropGet(std::u16string_view name, DISPID id, T C::*member) {
  const detail::FieldRef<T, C> field{member, id, OnPut::Store};
  return detail::FieldDecl<T>(name, id, {detail::DescribeField<I>(INVOKE_PROPERTYGET, field)});
}

}  // namespace folio::com
