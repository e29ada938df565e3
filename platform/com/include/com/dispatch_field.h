// Properties that are fields of the object. A property that only reads a
// field and stores its argument there needs no get and put of its own: the
// table line names the field, how its value crosses IDispatch and what a
// put does besides storing (marks the property for saving, always or when
// the value differs from its default; tells the property notification
// sinks):
//
//   FieldProp<ICombo>(u"Sort", kSort, FieldOf<&CDravoWCombo::m_sort>, OnPut::Mark).Saved(page),
//   FieldProp<ICombo>(u"ListCount", kListCount, FieldOf<&CDravoWCombo::m_listCount>),
//   FieldProp<ICombo>(u"MaxLength", kMaxLength, FieldOf<&CDravoWCombo::m_maxLength>, &ICombo::put_MaxLength),
//   FieldProp<IEdit>(u"OverWrite", kOverWrite, FieldOf<&CEdit::m_engine, &MaskEngine::overWrite>, FlagNonZero,
//                    MarkUnless(false)),
//   FieldPropGet<ICombo>(u"XPStyle", kXPStyle, FieldOf<&CDravoWCombo::m_xpStyle>),
//
// FieldOf<...> is the way from the object to the field: a member of the
// object, then members of that member, inwards. A put that does more than
// store keeps its handler and only the get is the field's. The interface
// (ICombo) is the one the table answers for; the object is reached from it.
// A put converts its argument as a handler's would (a value of another type
// is converted, or refused with the conversion's error) and a read-only
// field refuses puts as a table without a put does.
//
// How a value crosses, by the field's type:
//   - a number goes out and comes in as it is (a 16-bit one says VT_BOOL or
//     VT_I2 with .Type(), as handlers do);
//   - a bool reads VARIANT_TRUE or VARIANT_FALSE and is set by VARIANT_TRUE
//     alone (what the flag properties have always stored);
//   - a text (core::Bstr, std::u16string, std::optional<core::Bstr>) reads
//     as a copy and keeps a copy of the argument, a null text as the empty
//     one; a Bstr never set, and an optional without a value, read null.
// and by a conversion named on the line:
//   - FlagTrueOnly, FlagNonZero: a flag (VT_BOOL) set by VARIANT_TRUE alone,
//     or by any value but VARIANT_FALSE; a bool keeps it as it is, a
//     VARIANT_BOOL as VARIANT_TRUE or VARIANT_FALSE, another number as 1 or
//     0, and a number reads back as it is kept;
//   - TextNullIfEmpty: an empty text reads null; TextEmptyIfNull: a text
//     never set reads as the empty text.
// A table function names private fields, so the object declares it a friend.
//
// A line also says whether the property is kept with the page: .Saved()
// (com/dispatch.h), from which the control's property map is made
// (com/persist.h).
#pragma once

#include <concepts>
#include <cstring>
#include <optional>
#include <string>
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

// A put that marks the property for saving only when the value it stored
// differs from the property's default: a flag compares as a flag (any
// non-zero value is set), a number as a number, and a text marks when it
// is not empty (MarkUnless(u"")).
class MarkUnless {
 public:
  enum class Kind : unsigned char { Flag = 1, Integer, Real, EmptyText };
  template <std::same_as<bool> B>
  constexpr MarkUnless(B flag) : m_kind(Kind::Flag), m_integer(flag ? 1 : 0) {}
  template <std::integral N>
  requires(!std::same_as<N, bool>) constexpr MarkUnless(N number)
      : m_kind(Kind::Integer), m_integer(static_cast<long long>(number)) {}
  template <std::floating_point R>
  constexpr MarkUnless(R number) : m_kind(Kind::Real), m_real(static_cast<double>(number)) {}
  constexpr MarkUnless(const char16_t (&)[1]) : m_kind(Kind::EmptyText) {}

  Kind kind() const { return m_kind; }
  long long integer() const { return m_integer; }
  double real() const { return m_real; }

 private:
  Kind m_kind;
  long long m_integer = 0;
  double m_real = 0;
};

// The conversions a line may name (see above).
struct FieldConversion {};
inline constexpr struct FlagTrueOnlyConversion : FieldConversion {
} FlagTrueOnly;
inline constexpr struct FlagNonZeroConversion : FieldConversion {
} FlagNonZero;
inline constexpr struct TextNullIfEmptyConversion : FieldConversion {
} TextNullIfEmpty;
inline constexpr struct TextEmptyIfNullConversion : FieldConversion {
} TextEmptyIfNull;

