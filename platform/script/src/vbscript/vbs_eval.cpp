// The interpreter's expressions: values of the bound tree, calls of the
// script's procedures and of objects, and assignments.
#include <cstring>

#include "../com_errors.h"
#include "../untyped_dispatch.h"
#include "com/object.h"
#include "core/wtext.h"
#include "script/active_script.h"
#include "vbs_arrays.h"
#include "vbs_class.h"
#include "vbs_native.h"
#include "vbs_regexp.h"
#include "vbs_runtime.h"
#include "vbs_values.h"

namespace folio::script::vbs {

namespace {

using folio::com::ComPtr;

const Variant kEmpty;

// A text this long took time to make.
constexpr UINT kLongText = 1 << 16;

ScriptFailure Failure(HRESULT code, std::u16string description) {
  ScriptFailure f;
  f.code = code;
  f.description = std::move(description);
  return f;
}

// The text of a code VBScript knows, or the usual text of a COM code.
std::u16string TextOfCode(HRESULT code) {
  if ((static_cast<unsigned>(code) & 0xFFFF0000u) == 0x800A0000u) {
    std::u16string_view text = ErrorText(static_cast<int>(code & 0xFFFF));
    if (!text.empty()) return std::u16string(text);
  }
  return detail::HResultText(code);
}

// A failed IDispatch call as the script's error: the component's own
// number and text when it raised one, Err.Source its name. `name` is what
// the script called ("obj.Foo").
ScriptFailure ComFailure(HRESULT hr, const EXCEPINFO& info, std::u16string_view name) {
  if (detail::WasReported(hr, info)) {
    ScriptFailure f = Failure(SCRIPT_E_REPORTED, TextOfCode(SCRIPT_E_REPORTED));
    f.reported = true;
    return f;
  }
  if (hr == DISP_E_EXCEPTION) {
    const HRESULT code = info.scode ? info.scode : info.wCode ? ErrorCode(info.wCode) : E_FAIL;
    std::u16string description(folio::core::BstrView(info.bstrDescription));
    ScriptFailure f = Failure(code, description.empty() ? TextOfCode(code) : description);
    f.source = folio::core::BstrView(info.bstrSource);
    return f;
  }
  switch (hr) {
    case DISP_E_MEMBERNOTFOUND:
    case DISP_E_UNKNOWNNAME: return ScriptFailure::Of(kNoSuchMember, name);
    case DISP_E_TYPEMISMATCH: return ScriptFailure::Of(kTypeMismatch, name);
    case DISP_E_BADPARAMCOUNT:
    case DISP_E_PARAMNOTFOUND: return ScriptFailure::Of(kWrongArguments, name);
    case DISP_E_PARAMNOTOPTIONAL: return ScriptFailure::Of(kArgumentNotOptional, name);
    case DISP_E_NONAMEDARGS: return ScriptFailure::Of(kNoNamedArguments, name);
    case DISP_E_BADINDEX: return ScriptFailure::Of(kSubscript, name);
    case DISP_E_OVERFLOW: return ScriptFailure::Of(kOverflow);
    case E_INVALIDARG: return ScriptFailure::Of(kInvalidCall);
    case E_OUTOFMEMORY: return ScriptFailure::Of(kOutOfMemory);
    case E_NOTIMPL: return ScriptFailure::Of(kNoSuchAction, name);
    default: return Failure(hr, TextOfCode(hr));
  }
}

// Moves a value into storage; what the storage held goes last, so that a
// Class_Terminate it runs sees the new value in place.
void Store(VARIANT& slot, Variant&& value) {
  VARIANT old = slot;
  slot = value;
  VariantInit(&value);
  VariantClear(&old);
}

bool IsMeOf(const ClassInstance* me, const ClassInstance& instance) { return me && &me->Decl() == &instance.Decl(); }

// GetRef: a procedure of the script as an object whose default member calls it.
class ProcedureRef final : public folio::com::Object<detail::UntypedDispatch<>> {
 public:
  ProcedureRef(Runtime& runtime, std::shared_ptr<const ProcDecl> procedure)
      : m_runtime(runtime.Handle()), m_procedure(std::move(procedure)) {}

  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids) override {
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* info,
                 UINT*) override {
    if (result) VariantInit(result);
    if (info) *info = EXCEPINFO{};
    if (id != DISPID_VALUE || !(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET))) return DISP_E_MEMBERNOTFOUND;
    Runtime* runtime = *m_runtime;
    if (!runtime) return E_UNEXPECTED;
    const UINT count = params ? params->cArgs : 0;
    std::vector<Variant> args(count);
    for (UINT i = 0; i < count; ++i)
      if (FAILED(VariantCopyInd(&args[i], &params->rgvarg[count - 1 - i]))) return DISP_E_TYPEMISMATCH;
    // An event handler is called with what the event gives; the procedure takes what it names.
    if (args.size() > m_procedure->params.size()) args.resize(m_procedure->params.size());
    while (args.size() < m_procedure->params.size()) args.push_back(Variant::Missing());
    Variant value;
    const HRESULT hr = runtime->Enter([&] { runtime->CallProcedure(*m_procedure, nullptr, args, &value); });
    if (FAILED(hr)) return hr;
    if (result) value.Detach(result);
    return S_OK;
  }

