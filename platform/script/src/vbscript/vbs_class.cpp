#include "vbs_class.h"

#include "core/property_answer.h"
#include "core/wtext.h"
#include "vbs_runtime.h"
#include "vbs_values.h"

namespace folio::script::vbs {

using folio::com::ComPtr;

ClassInstance::ClassInstance(Runtime& runtime, std::shared_ptr<const ClassDecl> declared)
    : m_runtime(&runtime), m_class(std::move(declared)), m_fields(m_class->fields.size()) {
  m_runtime->Track(this);
}

ClassInstance::~ClassInstance() {
  if (m_runtime) m_runtime->Untrack(this);
}

ComPtr<ClassInstance> ClassInstance::Create(Runtime& runtime, std::shared_ptr<const ClassDecl> declared) {
  ComPtr<ClassInstance> instance;
  instance.Attach(new ClassInstance(runtime, std::move(declared)));
  // Array fields are made with the object.
  const ClassDecl& decl = instance->Decl();
  for (size_t i = 0; i < decl.fields.size(); ++i) {
    const FieldDecl& field = decl.fields[i];
    if (!field.array) continue;
    std::vector<SAFEARRAYBOUND> bounds;
    for (long upper : field.bounds) bounds.push_back({static_cast<ULONG>(upper + 1), 0});
    Variant& slot = instance->m_fields[i];
    slot.vt = VT_ARRAY | VT_VARIANT;
    slot.parray = nullptr;
    if (!bounds.empty()) {
      slot.parray = SafeArrayCreate(VT_VARIANT, static_cast<UINT>(bounds.size()), bounds.data());
      if (!slot.parray) {
        slot.vt = VT_EMPTY;
        Throw(kOutOfMemory);
      }
      slot.parray->fFeatures |= FADF_FIXEDSIZE;
    }
  }
  if (decl.initialize) runtime.CallProcedure(*decl.initialize, instance.get(), {}, nullptr);
  return instance;
}

ClassInstance* ClassInstance::Of(IUnknown* object) {
  if (!object) return nullptr;
  void* found = nullptr;
  if (FAILED(object->QueryInterface(IID_VBScriptClassInstance, &found)) || !found) return nullptr;
  auto* instance = static_cast<ClassInstance*>(found);
  instance->Release();  // the caller's reference keeps it
  return instance;
}

void ClassInstance::Detach() {
  m_runtime = nullptr;
  m_terminated = true;
  std::vector<Variant> fields = std::move(m_fields);
  m_fields.assign(fields.size(), Variant());
  fields.clear();
}

HRESULT ClassInstance::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IDispatchEx::iid) {
    *ppv = static_cast<IDispatchEx*>(this);
  } else if (riid == IID_VBScriptClassInstance) {
    *ppv = this;
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG ClassInstance::AddRef() { return ++m_refs; }

ULONG ClassInstance::Release() {
  const ULONG left = --m_refs;
  if (left != 0) return left;
  if (!m_terminated && m_runtime && m_class->terminate) {
    // Class_Terminate runs with the object alive; what it does with Me may
    // keep it alive.
    m_terminated = true;
    m_refs = 1;
    Terminate();
    if (--m_refs != 0) return m_refs;
  }
  delete this;
  return 0;
}

void ClassInstance::Terminate() {
  Runtime* runtime = m_runtime;
  runtime->Enter([&] { runtime->CallProcedure(*m_class->terminate, this, {}, nullptr); });
}

HRESULT ClassInstance::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (!names || !ids) return E_POINTER;
  HRESULT hr = S_OK;
  for (UINT i = 0; i < count; ++i) {
    ids[i] = DISPID_UNKNOWN;
    if (i > 0 || !names[i]) {
      hr = DISP_E_UNKNOWNNAME;
      continue;
    }
    const ClassDecl::MemberEntry* member = m_class->Find(folio::core::ToLowerAscii(names[i]));
    if (!member || !member->isPublic) {
      hr = DISP_E_UNKNOWNNAME;
      continue;
    }
    ids[i] = static_cast<DISPID>(member - m_class->members.data()) + 1;
  }
  return hr;
}

HRESULT ClassInstance::GetDispID(BSTR name, DWORD, DISPID* id) {
  LPOLESTR names[] = {name};
  return GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, id);
}