namespace detail {

template <class M>
struct MemberOf;
template <class T, class C>
struct MemberOf<T C::*> {
  using Object = C;
  using Type = T;
};

template <auto... Path>
struct FieldWalk;
template <auto Last>
struct FieldWalk<Last> {
  static auto& Of(typename MemberOf<decltype(Last)>::Object& object) { return object.*Last; }
};
template <auto First, auto Next, auto... Rest>
struct FieldWalk<First, Next, Rest...> {
  static auto& Of(typename MemberOf<decltype(First)>::Object& object) {
    return FieldWalk<Next, Rest...>::Of(object.*First);
  }
};

}  // namespace detail

// The way to a field: a member of the object, then members inwards.
template <auto First, auto... Rest>
struct FieldPath {
  static_assert(std::is_member_object_pointer_v<decltype(First)>, "a field is a data member");
  using Object = typename detail::MemberOf<decltype(First)>::Object;
  static auto& Of(Object& object) { return detail::FieldWalk<First, Rest...>::Of(object); }
  using Type = std::remove_reference_t<decltype(Of(std::declval<Object&>()))>;
};
template <auto First, auto... Rest>
inline constexpr FieldPath<First, Rest...> FieldOf{};

namespace detail {

// Marks the control's property, tells of it, or both (control.cpp).
void FieldChanged(ControlCore& control, DISPID id, OnPut what);

template <class T>
inline constexpr bool kIsText =
    std::is_same_v<T, core::Bstr> || std::is_same_v<T, std::u16string> || std::is_same_v<T, std::optional<core::Bstr>>;

inline std::u16string_view TextOfField(const core::Bstr& text) { return text.view(); }
inline std::u16string_view TextOfField(const std::u16string& text) { return text; }
inline std::u16string_view TextOfField(const std::optional<core::Bstr>& text) {
  return text ? text->view() : std::u16string_view();
}

// How a field of type T crosses IDispatch under the conversion Conv: the C++
// type of the get's result and the put's argument (Wire), and the two ways.
template <class T, class Conv>
struct FieldCrossing;

// Numbers and flags kept as bool, as they are.
template <class T>
struct FieldCrossing<T, FieldConversion> {
  static_assert(std::is_arithmetic_v<T> || kIsText<T>, "this field type cannot be bound");
  using Wire = std::conditional_t<std::is_same_v<T, bool>, VARIANT_BOOL, std::conditional_t<kIsText<T>, BSTR, T>>;
  static Wire Get(const T& field) {
    if constexpr (std::is_same_v<T, bool>)
      return field ? VARIANT_TRUE : VARIANT_FALSE;
    else if constexpr (std::is_same_v<T, core::Bstr>)
      return field.Copy();
    else if constexpr (std::is_same_v<T, std::optional<core::Bstr>>)
      return field ? field->Copy() : nullptr;
    else if constexpr (std::is_same_v<T, std::u16string>)
      return SysAllocStringLen(field.data(), static_cast<UINT>(field.size()));
    else
      return field;
  }
  static void Put(T& field, Wire value) {
    if constexpr (std::is_same_v<T, bool>)
      field = value == VARIANT_TRUE;
    else if constexpr (std::is_same_v<T, std::u16string>)
      field = core::BstrView(value);
    else if constexpr (kIsText<T>)
      field = core::TextOf(value);
    else
      field = value;
  }
};

template <class T, bool kNonZero>
struct FlagCrossing {
  static_assert(std::is_integral_v<T>, "a flag is kept as a bool or a number");
  using Wire = VARIANT_BOOL;
  static Wire Get(const T& field) {
    if constexpr (std::is_same_v<T, bool>)
      return field ? VARIANT_TRUE : VARIANT_FALSE;
    else
      return static_cast<VARIANT_BOOL>(field);
  }
  static void Put(T& field, Wire value) {
    const bool set = kNonZero ? value != VARIANT_FALSE : value == VARIANT_TRUE;
    if constexpr (std::is_same_v<T, bool>)
      field = set;
    else if constexpr (std::is_same_v<T, VARIANT_BOOL>)
      field = set ? VARIANT_TRUE : VARIANT_FALSE;
    else
      field = set ? 1 : 0;
  }
};
template <class T>
struct FieldCrossing<T, FlagTrueOnlyConversion> : FlagCrossing<T, false> {};
template <class T>
struct FieldCrossing<T, FlagNonZeroConversion> : FlagCrossing<T, true> {};

template <class T>
struct FieldCrossing<T, TextNullIfEmptyConversion> : FieldCrossing<T, FieldConversion> {
  static_assert(kIsText<T>, "only a text reads null when empty");
  static BSTR Get(const T& field) {
    return TextOfField(field).empty() ? nullptr : FieldCrossing<T, FieldConversion>::Get(field);
  }
};
template <class T>
struct FieldCrossing<T, TextEmptyIfNullConversion> : FieldCrossing<T, FieldConversion> {
  static_assert(kIsText<T>, "only a text reads empty when never set");
  static BSTR Get(const T& field) {
    const std::u16string_view text = TextOfField(field);
    return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  }
};

// What a put does besides storing, kept in the accessor's reference.
struct FieldPutRule {
  DISPID id = DISPID_UNKNOWN;
  OnPut what = OnPut::Store;
  unsigned char unless = 0;  // 0, or the MarkUnless kind
  union {
    long long integer;
    double real;
  } value{};

