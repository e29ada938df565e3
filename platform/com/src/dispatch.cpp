#include "com/dispatch.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "com/errorinfo.h"
#include "core/wtext.h"

namespace folio::com {

using folio::core::Variant;

Param::Param(const char16_t* name, VARTYPE type) : name(name), vt(type) {}

Param Optional(const char16_t* name, VARTYPE vt) {
  Param p(name, vt);
  p.flags |= PARAMFLAG_FOPT;
  return p;
}

Param Default(const char16_t* name, Variant value, VARTYPE vt) {
  Param p(name, vt);
  p.flags |= PARAMFLAG_FOPT | PARAMFLAG_FHASDEFAULT;
  p.defaultValue = std::move(value);
  return p;
}

MemberDecl::MemberDecl(std::u16string_view name, DISPID id, std::vector<Param> params)
    : m_name(name), m_id(id), m_params(std::move(params)) {}

MemberDecl& MemberDecl::With(const detail::AccessorDecl& accessor) {
  m_accessors.push_back(accessor);
  return *this;
}

MemberDecl& MemberDecl::SavedAs(std::u16string_view param, const CLSID& page) & {
  Saving saving;
  saving.param = param;
  saving.page = page;
  if (m_saving) {
    saving.write = m_saving->write;
    saving.rank = m_saving->rank;
  }
  m_saving = std::move(saving);
  return *this;
}

MemberDecl& MemberDecl::WrittenAt(int rank) & {
  if (!m_saving) m_saving.emplace();
  m_saving->write = Saving::Write::AtRank;
  m_saving->rank = rank;
  return *this;
}

MemberDecl& MemberDecl::NotWritten() & {
  if (!m_saving) m_saving.emplace();
  m_saving->write = Saving::Write::Never;
  return *this;
}

const Accessor* Member::Find(INVOKEKIND kind) const {
  for (const Accessor& a : accessors)
    if (a.kind == kind) return &a;
  return nullptr;
}

namespace detail {

bool VtIsInteger(VARTYPE vt) {
  switch (vt) {
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_I8:
    case VT_UI8: return true;
    default: return false;
  }
}

HRESULT ValueTraits<BSTR>::From(const VARIANT& v, VARTYPE, BSTR& out, Keep& keep) {
  if (v.vt == VT_BSTR) {
    out = v.bstrVal;
    return S_OK;
  }
  if (v.vt == (VT_BYREF | VT_BSTR)) {
    out = *v.pbstrVal;
    return S_OK;
  }
  HRESULT hr = VariantChangeType(&keep.variant, &v, 0, VT_BSTR);
  if (FAILED(hr)) return hr;
  out = keep.variant.bstrVal;
  return S_OK;
}

HRESULT UnknownFromVariant(const VARIANT& v, IUnknown*& out) {
  out = nullptr;
  switch (v.vt) {
    case VT_EMPTY:
    case VT_NULL: return S_OK;
    case VT_UNKNOWN:
    case VT_DISPATCH: out = v.punkVal; return S_OK;
    case VT_BYREF | VT_UNKNOWN:
    case VT_BYREF | VT_DISPATCH: out = *v.ppunkVal; return S_OK;
    case VT_BYREF | VT_VARIANT:
      if (v.pvarVal && !(v.pvarVal->vt & VT_BYREF)) return UnknownFromVariant(*v.pvarVal, out);
      return DISP_E_TYPEMISMATCH;
    default: return DISP_E_TYPEMISMATCH;
  }
}

MemberDecl Declare(std::u16string_view name, DISPID id, std::vector<Param>&& params,
                   std::initializer_list<AccessorDecl> forms) {
  MemberDecl decl(name, id, std::move(params));
  for (const AccessorDecl& form : forms) decl.With(form);
  return decl;
}

}  // namespace detail

namespace {

std::string Narrow(std::u16string_view s) { return folio::core::Utf16ToUtf8(s); }

[[noreturn]] void Fault(const std::u16string& table, const std::u16string& member, const char* what) {
  std::fprintf(stderr, "dispatch table %s, member %s: %s\n", Narrow(table).c_str(), Narrow(member).c_str(), what);
  std::abort();
}

// Resolves a declared parameter's type against the handler's C++ type.
void ResolveParam(Param& p, const detail::SlotShape& shape, const std::u16string& table, const std::u16string& member) {
  VARTYPE base = p.vt != VT_EMPTY ? p.vt : shape.defaultVt;
  if (base == VT_EMPTY) Fault(table, member, "a 16-bit parameter must say VT_BOOL or VT_I2 (and arrays their type)");
  if (!shape.accepts(base)) Fault(table, member, "the declared type does not fit the handler's parameter");
  p.vt = shape.pointer ? static_cast<VARTYPE>(base | VT_BYREF) : base;
  if ((p.flags & PARAMFLAG_FOPT) && !(p.flags & PARAMFLAG_FHASDEFAULT) && base != VT_VARIANT)
    Fault(table, member, "an optional parameter without a default must be a VARIANT");
  if (p.flags & PARAMFLAG_FHASDEFAULT) {
    if (shape.pointer) Fault(table, member, "a by-reference parameter cannot have a default");
    if (base != VT_VARIANT && FAILED(p.defaultValue.ChangeType(base)))
      Fault(table, member, "the default value does not convert to the parameter's type");
  }
}

Accessor BuildAccessor(const detail::AccessorDecl& a, const std::vector<Param>& names, VARTYPE valueVt,
                       const std::u16string& table, const std::u16string& member) {
  Accessor out;
  out.kind = a.kind;
  const size_t n = a.slotCount;
  const size_t k = names.size();
  bool retval = false;
  switch (a.kind) {
    case INVOKE_FUNC:
      if (k == n) retval = false;
      else if (k + 1 == n && a.slots[n - 1].pointer) retval = true;
      else Fault(table, member, "name every parameter (all but an [out, retval] pointer last)");
      break;
    case INVOKE_PROPERTYGET:
      if (k + 1 != n || !a.slots[n - 1].pointer)
        Fault(table, member, "a property get takes its index parameters and a result pointer last");
      retval = true;
      break;
    default:
      if (k + 1 != n || a.slots[n - 1].pointer)
        Fault(table, member, "a property put takes its index parameters and the value last");
      break;
  }
  for (size_t i = 0; i < k; ++i) {
    out.params.push_back(names[i]);
    ResolveParam(out.params.back(), a.slots[i], table, member);
  }
  if (a.kind == INVOKE_PROPERTYPUT) {
    Param value(u"", valueVt);
    ResolveParam(value, a.slots[n - 1], table, member);
    out.params.push_back(std::move(value));
  }
  if (retval) {
    const detail::SlotShape& last = a.slots[n - 1];
    VARTYPE vt = valueVt != VT_EMPTY ? valueVt : last.defaultVt;
    if (vt == VT_EMPTY) Fault(table, member, "a 16-bit result must say VT_BOOL or VT_I2 (and arrays their type)");
    if (!last.accepts(vt)) Fault(table, member, "the declared result type does not fit the handler's pointer");
    out.retvalVt = vt;
  }
  for (const Param& p : out.params)
    if (p.flags & PARAMFLAG_FOPT) ++out.optionalCount;
  out.handler = {a.call, a.method, a.slots, n, retval};
  return out;
}

}  // namespace

DispatchTable::DispatchTable(const IID& iid, std::u16string_view name, std::initializer_list<MemberDecl> members,
                             Kind kind)
    : m_iid(iid), m_name(name), m_kind(kind) {
  m_members.reserve(members.size());
  for (const MemberDecl& decl : members) Add(decl);
  CheckSaving();
}

DispatchTable::DispatchTable(const IID& iid, std::u16string_view name, const std::vector<MemberDecl>& members,
                             Kind kind)
    : m_iid(iid), m_name(name), m_kind(kind) {
  m_members.reserve(members.size());
  for (const MemberDecl& decl : members) Add(decl);
  CheckSaving();
}

// A saved property is put when the page loads and read back when written;
// where some are written at a rank, every written one is, each rank once,
// from 1 without a gap.
void DispatchTable::CheckSaving() const {
  std::vector<const Member*> ranked;
  size_t written = 0;
  for (const Member& m : m_members) {
    if (!m.saving) continue;
    if (!m.Find(INVOKE_PROPERTYPUT)) Fault(m_name, m.name, "a saved property needs a put to be loaded");
    if (m.saving->write == Saving::Write::Never) continue;
    if (!m.Find(INVOKE_PROPERTYGET)) Fault(m_name, m.name, "a written property needs a get");
    ++written;
    if (m.saving->write == Saving::Write::AtRank) ranked.push_back(&m);
  }
  if (ranked.empty()) return;
  std::vector<bool> seen(written + 1, false);
  for (const Member* m : ranked) {
    const int rank = m->saving->rank;
    if (rank < 1 || static_cast<size_t>(rank) > written || seen[static_cast<size_t>(rank)])
      Fault(m_name, m->name, "written ranks run from 1, each once");
    seen[static_cast<size_t>(rank)] = true;
  }
  if (ranked.size() != written) {
    for (const Member& m : m_members)
      if (m.saving && m.saving->write == Saving::Write::InLoadOrder)
        Fault(m_name, m.name, "where some saved properties are written at a rank, every written one is");
  }
}

void DispatchTable::Add(const MemberDecl& decl) {
  Member m;
  m.name = decl.m_name;
  m.id = decl.m_id;
  m.saving = decl.m_saving;
  if (m.saving && m.saving->param.empty()) m.saving->param = m.name;
  if (m.name.empty()) Fault(m_name, m.name, "a member needs a name");
  if (decl.m_accessors.empty()) {
    // An event: its parameters are what the source passes.
    Accessor a;
    a.kind = INVOKE_FUNC;
    a.params = decl.m_params;
    for (Param& p : a.params) {
      if (p.vt == VT_EMPTY) p.vt = VT_VARIANT;
      if (p.flags & PARAMFLAG_FOPT) ++a.optionalCount;
    }
    a.retvalVt = decl.m_valueVt;
    m.accessors.push_back(std::move(a));
  } else {
    for (const detail::AccessorDecl& a : decl.m_accessors) {
      if (m.Find(a.kind)) Fault(m_name, m.name, "a form of the member is declared twice");
      m.accessors.push_back(BuildAccessor(a, decl.m_params, decl.m_valueVt, m_name, m.name));
    }
    const Accessor* get = m.Find(INVOKE_PROPERTYGET);
    const Accessor* put = m.Find(INVOKE_PROPERTYPUT);
    if (get && put && get->retvalVt != put->params.back().vt)
      Fault(m_name, m.name, "the property's get and put disagree on its type");
  }
  std::u16string key = folio::core::ToLowerAscii(m.name);
  if (!m_byName.emplace(key, m_members.size()).second) Fault(m_name, m.name, "the name is declared twice");
  if (!m_byId.emplace(m.id, m_members.size()).second) Fault(m_name, m.name, "the DISPID is declared twice");
  m_members.push_back(std::move(m));
}

const Member* DispatchTable::Find(DISPID id) const {
  auto it = m_byId.find(id);
  return it == m_byId.end() ? nullptr : &m_members[it->second];
}

const Member* DispatchTable::FindByName(std::u16string_view name) const {
  auto it = m_byName.find(folio::core::ToLowerAscii(name));
  return it == m_byName.end() ? nullptr : &m_members[it->second];
}

HRESULT DispatchTable::GetIDsOfNames(LPOLESTR* names, UINT count, DISPID* ids) const {
  if (!ids || (count && !names)) return E_POINTER;
  if (count == 0) return E_INVALIDARG;
  for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  const Member* m = names[0] ? FindByName(names[0]) : nullptr;
  if (!m) return DISP_E_UNKNOWNNAME;
  ids[0] = m->id;
  HRESULT hr = S_OK;
  for (UINT i = 1; i < count; ++i) {
    bool found = false;
    for (const Accessor& a : m->accessors) {
      for (size_t p = 0; p < a.params.size() && !found; ++p) {
        if (!a.params[p].name.empty() && names[i] && folio::core::WcsIEqualAscii(a.params[p].name, names[i])) {
          ids[i] = static_cast<DISPID>(p);
          found = true;
        }
      }
      if (found) break;
    }
    if (!found) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

namespace {

void FillException(IUnknown* errorSource, const IID& iid, HRESULT hr, EXCEPINFO* ei) {
  *ei = EXCEPINFO{};
  ei->scode = hr;
  if (!errorSource) return;
  ComPtr<ISupportErrorInfo> support;
  if (FAILED(errorSource->QueryInterface(ISupportErrorInfo::iid, support.put_void())) ||
      support->InterfaceSupportsErrorInfo(iid) != S_OK)
    return;
  ComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, info.put()) != S_OK || !info) return;
  info->GetSource(&ei->bstrSource);
  info->GetDescription(&ei->bstrDescription);
  info->GetHelpFile(&ei->bstrHelpFile);
  info->GetHelpContext(&ei->dwHelpContext);
}

// The state of one Invoke while the handler runs.
struct CallFrame {
  const Accessor& accessor;
  VARIANT** args;      // one per declared parameter, in declaration order
  VARIANT* result;     // may be null
  int failedArg = -1;  // the parameter whose conversion failed
  HRESULT failure = S_OK;
};

// One parameter of the handler while it runs: its value converted from the
// argument (or the caller's own value, or the result to be).
struct Slot {
  alignas(VARIANT) unsigned char value[sizeof(VARIANT)];
  void* pass = nullptr;          // what the handler receives: the value's address, or the pointer
  VARIANT* writeBack = nullptr;  // an in/out argument that took a copy of another type
  VARTYPE vt = VT_EMPTY;         // the type a pointer parameter's value has
  bool direct = false;           // the handler works on the caller's own value
  bool result = false;           // the [out, retval] parameter
  detail::Keep keep;             // what a conversion made, alive until the call returns
};

// An input parameter passed by value is converted (a text is borrowed from
// the argument when it is one already). A pointer parameter that is not the
// result is in/out: an argument passed by reference with the same type is
// handed over as it is; otherwise the handler works on a copy, written back
// into a by-reference VARIANT.
HRESULT Load(const detail::SlotShape& shape, Slot& slot, VARIANT* arg, const Param& p) {
  const detail::ValueOps& ops = *shape.ops;
  if (!shape.pointer) {
    slot.pass = slot.value;
    return ops.from(*arg, p.vt, slot.value, slot.keep);
  }
  slot.vt = static_cast<VARTYPE>(p.vt & ~VT_BYREF);
  if (ops.variant) {
    slot.direct = true;
    slot.pass = arg->vt == (VT_BYREF | VT_VARIANT) ? arg->pvarVal : arg;
    return S_OK;
  }
  if (arg->vt == (VT_BYREF | slot.vt)) {
    slot.direct = true;
    slot.pass = arg->byref;
    return S_OK;
  }
  VARIANT* source = arg->vt == (VT_BYREF | VT_VARIANT) ? arg->pvarVal : arg;
  detail::Keep keep;
  alignas(VARIANT) unsigned char borrowed[sizeof(VARIANT)];
  ops.init(borrowed);
  HRESULT hr = ops.from(*source, slot.vt, borrowed, keep);
  if (FAILED(hr)) return hr;
  ops.copy(borrowed, slot.value);
  if (source != arg) slot.writeBack = source;
  slot.pass = slot.value;
  return S_OK;
}

// After the call (or a failed conversion): the result is moved out when the
// call succeeded, an in/out copy is written back or freed.
void Finish(const detail::SlotShape& shape, Slot& slot, VARIANT* result, bool ok) {
  if (!shape.pointer) return;
  const detail::ValueOps& ops = *shape.ops;
  if (slot.result) {
    if (ok && result)
      ops.to(slot.value, slot.vt, result);
    else
      ops.free(slot.value);
    return;
  }
  if (slot.direct || ops.variant) return;
  if (slot.writeBack) {
    VariantClear(slot.writeBack);
    ops.to(slot.value, slot.vt, slot.writeBack);
  } else {
    ops.free(slot.value);
  }
}

HRESULT Call(CallFrame& frame, void* self) {
  const detail::Handler& handler = frame.accessor.handler;
  const size_t n = handler.slotCount;
  std::vector<Slot> slots(n);
  for (size_t i = 0; i < n; ++i) handler.slots[i].ops->init(slots[i].value);
  HRESULT hr = S_OK;
  for (size_t i = 0; i < n && SUCCEEDED(hr); ++i) {
    if (handler.retval && i + 1 == n) {
      slots[i].result = true;
      slots[i].vt = frame.accessor.retvalVt;
      slots[i].pass = slots[i].value;
    } else {
      hr = Load(handler.slots[i], slots[i], frame.args[i], frame.accessor.params[i]);
      if (FAILED(hr)) frame.failedArg = static_cast<int>(i);
    }
  }
  if (FAILED(hr)) {
    frame.failure = hr;
    // Slots that loaded copies give them back.
    for (size_t i = 0; i < n; ++i) Finish(handler.slots[i], slots[i], frame.result, false);
    return hr;
  }
  std::vector<void*> pass(n);
  for (size_t i = 0; i < n; ++i) pass[i] = slots[i].pass;
  hr = handler.call(handler.method, self, pass.data());
  for (size_t i = 0; i < n; ++i) Finish(handler.slots[i], slots[i], frame.result, SUCCEEDED(hr));
  return hr;
}

}  // namespace

HRESULT DispatchTable::Invoke(void* self, IUnknown* errorSource, DISPID id, WORD flags, DISPPARAMS* dp,
                              VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr) const {
  const Member* m = Find(id);
  if (!m) return DISP_E_MEMBERNOTFOUND;
  DISPPARAMS none{};
  if (!dp) dp = &none;
  if (dp->cNamedArgs > dp->cArgs || (dp->cArgs && !dp->rgvarg) || (dp->cNamedArgs && !dp->rgdispidNamedArgs))
    return E_INVALIDARG;

  const bool put = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
  const Accessor* a = nullptr;
  if (put) {
    a = m->Find(INVOKE_PROPERTYPUT);
  } else {
    if (flags & DISPATCH_METHOD) a = m->Find(INVOKE_FUNC);
    if (!a && (flags & DISPATCH_PROPERTYGET)) a = m->Find(INVOKE_PROPERTYGET);
  }
  if (!a || !a->handler) return DISP_E_MEMBERNOTFOUND;

  const size_t formalCount = a->params.size();
  const size_t indexCount = put ? formalCount - 1 : formalCount;
  const UINT named = dp->cNamedArgs;
  const UINT positional = dp->cArgs - named;
  std::vector<VARIANT*> formals(formalCount, nullptr);
  std::vector<UINT> argIndex(formalCount, 0);
  auto fail = [&](HRESULT hr, UINT index) {
    if (argErr) *argErr = index;
    return hr;
  };

  for (UINT k = 0; k < named; ++k) {
    DISPID nid = dp->rgdispidNamedArgs[k];
    size_t slot;
    if (nid == DISPID_PROPERTYPUT && put) slot = formalCount - 1;
    else if (nid >= 0 && static_cast<size_t>(nid) < indexCount) slot = static_cast<size_t>(nid);
    else return fail(DISP_E_PARAMNOTFOUND, k);
    if (formals[slot]) return fail(DISP_E_PARAMNOTFOUND, k);
    formals[slot] = &dp->rgvarg[k];
    argIndex[slot] = k;
  }
  if (put && !formals[formalCount - 1]) return DISP_E_PARAMNOTFOUND;
  if (positional > indexCount) return DISP_E_BADPARAMCOUNT;
  for (UINT p = 0; p < positional; ++p) {
    UINT k = dp->cArgs - 1 - p;
    if (formals[p]) return fail(DISP_E_PARAMNOTFOUND, k);
    formals[p] = &dp->rgvarg[k];
    argIndex[p] = k;
  }

  // Missing arguments: the default, or "not given" for an optional VARIANT.
  std::vector<Variant> placeholders(formalCount);
  for (size_t i = 0; i < indexCount; ++i) {
    const Param& p = a->params[i];
    bool missing = !formals[i] || (formals[i]->vt == VT_ERROR && formals[i]->scode == DISP_E_PARAMNOTFOUND);
    if (!missing) continue;
    if (p.flags & PARAMFLAG_FHASDEFAULT) placeholders[i] = p.defaultValue;
    else if (p.flags & PARAMFLAG_FOPT) placeholders[i] = Variant::Missing();
    else if (formals[i]) return fail(DISP_E_PARAMNOTOPTIONAL, argIndex[i]);
    else return DISP_E_BADPARAMCOUNT;
    formals[i] = &placeholders[i];
  }

  if (result) VariantInit(result);
  CallFrame frame{*a, formals.data(), result};
  HRESULT hr;
  try {
    hr = Call(frame, self);
  } catch (const std::bad_alloc&) {
    hr = E_OUTOFMEMORY;
  } catch (...) {
    hr = E_UNEXPECTED;
  }
  if (frame.failedArg >= 0) {
    HRESULT conversion = frame.failure;
    if (conversion != DISP_E_OVERFLOW && conversion != E_OUTOFMEMORY) conversion = DISP_E_TYPEMISMATCH;
    return fail(conversion, argIndex[static_cast<size_t>(frame.failedArg)]);
  }
  if (FAILED(hr) && excepInfo) {
    FillException(errorSource, m_iid, hr, excepInfo);
    return DISP_E_EXCEPTION;
  }
  return hr;
}

const DispatchTable* CoClassInfo::DefaultSource() const {
  for (const Implemented& i : interfaces)
    if ((i.flags & IMPLTYPEFLAG_FSOURCE) && (i.flags & IMPLTYPEFLAG_FDEFAULT)) return &i.table();
  return nullptr;
}

// ---------------------------------------------------------------------------

DispArgs::DispArgs(std::initializer_list<Variant> args) : m_reversed(args.begin(), args.end()) {
  std::reverse(m_reversed.begin(), m_reversed.end());
}

DispArgs::DispArgs(std::vector<Variant> args) : m_reversed(std::move(args)) {
  std::reverse(m_reversed.begin(), m_reversed.end());
}

DispArgs& DispArgs::AsPut() {
  m_put = true;
  return *this;
}

DISPPARAMS* DispArgs::get() {
  m_params.rgvarg = m_reversed.empty() ? nullptr : m_reversed.data();
  m_params.cArgs = static_cast<UINT>(m_reversed.size());
  m_params.rgdispidNamedArgs = m_put ? &m_putId : nullptr;
  m_params.cNamedArgs = m_put ? 1 : 0;
  return &m_params;
}

HRESULT GetDispId(IDispatch* object, std::u16string_view name, DISPID* id) {
  if (!object || !id) return E_POINTER;
  std::u16string text(name);
  LPOLESTR names[] = {text.data()};
  return object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, id);
}