HRESULT ClassInstance::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                              EXCEPINFO* info, UINT*) {
  if (result) VariantInit(result);
  if (info) *info = EXCEPINFO{};
  int member = id == DISPID_VALUE ? m_class->defaultMember : static_cast<int>(id) - 1;
  if (member < 0 || static_cast<size_t>(member) >= m_class->members.size() ||
      !m_class->members[static_cast<size_t>(member)].isPublic)
    return DISP_E_MEMBERNOTFOUND;
  Runtime* runtime = m_runtime;
  if (!runtime) return E_UNEXPECTED;
  const UINT count = params ? params->cArgs : 0;
  const UINT named = params ? params->cNamedArgs : 0;
  if (named > 1 || (named == 1 && !(flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF))))
    return DISP_E_NONAMEDARGS;
  // Arguments by reference stay references: the member writes through them.
  std::vector<Variant> args(count);
  for (UINT i = 0; i < count; ++i) {
    const VARIANT& given = params->rgvarg[count - 1 - i];
    if (given.vt == (VT_BYREF | VT_VARIANT) && given.pvarVal && !(given.pvarVal->vt & VT_BYREF)) {
      args[i].vt = VT_BYREF | VT_VARIANT;
      args[i].pvarVal = given.pvarVal;
    } else if (FAILED(VariantCopyInd(&args[i], &given))) {
      return DISP_E_TYPEMISMATCH;
    }
  }
  ComPtr<ClassInstance> hold(this);
  Variant value;
  const HRESULT hr = runtime->Enter([&] {
    runtime->InvokeInstance(*this, member, flags, args, result ? &value : nullptr, true);
  });
  if (FAILED(hr)) return hr;
  if (result) value.Detach(result);
  return S_OK;
}

HRESULT ClassInstance::InvokeEx(DISPID id, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                EXCEPINFO* info, IServiceProvider*) {
  return Invoke(id, IID_NULL, lcid, flags, params, result, info, nullptr);
}

HRESULT ClassInstance::GetMemberProperties(DISPID id, DWORD fetch, DWORD* properties) {
  if (!properties) return E_POINTER;
  *properties = 0;
  const int member = static_cast<int>(id) - 1;
  if (member < 0 || static_cast<size_t>(member) >= m_class->members.size()) return DISP_E_MEMBERNOTFOUND;
  const ClassDecl::MemberEntry& entry = m_class->members[static_cast<size_t>(member)];
  DWORD p = 0;
  switch (entry.kind) {
    case ClassDecl::MemberEntry::Kind::Field: p = fdexPropCanGet | fdexPropCanPut | fdexPropCannotCall; break;
    case ClassDecl::MemberEntry::Kind::Method: p = fdexPropCanCall | fdexPropCannotPut; break;
    case ClassDecl::MemberEntry::Kind::Property:
      p = (entry.get ? fdexPropCanGet : fdexPropCannotGet) |
          (entry.let || entry.set ? fdexPropCanPut : fdexPropCannotPut) | fdexPropCannotCall;
      break;
  }
  *properties = p & fetch;
  return S_OK;
}

HRESULT ClassInstance::GetMemberName(DISPID id, BSTR* name) {
  if (!name) return E_POINTER;
  *name = nullptr;
  const int member = static_cast<int>(id) - 1;
  if (member < 0 || static_cast<size_t>(member) >= m_class->members.size()) return DISP_E_MEMBERNOTFOUND;
  return folio::core::Answer(name, m_class->members[static_cast<size_t>(member)].name);
}

HRESULT ClassInstance::GetNextDispID(DWORD, DISPID id, DISPID* next) {
  if (!next) return E_POINTER;
  *next = DISPID_UNKNOWN;
  int from = id == DISPID_STARTENUM ? 0 : static_cast<int>(id);
  for (int i = std::max(from, 0); static_cast<size_t>(i) < m_class->members.size(); ++i) {
    if (!m_class->members[static_cast<size_t>(i)].isPublic) continue;
    *next = i + 1;
    return S_OK;
  }
  return S_FALSE;
}

HRESULT ClassInstance::GetNameSpaceParent(IUnknown** parent) {
  if (parent) *parent = nullptr;
  return E_NOTIMPL;
}

}  // namespace folio::script::vbs