  MethodRef Pack() const {
    static_assert(sizeof(FieldPutRule) <= sizeof(MethodRef::bytes), "a put's rule fits a method reference");
    MethodRef ref{};
    std::memcpy(ref.bytes, this, sizeof *this);
    return ref;
  }
  static FieldPutRule Unpack(const MethodRef& ref) {
    FieldPutRule rule;
    std::memcpy(&rule, ref.bytes, sizeof rule);
    return rule;
  }
  // Whether the value now in the field is its default (so not marked).
  template <class T>
  bool IsDefault(const T& field) const {
    using Kind = MarkUnless::Kind;
    switch (static_cast<Kind>(unless)) {
      case Kind::Flag:
        if constexpr (std::is_arithmetic_v<T>) return (field != 0) == (value.integer != 0);
        break;
      case Kind::Integer:
        if constexpr (std::is_integral_v<T>) return static_cast<long long>(field) == value.integer;
        break;
      case Kind::Real:
        if constexpr (std::is_arithmetic_v<T>) return static_cast<double>(field) == value.real;
        break;
      case Kind::EmptyText:
        if constexpr (kIsText<T>) return TextOfField(field).empty();
        break;
    }
    return false;
  }
};

template <class I, class C>
C& ObjectOf(void* self) {
  return static_cast<C&>(*static_cast<I*>(self));
}

template <class I, class Path, class Conv>
HRESULT GetField(const MethodRef&, void* self, void* const* slots) {
  using T = typename Path::Type;
  using Crossing = FieldCrossing<std::remove_const_t<T>, Conv>;
  *static_cast<typename Crossing::Wire*>(slots[0]) = Crossing::Get(Path::Of(ObjectOf<I, typename Path::Object>(self)));
  return S_OK;
}

template <class I, class Path, class Conv>
HRESULT PutField(const MethodRef& ref, void* self, void* const* slots) {
  using T = typename Path::Type;
  using C = typename Path::Object;
  using Crossing = FieldCrossing<T, Conv>;
  const FieldPutRule rule = FieldPutRule::Unpack(ref);
  C& object = ObjectOf<I, C>(self);
  T& field = Path::Of(object);
  Crossing::Put(field, *static_cast<const typename Crossing::Wire*>(slots[0]));
  if constexpr (std::is_base_of_v<ControlCore, C>) {
    OnPut what = rule.what;
    if (rule.unless && rule.IsDefault(field))
      what = static_cast<OnPut>(static_cast<unsigned char>(what) & ~static_cast<unsigned char>(OnPut::Mark));
    if (what != OnPut::Store) FieldChanged(object, rule.id, what);
  }
  return S_OK;
}

// The options after the field: a put handler, what a put does, a
// conversion.
template <class... Options>
struct FieldOptions;
template <>
struct FieldOptions<> {
  using Conversion = FieldConversion;
  static constexpr bool kHandler = false;
};
template <class O, class... Rest>
struct FieldOptions<O, Rest...> : FieldOptions<Rest...> {
  using Conversion =
      std::conditional_t<std::is_base_of_v<FieldConversion, O>, O, typename FieldOptions<Rest...>::Conversion>;
  static constexpr bool kHandler = std::is_member_function_pointer_v<O> || FieldOptions<Rest...>::kHandler;
  static_assert(!(std::is_base_of_v<FieldConversion, O> &&
                  !std::is_same_v<typename FieldOptions<Rest...>::Conversion, FieldConversion>),
                "one conversion for a field");
};

inline void Apply(FieldPutRule& rule, OnPut what) { rule.what = what; }
inline void Apply(FieldPutRule& rule, const MarkUnless& unless) {
  rule.unless = static_cast<unsigned char>(unless.kind());
  if (unless.kind() == MarkUnless::Kind::Real)
    rule.value.real = unless.real();
  else
    rule.value.integer = unless.integer();
  if (rule.what == OnPut::Store) rule.what = OnPut::Mark;
}
inline void Apply(FieldPutRule&, const FieldConversion&) {}
template <class D, class... P>
void Apply(FieldPutRule&, HRESULT (D::*)(P...)) {}

template <class D, class... P>
AccessorDecl HandlerOf(HRESULT (D::*put)(P...)) {
  static_assert(sizeof...(P) == 1, "an indexed property is written by hand");
  return Describe(INVOKE_PROPERTYPUT, put);
}
template <class O>
void FindHandler(AccessorDecl& out, const O& option) {
  if constexpr (std::is_member_function_pointer_v<O>) out = HandlerOf(option);
}

template <class I, class Path, class Conv>
MemberDecl FieldDecl(std::u16string_view name, DISPID id, bool writable, bool handler, const FieldPutRule& rule,
                     const AccessorDecl& put) {
  static_assert(std::is_base_of_v<I, typename Path::Object>, "the object implements the interface");
  using T = typename Path::Type;
  using Wire = typename FieldCrossing<std::remove_const_t<T>, Conv>::Wire;
  MemberDecl decl =
      Declare(name, id, {}, {AccessorDecl{INVOKE_PROPERTYGET, kShapes<Wire*>.data(), 1, &GetField<I, Path, Conv>, {}}});
  if (writable) {
    if constexpr (!std::is_const_v<T>) {
      decl.With(handler
                    ? put
                    : AccessorDecl{INVOKE_PROPERTYPUT, kShapes<Wire>.data(), 1, &PutField<I, Path, Conv>, rule.Pack()});
    }
  }
  // A bool and a flag conversion say VT_BOOL; a 16-bit number says itself.
  if constexpr (std::is_same_v<std::remove_const_t<T>, bool> || std::is_same_v<Conv, FlagTrueOnlyConversion> ||
                std::is_same_v<Conv, FlagNonZeroConversion>)
    decl.Type(VT_BOOL);
  return decl;
}

}  // namespace detail