 private:
  std::shared_ptr<Runtime*> m_runtime;
  std::shared_ptr<const ProcDecl> m_procedure;
};

}  // namespace

// ---- values ----

const VARIANT& Runtime::Value(const Expr& e, Variant& scratch) {
  switch (e.kind) {
    case Expr::Kind::Literal: return e.value;
    case Expr::Kind::Name: return NameValue(e, scratch, DISPATCH_METHOD | DISPATCH_PROPERTYGET);
    case Expr::Kind::Binary: return BinaryValue(e, scratch);
    case Expr::Kind::Unary: {
      Variant operand;
      const VARIANT& value = PlainValue(*e.left, operand);
      Unary(e.op, value, m_lcid, scratch);
      return scratch;
    }
    case Expr::Kind::Paren: return Value(*e.left, scratch);
    case Expr::Kind::Member:
    case Expr::Kind::WithMember: return MemberValue(e, scratch, DISPATCH_METHOD | DISPATCH_PROPERTYGET);
    case Expr::Kind::Call: {
      Variant calleeScratch;
      const VARIANT& callee = Value(*e.left, calleeScratch);
      const VARIANT& value = Apply(callee, e, scratch, DISPATCH_METHOD | DISPATCH_PROPERTYGET, e.left->name);
      if (&value != &scratch) {
        // An element of an array that was a call's result: copied before the array goes.
        Variant copy(value);
        scratch = std::move(copy);
      }
      return scratch;
    }
    case Expr::Kind::Me:
      if (!m_frame->me) Throw(kInvalidMe);
      scratch = Variant(static_cast<IDispatch*>(m_frame->me));
      return scratch;
    case Expr::Kind::New: {
      Global* global = e.binding.global;
      if (global && global->kind == Global::Kind::Class) {
        ComPtr<ClassInstance> instance = ClassInstance::Create(*this, global->classDecl);
        scratch = Variant(static_cast<IDispatch*>(instance.get()));
        return scratch;
      }
      if (e.lower == u"regexp") {
        scratch = Variant(static_cast<IDispatch*>(MakeRegExp(*this).get()));
        return scratch;
      }
      Throw(kClassNotDefined, e.name);
    }
  }
  return kEmpty;
}

const VARIANT& Runtime::Plain(const VARIANT& v, Variant& scratch) {
  if (!IsObject(v)) return v;
  // The object is held while its default member runs.
  Variant object;
  if (&v == &scratch) object = std::move(scratch);
  else object = Variant(v);
  for (int depth = 0;; ++depth) {
    if (!object.punkVal) Throw(kObjectNotSet);
    Variant value;
    CallMember(object, u"", u"", DISPATCH_PROPERTYGET | DISPATCH_METHOD, {}, value, u"");
    if (!IsObject(value) || depth >= 8) {
      if (IsObject(value)) Throw(kTypeMismatch);
      scratch = std::move(value);
      return scratch;
    }
    object = std::move(value);
  }
}