HRESULT InvokeMethod(IDispatch* object, DISPID id, DispArgs& args, VARIANT* result, EXCEPINFO* excepInfo) {
  if (!object) return E_POINTER;
  return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, args.get(), result, excepInfo, nullptr);
}

HRESULT GetProperty(IDispatch* object, DISPID id, VARIANT* result, DispArgs* index) {
  if (!object || !result) return E_POINTER;
  DispArgs none;
  DispArgs& args = index ? *index : none;
  return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, args.get(), result, nullptr,
                        nullptr);
}

HRESULT PutProperty(IDispatch* object, DISPID id, const VARIANT& value, DispArgs* index) {
  if (!object) return E_POINTER;
  std::vector<Variant> all;
  if (index)
    for (size_t i = 0; i < index->size(); ++i) all.push_back((*index)[i]);
  all.emplace_back(value);
  DispArgs args(std::move(all));
  args.AsPut();
  return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, args.get(), nullptr, nullptr,
                        nullptr);
}

HRESULT InvokeByName(IDispatch* object, std::u16string_view name, WORD flags, DispArgs& args, VARIANT* result) {
  DISPID id;
  HRESULT hr = GetDispId(object, name, &id);
  if (FAILED(hr)) return hr;
  return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, args.get(), result, nullptr, nullptr);
}

}  // namespace folio::com