// A property read from and stored in the field the path leads to. The
// options: a put handler of the interface (the put is the handler's), or
// what a bound put does besides storing (OnPut, MarkUnless); and a
// conversion.
template <class I, auto... Path, class... Options>
MemberDecl FieldProp(std::u16string_view name, DISPID id, FieldPath<Path...>, Options... options) {
  using Parsed = detail::FieldOptions<Options...>;
  using P = FieldPath<Path...>;
  detail::FieldPutRule rule;
  rule.id = id;
  (detail::Apply(rule, options), ...);
  static_assert(!Parsed::kHandler || (... && !std::is_same_v<Options, OnPut>), "a handler's put does its own marking");
  static_assert(Parsed::kHandler || !std::is_const_v<typename P::Type>, "a const field is read only");
  static_assert(std::is_base_of_v<ControlCore, typename P::Object> || (... && !std::is_same_v<Options, OnPut>),
                "only a control marks or tells");
  detail::AccessorDecl put{};
  (detail::FindHandler(put, options), ...);
  return detail::FieldDecl<I, P, typename Parsed::Conversion>(name, id, true, Parsed::kHandler, rule, put);
}

// A read-only property: the field as it is, or as a conversion reads it.
template <class I, auto... Path, class... Options>
MemberDecl FieldPropGet(std::u16string_view name, DISPID id, FieldPath<Path...>, Options...) {
  using Parsed = detail::FieldOptions<Options...>;
  static_assert(!Parsed::kHandler, "a read-only property has no put");
  return detail::FieldDecl<I, FieldPath<Path...>, typename Parsed::Conversion>(name, id, false, false, {}, {});
}

}  // namespace folio::com