const VARIANT& Runtime::BinaryValue(const Expr& e, Variant& scratch) {
  if (e.op == Op::Is) {
    Variant ls, rs;
    const VARIANT& l = Value(*e.left, ls);
    if (!IsObject(l)) Throw(kObjectRequired);
    Variant held(l);
    const VARIANT& r = Value(*e.right, rs);
    if (!IsObject(r)) Throw(kObjectRequired);
    bool same = held.punkVal == r.punkVal;
    if (!same && held.punkVal && r.punkVal) same = folio::com::IsSameObject(held.punkVal, r.punkVal);
    scratch.Clear();
    scratch.vt = VT_BOOL;
    scratch.boolVal = same ? VARIANT_TRUE : VARIANT_FALSE;
    return scratch;
  }
  Variant ls;
  const VARIANT* l = &PlainValue(*e.left, ls);
  // What the right side runs may change what the left side's value is kept in.
  if (!e.right->pure && l != &ls && e.left->kind != Expr::Kind::Literal && !e.left->hard) {
    Variant copy(*l);
    ls = std::move(copy);
    l = &ls;
  }
  Variant rs;
  const VARIANT& r = PlainValue(*e.right, rs);
  if (e.op == Op::Concat && l->vt == VT_BSTR && r.vt == VT_BSTR) {
    const UINT a = SysStringLen(l->bstrVal), b = SysStringLen(r.bstrVal);
    if (static_cast<size_t>(a) + b > kMaxTextLength) Throw(kOutOfStringSpace);
    BSTR joined = SysAllocStringLen(nullptr, a + b);
    if (!joined) Throw(kOutOfMemory);
    if (a) std::memcpy(joined, l->bstrVal, a * sizeof(OLECHAR));
    if (b) std::memcpy(joined + a, r.bstrVal, b * sizeof(OLECHAR));
    scratch.Clear();
    scratch.vt = VT_BSTR;
    scratch.bstrVal = joined;
    if (a + b > kLongText) TouchClock();
    return scratch;
  }
  Binary(e.op, *l, r, e.left->hard, e.right->hard, m_lcid, scratch);
  return scratch;
}

const VARIANT& Runtime::NameValue(const Expr& e, Variant& scratch, WORD flags) {
  const Binding& b = e.binding;
  switch (b.kind) {
    case Binding::Kind::Constant:
      if (e.hasArgs && !e.args.empty()) Throw(kTypeMismatch, e.name);
      return e.value;
    case Binding::Kind::Local: {
      VARIANT& slot = Slot(b.index);
      return e.hasArgs ? Apply(slot, e, scratch, flags, e.name) : slot;
    }
    case Binding::Kind::OuterLocal: {
      VARIANT& slot = OuterSlot(b.index);
      return e.hasArgs ? Apply(slot, e, scratch, flags, e.name) : slot;
    }
    case Binding::Kind::Member: {
      ClassInstance* me = m_frame->me;
      if (!me) Throw(kInvalidMe);
      const ClassDecl::MemberEntry& member = me->Decl().members[static_cast<size_t>(b.index)];
      if (member.kind == ClassDecl::MemberEntry::Kind::Field) {
        Variant& field = me->Field(member.field);
        return e.hasArgs ? Apply(field, e, scratch, flags, e.name) : field;
      }
      const ProcDecl* procedure = member.kind == ClassDecl::MemberEntry::Kind::Method ? member.method : member.get;
      if (!procedure) Throw(kNoSuchMember, e.name);
      CallScript(*procedure, me, &e, &scratch);
      return scratch;
    }
    case Binding::Kind::Builtin: return CallBuiltin(*b.builtin, e, scratch);
    case Binding::Kind::Global: return GlobalValue(e, *b.global, scratch, flags);
    case Binding::Kind::Unbound: break;
  }
  Throw(kTypeMismatch, e.name);
}

const VARIANT& Runtime::GlobalValue(const Expr& e, Global& global, Variant& scratch, WORD flags) {
  switch (global.kind) {
    case Global::Kind::Variable:
    case Global::Kind::Constant: return e.hasArgs ? Apply(global.value, e, scratch, flags, e.name) : global.value;
    case Global::Kind::Procedure: {
      // The procedure is held while it runs, even if a text parsed meanwhile replaces it.
      const std::shared_ptr<const ProcDecl> keep = global.procedure;
      CallScript(*keep, nullptr, &e, &scratch);
      return scratch;
    }
    case Global::Kind::Class: Throw(kTypeMismatch, e.name);
    case Global::Kind::None: break;
  }
  if (Item* item = FindItem(global.lower)) {
    IDispatch* object = ItemObject(*item);
    if (!e.hasArgs) {
      scratch = Variant(object);
      if (!object) {
        scratch.vt = VT_DISPATCH;
        scratch.pdispVal = nullptr;
      }
      return scratch;
    }
    if (!object) Throw(kObjectNotSet, e.name);
    const Variant held(object);
    return Apply(held, e, scratch, flags, e.name);
  }
  IDispatch* object = nullptr;
  DISPID member = DISPID_UNKNOWN;
  if (FindGlobalMember(global, &object, &member)) {
    std::vector<Variant> args;
    Arguments(e, args);
    InvokeDispatch(object, member, flags, args, &scratch, e.name);
    return scratch;
  }
  if (m_frame->explicitNames) Throw(kUndefined, e.name);
  if (e.binding.implicitSlot >= 0) {
    VARIANT& slot = Slot(e.binding.implicitSlot);
    return e.hasArgs ? Apply(slot, e, scratch, flags, e.name) : slot;
  }
  if (e.hasArgs || flags == DISPATCH_METHOD) Throw(kTypeMismatch, e.name);
  return kEmpty;  // a variable never assigned is Empty
}

// A value called with the expression's arguments: an array's element, an
// object's default member.
const VARIANT& Runtime::Apply(const VARIANT& callee, const Expr& e, Variant& scratch, WORD flags,
                              std::u16string_view name) {
  if (!e.hasArgs) return callee;
  if (IsArray(callee)) return ElementOf(const_cast<VARIANT&>(callee), e, name);
  if (IsObject(callee)) {
    std::vector<Variant> args;
    Arguments(e, args);
    const Variant held(callee);
    CallMember(held, u"", u"", flags, args, scratch, name);
    return scratch;
  }
  if (e.args.empty()) return callee;
  Throw(kTypeMismatch, name);
}

VARIANT& Runtime::ElementOf(VARIANT& array, const Expr& e, std::u16string_view name) {
  std::vector<long> indexes;
  indexes.reserve(e.args.size());
  for (const ExprPtr& arg : e.args) {
    Variant scratch;
    const VARIANT& index = PlainValue(*arg, scratch);
    if (IsMissing(index)) Throw(kSubscript, name);
    indexes.push_back(LongOf(index, m_lcid));
  }
  VARIANT* element = ElementAt(array, indexes);
  if (!element) Throw(kSubscript, name);
  return *element;
}

const VARIANT& Runtime::CallBuiltin(const Builtin& builtin, const Expr& e, Variant& scratch) {
  const size_t count = e.args.size();
  if (static_cast<int>(count) < builtin.minArgs || static_cast<int>(count) > builtin.maxArgs)
    Throw(kWrongArguments, builtin.name);
  constexpr size_t kInline = 6;
  Variant inlineScratch[kInline];
  std::vector<Variant> moreScratch(count > kInline ? count : 0);
  const VARIANT* inlineArgs[kInline];
  std::vector<const VARIANT*> moreArgs(count > kInline ? count : 0);
  Variant* scratches = count > kInline ? moreScratch.data() : inlineScratch;
  const VARIANT** args = count > kInline ? moreArgs.data() : inlineArgs;
  bool pure = true;
  for (const ExprPtr& arg : e.args) pure = pure && arg->pure;
  for (size_t i = 0; i < count; ++i) {
    const VARIANT& value = Value(*e.args[i], scratches[i]);
    if (!pure && &value != &scratches[i] && e.args[i]->kind != Expr::Kind::Literal) {
      Variant copy(value);
      scratches[i] = std::move(copy);
      args[i] = &scratches[i];
    } else {
      args[i] = &value;
    }
  }
  builtin.call(*this, Args(args, count), scratch);
  // A function that made a long text may have taken long: the clock is
  // read before the next statement.
  if (scratch.vt == VT_BSTR && SysStringLen(scratch.bstrVal) > kLongText) TouchClock();
  return scratch;
}

const VARIANT& Runtime::MemberValue(const Expr& e, Variant& scratch, WORD flags) {
  Variant objectScratch;
  const VARIANT& object = e.kind == Expr::Kind::WithMember ? WithObject(e) : Value(*e.left, objectScratch);
  if (!IsObject(object) || !object.punkVal)
    Throw(kObjectRequired, e.kind == Expr::Kind::WithMember ? std::u16string() : Written(*e.left));
  // The object is held while its member runs.
  const ComPtr<IUnknown> hold(object.punkVal);
  if (ClassInstance* instance = ClassInstance::Of(object.punkVal)) {
    const ClassDecl& decl = instance->Decl();
    // A class declared again may take the place of one that went.
    if (e.memberClass != &decl || (e.memberIndex >= 0 && (static_cast<size_t>(e.memberIndex) >= decl.members.size() ||
                                                            decl.members[static_cast<size_t>(e.memberIndex)].lower != e.lower))) {
      const ClassDecl::MemberEntry* found = decl.Find(e.lower);
      e.memberClass = &decl;
      e.memberIndex = found ? static_cast<int>(found - decl.members.data()) : -1;
    }
    const ClassDecl::MemberEntry* member = e.memberIndex >= 0 ? &decl.members[static_cast<size_t>(e.memberIndex)] : nullptr;
    if (!member || (!member->isPublic && !IsMeOf(m_frame->me, *instance))) Throw(kNoSuchMember, Written(e));
    switch (member->kind) {
      case ClassDecl::MemberEntry::Kind::Field: {
        Variant& field = instance->Field(member->field);
        const VARIANT& value = e.hasArgs ? Apply(field, e, scratch, flags, e.name) : field;
        if (&value != &scratch) {
          Variant copy(value);
          scratch = std::move(copy);
        }
        return scratch;
      }
      case ClassDecl::MemberEntry::Kind::Method: CallScript(*member->method, instance, &e, &scratch); return scratch;
      case ClassDecl::MemberEntry::Kind::Property:
        if (!member->get) Throw(kNoSuchMember, Written(e));
        CallScript(*member->get, instance, &e, &scratch);
        return scratch;
    }
  }
  std::vector<Variant> args;
  Arguments(e, args);
  const Variant held(object);
  CallMember(held, e.name, e.lower, flags, args, scratch, Written(e));
  return scratch;
}

const VARIANT& Runtime::WithObject(const Expr& e) {
  if (e.withSlot < 0) Throw(kInvalidReference);
  return m_frame->slots[e.withSlot];
}

void Runtime::Arguments(const Expr& e, std::vector<Variant>& values) {
  values.reserve(e.args.size());
  for (const ExprPtr& arg : e.args) {
    Variant scratch;
    const VARIANT& value = Value(*arg, scratch);
    if (&value == &scratch) values.push_back(std::move(scratch));
    else values.emplace_back(value);
  }
}

std::u16string Runtime::Written(const Expr& e) const {
  switch (e.kind) {
    case Expr::Kind::Name: return e.name;
    case Expr::Kind::Member: {
      std::u16string left = e.left ? Written(*e.left) : std::u16string();
      return left.empty() ? e.name : left + u"." + e.name;
    }
    case Expr::Kind::WithMember: return e.name;
    case Expr::Kind::Me: return u"Me";
    case Expr::Kind::Call: return e.left ? Written(*e.left) : std::u16string();
    default: return {};
  }
}

// ---- calls ----

void Runtime::CallStatement(const Expr& target) {
  Variant scratch;
  switch (target.kind) {
    case Expr::Kind::Name: {
      const Binding& b = target.binding;
      const bool variable = b.kind == Binding::Kind::Local || b.kind == Binding::Kind::OuterLocal ||
                            (b.kind == Binding::Kind::Global && b.global->kind == Global::Kind::Variable);
      const VARIANT& value = NameValue(target, scratch, DISPATCH_METHOD);
      // A variable named alone calls its object's default method.
      if (variable && !target.hasArgs) {
        if (!IsObject(value)) Throw(kTypeMismatch, target.name);
        const Variant held(value);
        Variant ignored;
        CallMember(held, u"", u"", DISPATCH_METHOD, {}, ignored, target.name);
      }
      return;
    }
    case Expr::Kind::Member:
    case Expr::Kind::WithMember: MemberValue(target, scratch, DISPATCH_METHOD); return;
    default: Value(target, scratch); return;
  }
}

void Runtime::CallMember(const VARIANT& object, std::u16string_view member, std::u16string_view lower, WORD flags,
                         std::span<Variant> args, Variant& result, std::u16string_view name) {
  if (!IsObject(object) || !object.punkVal) Throw(kObjectRequired, name);
  if (ClassInstance* instance = ClassInstance::Of(object.punkVal)) {
    const ClassDecl& decl = instance->Decl();
    int index = decl.defaultMember;
    if (!lower.empty()) {
      const ClassDecl::MemberEntry* entry = decl.Find(lower);
      index = entry ? static_cast<int>(entry - decl.members.data()) : -1;
    }
    if (index < 0) Throw(kNoSuchMember, name);
    InvokeInstance(*instance, index, flags, args, &result, !IsMeOf(m_frame ? m_frame->me : nullptr, *instance));
    return;
  }
  if (INativeObject* native = NativeOf(object.punkVal))
    if (native->CallNative(*this, lower, flags, args, result)) return;
  ComPtr<IDispatch> dispatch;
  if (object.vt == VT_DISPATCH) dispatch = object.pdispVal;
  else if (FAILED(object.punkVal->QueryInterface(IID_IDispatch, dispatch.put_void())))
    Throw(kNoSuchMember, name);
  DISPID id = DISPID_VALUE;
  if (!member.empty()) {
    std::u16string text(member);
    LPOLESTR names = text.data();
    if (FAILED(dispatch->GetIDsOfNames(IID_NULL, &names, 1, m_lcid, &id))) Throw(kNoSuchMember, name);
  }
  try {
    InvokeDispatch(dispatch.get(), id, flags, args, &result, name);
  } catch (const ScriptFailure& f) {
    // A property that takes no arguments, given some: its object's default
    // member takes them (m.SubMatches(1), rs.Fields(0)).
    const bool put = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
    const size_t indexes = put ? args.size() - 1 : args.size();
    if (f.reported || member.empty() || indexes == 0 || f.code != ErrorCode(kWrongArguments)) throw;
    Variant holder;
    InvokeDispatch(dispatch.get(), id, DISPATCH_PROPERTYGET, {}, &holder, name);
    if (!IsObject(holder) || !holder.punkVal) throw;
    CallMember(holder, u"", u"", flags, args, result, name);
  }
}

void Runtime::InvokeDispatch(IDispatch* object, DISPID id, WORD flags, std::span<Variant> args, Variant* result,
                             std::u16string_view name) {
  if (!object) Throw(kObjectNotSet, name);
  VARIANTARG inlineArgs[8];
  std::vector<VARIANTARG> more(args.size() > 8 ? args.size() : 0);
  VARIANTARG* reversed = args.size() > 8 ? more.data() : inlineArgs;  // borrowed: the arguments stay ours
  for (size_t i = 0; i < args.size(); ++i) reversed[args.size() - 1 - i] = args[i];
  const bool put = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
  DISPID putId = DISPID_PROPERTYPUT;
  DISPPARAMS params{args.empty() ? nullptr : reversed, put ? &putId : nullptr, static_cast<UINT>(args.size()),
                    put ? 1u : 0u};
  detail::ExcepInfo info;
  UINT argErr = 0;
  Variant value;
  // The object may be released by what the call does; hold it.
  ComPtr<IDispatch> hold(object);
  const HRESULT hr = object->Invoke(id, IID_NULL, m_lcid, flags, &params, put ? nullptr : &value, &info, &argErr);
  // A component may take long: the clock is read before the next statement.
  TouchClock();
  info.Complete(hr);
  if (FAILED(hr)) throw ComFailure(hr, info, name);
  if (result) {
    // What a component gives by reference is read through.
    if (value.vt & VT_BYREF) {
      Variant plain;
      if (FAILED(VariantCopyInd(&plain, &value))) Throw(kTypeMismatch, name);
      *result = std::move(plain);
    } else {
      *result = std::move(value);
    }
  }
}

void Runtime::InvokeInstance(ClassInstance& instance, int index, WORD flags, std::span<Variant> args, Variant* result,
                             bool outside) {
  const ClassDecl::MemberEntry& member = instance.Decl().members[static_cast<size_t>(index)];
  if (outside && !member.isPublic) Throw(kNoSuchMember, member.name);
  const bool put = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
  switch (member.kind) {
    case ClassDecl::MemberEntry::Kind::Field: {
      Variant& field = instance.Field(member.field);
      if (put) {
        if (args.empty()) Throw(kWrongArguments, member.name);
        Variant value;
        if (FAILED(VariantCopyInd(&value, &args.back()))) Throw(kOutOfMemory);
        if (args.size() == 1) return Store(field, std::move(value));
        if (!IsArray(field)) Throw(kTypeMismatch, member.name);
        std::vector<long> indexes;
        for (size_t i = 0; i + 1 < args.size(); ++i) indexes.push_back(LongOf(args[i], m_lcid));
        VARIANT* element = ElementAt(field, indexes);
        if (!element) Throw(kSubscript, member.name);
        return Store(*element, std::move(value));
      }
      Variant value;
      if (args.empty()) {
        value = Variant(field);
      } else if (IsArray(field)) {
        std::vector<long> indexes;
        for (const Variant& arg : args) indexes.push_back(LongOf(arg, m_lcid));
        VARIANT* element = ElementAt(field, indexes);
        if (!element) Throw(kSubscript, member.name);
        value = Variant(*element);
      } else if (IsObject(field)) {
        const Variant held(field);
        CallMember(held, u"", u"", flags, args, value, member.name);
      } else {
        Throw(kTypeMismatch, member.name);
      }
      if (result) *result = std::move(value);
      return;
    }
    case ClassDecl::MemberEntry::Kind::Method:
      if (put) Throw(kIllegalAssignment, member.name);
      CallProcedure(*member.method, &instance, args, result);
      return;
    case ClassDecl::MemberEntry::Kind::Property:
      if (put) {
        const bool object = !args.empty() && IsObject(args.back());
        const ProcDecl* procedure = (flags & DISPATCH_PROPERTYPUTREF) || (object && !member.let) ? member.set : member.let;
        if (!procedure) procedure = member.let ? member.let : member.set;
        if (!procedure) Throw(kIllegalAssignment, member.name);
        CallProcedure(*procedure, &instance, args, nullptr);
        return;
      }
      if (!member.get) Throw(kNoSuchMember, member.name);
      CallProcedure(*member.get, &instance, args, result);
      return;
  }
}

// ---- assignment ----

void Runtime::AssignTo(VARIANT& slot, Variant value, bool, std::u16string_view) { Store(slot, std::move(value)); }

void Runtime::Assign(const Expr& target, Variant value, bool set) {
  switch (target.kind) {
    case Expr::Kind::Name: {
      const Binding& b = target.binding;
      switch (b.kind) {
        case Binding::Kind::Local:
        case Binding::Kind::OuterLocal: {
          VARIANT& slot = b.kind == Binding::Kind::Local ? Slot(b.index) : OuterSlot(b.index);
          if (!target.hasArgs) return Store(slot, std::move(value));
          if (IsArray(slot)) return Store(ElementOf(slot, target, target.name), std::move(value));
          // An object's default member, given the arguments and the value.
          if (!IsObject(slot)) Throw(kTypeMismatch, target.name);
          const Variant held(slot);
          std::vector<Variant> args;
          Arguments(target, args);
          args.push_back(std::move(value));
          Variant ignored;
          CallMember(held, u"", u"", set ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT, args, ignored, target.name);
          return;
        }
        case Binding::Kind::Member: {
          ClassInstance* me = m_frame->me;
          if (!me) Throw(kInvalidMe);
          const ClassDecl::MemberEntry& member = me->Decl().members[static_cast<size_t>(b.index)];
          if (member.kind == ClassDecl::MemberEntry::Kind::Field) {
            Variant& field = me->Field(member.field);
            if (!target.hasArgs) return Store(field, std::move(value));
            if (IsArray(field)) return Store(ElementOf(field, target, target.name), std::move(value));
            if (!IsObject(field)) Throw(kTypeMismatch, target.name);
            std::vector<Variant> args;
            Arguments(target, args);
            args.push_back(std::move(value));
            const Variant held(field);
            Variant ignored;
            CallMember(held, u"", u"", set ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT, args, ignored, target.name);
            return;
          }
          std::vector<Variant> args;
          Arguments(target, args);
          args.push_back(std::move(value));
          InvokeInstance(*me, b.index, set ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT, args, nullptr, false);
          return;
        }
        case Binding::Kind::Global: return AssignGlobal(target, *b.global, std::move(value), set);
        default: Throw(kIllegalAssignment, target.name);
      }
    }
    case Expr::Kind::Member:
    case Expr::Kind::WithMember: {
      Variant objectScratch;
      const VARIANT& object = target.kind == Expr::Kind::WithMember ? WithObject(target) : Value(*target.left, objectScratch);
      if (!IsObject(object) || !object.punkVal)
        Throw(kObjectRequired, target.kind == Expr::Kind::WithMember ? std::u16string() : Written(*target.left));
      const Variant held(object);
      std::vector<Variant> args;
      Arguments(target, args);
      args.push_back(std::move(value));
      Variant ignored;
      if (set) {
        try {
          CallMember(held, target.name, target.lower, DISPATCH_PROPERTYPUTREF, args, ignored, Written(target));
          return;
        } catch (const ScriptFailure& f) {
          // An object that takes objects only by value is given it that way.
          if (f.code != ErrorCode(kNoSuchMember) || ClassInstance::Of(held.punkVal)) throw;
        }
      }
      CallMember(held, target.name, target.lower, DISPATCH_PROPERTYPUT, args, ignored, Written(target));
      return;
    }
    case Expr::Kind::Call: {
      Variant calleeScratch;
      const VARIANT& callee = Value(*target.left, calleeScratch);
      if (!IsObject(callee)) Throw(kTypeMismatch, Written(target));
      const Variant held(callee);
      std::vector<Variant> args;
      Arguments(target, args);
      args.push_back(std::move(value));
      Variant ignored;
      CallMember(held, u"", u"", set ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT, args, ignored, Written(target));
      return;
    }
    default: Throw(kIllegalAssignment, Written(target));
  }
}

void Runtime::AssignGlobal(const Expr& target, Global& global, Variant value, bool set) {
  switch (global.kind) {
    case Global::Kind::Variable: {
      if (!target.hasArgs) return Store(global.value, std::move(value));
      if (IsArray(global.value)) return Store(ElementOf(global.value, target, target.name), std::move(value));
      if (!IsObject(global.value)) Throw(kTypeMismatch, target.name);
      std::vector<Variant> args;
      Arguments(target, args);
      args.push_back(std::move(value));
      const Variant held(global.value);
      Variant ignored;
      CallMember(held, u"", u"", set ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT, args, ignored, target.name);
      return;
    }
    case Global::Kind::None: break;
    default: Throw(kIllegalAssignment, target.name);
  }
  if (FindItem(global.lower)) Throw(kIllegalAssignment, target.name);
  IDispatch* object = nullptr;
  DISPID member = DISPID_UNKNOWN;
  if (FindGlobalMember(global, &object, &member)) {
    std::vector<Variant> args;
    Arguments(target, args);
    args.push_back(std::move(value));
    if (set) {
      try {
        InvokeDispatch(object, member, DISPATCH_PROPERTYPUTREF, args, nullptr, target.name);
        return;
      } catch (const ScriptFailure& f) {
        if (f.code != ErrorCode(kNoSuchMember)) throw;
      }
    }
    InvokeDispatch(object, member, DISPATCH_PROPERTYPUT, args, nullptr, target.name);
    return;
  }
  if (m_frame->explicitNames) Throw(kUndefined, target.name);
  if (target.binding.implicitSlot >= 0) {
    VARIANT& slot = Slot(target.binding.implicitSlot);
    if (!target.hasArgs) return Store(slot, std::move(value));
    if (IsArray(slot)) return Store(ElementOf(slot, target, target.name), std::move(value));
    Throw(kTypeMismatch, target.name);
  }
  if (target.hasArgs) Throw(kTypeMismatch, target.name);
  global.kind = Global::Kind::Variable;
  Store(global.value, std::move(value));
}

VARIANT* Runtime::Storage(const Expr& e, SAFEARRAY** locked) {
  if (e.kind != Expr::Kind::Name) return nullptr;
  const Binding& b = e.binding;
  VARIANT* variable = nullptr;
  switch (b.kind) {
    case Binding::Kind::Local: variable = &Slot(b.index); break;
    case Binding::Kind::OuterLocal: variable = &OuterSlot(b.index); break;
    case Binding::Kind::Member: {
      ClassInstance* me = m_frame->me;
      if (!me) return nullptr;
      const ClassDecl::MemberEntry& member = me->Decl().members[static_cast<size_t>(b.index)];
      if (member.kind != ClassDecl::MemberEntry::Kind::Field) return nullptr;
      variable = &me->Field(member.field);
      break;
    }
    case Binding::Kind::Global: {
      Global& global = *b.global;
      if (global.kind == Global::Kind::Variable) {
        variable = &global.value;
        break;
      }
      if (global.kind != Global::Kind::None) return nullptr;
      IDispatch* object = nullptr;
      DISPID member = DISPID_UNKNOWN;
      if (FindItem(global.lower) || FindGlobalMember(global, &object, &member)) return nullptr;
      if (m_frame->explicitNames) Throw(kUndefined, e.name);
      if (b.implicitSlot >= 0) {
        variable = &Slot(b.implicitSlot);
      } else {
        // Passed by reference before it was ever assigned: the name is a variable from now on.
        if (e.hasArgs) return nullptr;
        global.kind = Global::Kind::Variable;
        variable = &global.value;
      }
      break;
    }
    default: return nullptr;
  }
  if (!e.hasArgs) return variable;
  if (!IsArray(*variable) || e.args.empty()) return nullptr;
  VARIANT* element = &ElementOf(*variable, e, e.name);
  if (locked) *locked = variable->parray;
  return element;
}

ComPtr<IDispatch> Runtime::ProcedureObject(std::u16string_view name) {
  Global* global = FindGlobal(folio::core::ToLowerAscii(name));
  if (!global || global->kind != Global::Kind::Procedure) return nullptr;
  return folio::com::Make<ProcedureRef>(*this, global->procedure);
}

}  // namespace folio::script::vbs
