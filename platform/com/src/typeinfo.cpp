// Type information built from dispatch tables and coclass descriptions.
#include <new>
#include <vector>

#include "com/dispatch.h"
#include "com/object.h"

namespace folio::com {

namespace {

using folio::core::Variant;

// A FUNCDESC with the storage it points into.
struct FuncDescBlock : FUNCDESC {
  FuncDescBlock() : FUNCDESC{} {}
  std::vector<ELEMDESC> elems;
  std::vector<PARAMDESCEX> defaults;
  ~FuncDescBlock() {
    for (PARAMDESCEX& d : defaults) VariantClear(&d.varDefaultValue);
  }
};

HRESULT CopyOut(std::u16string_view text, BSTR* out) {
  if (!out) return S_OK;
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

// Shared by both kinds: documentation by name and the plain TYPEATTR.
class TypeInfoBase : public ITypeInfo {
 public:
  using folio_interfaces = Interfaces<ITypeInfo>;

  HRESULT GetVarDesc(UINT, VARDESC** desc) override {
    if (desc) *desc = nullptr;
    return TYPE_E_ELEMENTNOTFOUND;
  }
  void ReleaseTypeAttr(TYPEATTR* attr) override { delete attr; }
  void ReleaseFuncDesc(FUNCDESC* desc) override { delete static_cast<FuncDescBlock*>(desc); }
  void ReleaseVarDesc(VARDESC*) override {}

 protected:
  ~TypeInfoBase() = default;
  static HRESULT NewAttr(const GUID& guid, TYPEKIND kind, WORD funcs, WORD implTypes, WORD flags, TYPEATTR** out) {
    if (!out) return E_POINTER;
    auto* attr = new (std::nothrow) TYPEATTR{};
    if (!attr) return E_OUTOFMEMORY;
    attr->guid = guid;
    attr->memidConstructor = MEMBERID_NIL;
    attr->memidDestructor = MEMBERID_NIL;
    attr->typekind = kind;
    attr->cFuncs = funcs;
    attr->cImplTypes = implTypes;
    attr->cbSizeVft = kind == TKIND_COCLASS ? 0 : static_cast<WORD>(7 * sizeof(void*));
    attr->cbAlignment = alignof(void*);
    attr->wTypeFlags = flags;
    attr->wMajorVerNum = 1;
    *out = attr;
    return S_OK;
  }
};

class TableTypeInfo final : public Object<TypeInfoBase> {
 public:
  explicit TableTypeInfo(const DispatchTable& table) : m_table(table) {
    for (const Member& m : table.members())
      for (const Accessor& a : m.accessors) m_funcs.push_back({&m, &a});
  }

  HRESULT GetTypeAttr(TYPEATTR** out) override {
    WORD flags = TYPEFLAG_FDISPATCHABLE;
    if (m_table.kind() == DispatchTable::Kind::Dual) flags |= TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION;
    return NewAttr(m_table.iid(), TKIND_DISPATCH, static_cast<WORD>(m_funcs.size()), 0, flags, out);
  }

  HRESULT GetFuncDesc(UINT index, FUNCDESC** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (index >= m_funcs.size()) return TYPE_E_ELEMENTNOTFOUND;
    const auto [member, accessor] = m_funcs[index];
    auto* block = new (std::nothrow) FuncDescBlock;
    if (!block) return E_OUTOFMEMORY;
    size_t n = accessor->params.size();
    block->elems.resize(n);
    block->defaults.reserve(n);
    for (size_t i = 0; i < n; ++i) {
      const Param& p = accessor->params[i];
      ELEMDESC& e = block->elems[i];
      e = ELEMDESC{};
      e.tdesc.vt = p.vt;
      e.paramdesc.wParamFlags = p.flags;
      if (p.vt & VT_BYREF) e.paramdesc.wParamFlags |= PARAMFLAG_FOUT;
      if (p.flags & PARAMFLAG_FHASDEFAULT) {
        block->defaults.push_back(PARAMDESCEX{sizeof(PARAMDESCEX), {}});
        VariantInit(&block->defaults.back().varDefaultValue);
        VariantCopy(&block->defaults.back().varDefaultValue, &p.defaultValue);
        e.paramdesc.pparamdescex = &block->defaults.back();
      }
    }
    FUNCDESC& d = *block;
    d.memid = member->id;
    d.lprgelemdescParam = n ? block->elems.data() : nullptr;
    d.funckind = FUNC_DISPATCH;
    d.invkind = accessor->kind;
    d.callconv = CC_STDCALL;
    d.cParams = static_cast<SHORT>(n);
    d.cParamsOpt = accessor->optionalCount;
    d.elemdescFunc.tdesc.vt = accessor->retvalVt == VT_EMPTY ? static_cast<VARTYPE>(VT_VOID) : accessor->retvalVt;
    *out = block;
    return S_OK;
  }

  HRESULT GetNames(MEMBERID memid, BSTR* names, UINT max, UINT* count) override {
    if (!names || !count) return E_POINTER;
    *count = 0;
    const Member* m = m_table.Find(memid);
    if (!m) return TYPE_E_ELEMENTNOTFOUND;
    const Accessor* a = m->Find(INVOKE_PROPERTYGET);
    if (!a) a = m->Find(INVOKE_FUNC);
    if (!a) a = &m->accessors.front();
    if (max == 0) return S_OK;
    HRESULT hr = CopyOut(m->name, &names[(*count)++]);
    for (const Param& p : a->params) {
      if (FAILED(hr) || *count >= max || p.name.empty()) break;
      hr = CopyOut(p.name, &names[(*count)++]);
    }
    return hr;
  }

  HRESULT GetRefTypeOfImplType(UINT, HREFTYPE* ref) override {
    if (ref) *ref = 0;
    return TYPE_E_ELEMENTNOTFOUND;
  }
  HRESULT GetImplTypeFlags(UINT, INT* flags) override {
    if (flags) *flags = 0;
    return TYPE_E_ELEMENTNOTFOUND;
  }
  HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) override {
    return m_table.GetIDsOfNames(names, count, ids);
  }
  HRESULT Invoke(PVOID instance, MEMBERID memid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excepInfo, UINT* argErr) override {
    if (!instance) return E_INVALIDARG;
    const Member* m = m_table.Find(memid);
    if (m && !m->accessors.front().handler && m_table.kind() == DispatchTable::Kind::Dispinterface) {
      // A source interface has no handlers: the instance is the sink.
      return static_cast<IDispatch*>(instance)->Invoke(memid, IID_NULL, LOCALE_USER_DEFAULT, flags, params, result,
                                                       excepInfo, argErr);
    }
    return m_table.Invoke(instance, static_cast<IUnknown*>(instance), memid, flags, params, result, excepInfo,
                          argErr);
  }
  HRESULT GetDocumentation(MEMBERID memid, BSTR* name, BSTR* doc, DWORD* helpContext, BSTR* helpFile) override {
    if (doc) *doc = nullptr;
    if (helpContext) *helpContext = 0;
    if (helpFile) *helpFile = nullptr;
    if (memid == MEMBERID_NIL) return CopyOut(m_table.name(), name);
    const Member* m = m_table.Find(memid);
    if (!m) {
      if (name) *name = nullptr;
      return TYPE_E_ELEMENTNOTFOUND;
    }
    return CopyOut(m->name, name);
  }
  HRESULT GetRefTypeInfo(HREFTYPE, ITypeInfo** out) override {
    if (out) *out = nullptr;
    return TYPE_E_ELEMENTNOTFOUND;
  }

 private:
  const DispatchTable& m_table;
  std::vector<std::pair<const Member*, const Accessor*>> m_funcs;
};

class CoClassTypeInfo final : public Object<TypeInfoBase> {
 public:
  explicit CoClassTypeInfo(const CoClassInfo& info) : m_info(info) {}

  HRESULT GetTypeAttr(TYPEATTR** out) override {
    WORD flags = TYPEFLAG_FCANCREATE;
    if (m_info.control) flags |= TYPEFLAG_FCONTROL;
    return NewAttr(m_info.clsid, TKIND_COCLASS, 0, static_cast<WORD>(m_info.interfaces.size()), flags, out);
  }
  HRESULT GetFuncDesc(UINT, FUNCDESC** out) override {
    if (out) *out = nullptr;
    return TYPE_E_ELEMENTNOTFOUND;
  }
  HRESULT GetNames(MEMBERID, BSTR*, UINT, UINT* count) override {
    if (count) *count = 0;
    return TYPE_E_ELEMENTNOTFOUND;
  }
  HRESULT GetRefTypeOfImplType(UINT index, HREFTYPE* ref) override {
    if (!ref) return E_POINTER;
    if (index >= m_info.interfaces.size()) return TYPE_E_ELEMENTNOTFOUND;
    *ref = index;
    return S_OK;
  }
  HRESULT GetImplTypeFlags(UINT index, INT* flags) override {
    if (!flags) return E_POINTER;
    if (index >= m_info.interfaces.size()) return TYPE_E_ELEMENTNOTFOUND;
    *flags = m_info.interfaces[index].flags;
    return S_OK;
  }
  HRESULT GetIDsOfNames(LPOLESTR*, UINT count, MEMBERID* ids) override {
    for (UINT i = 0; ids && i < count; ++i) ids[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(PVOID, MEMBERID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }
  HRESULT GetDocumentation(MEMBERID memid, BSTR* name, BSTR* doc, DWORD* helpContext, BSTR* helpFile) override {
    if (doc) *doc = nullptr;
    if (helpContext) *helpContext = 0;
    if (helpFile) *helpFile = nullptr;
    if (memid != MEMBERID_NIL) {
      if (name) *name = nullptr;
      return TYPE_E_ELEMENTNOTFOUND;
    }
    return CopyOut(m_info.name, name);
  }
  HRESULT GetRefTypeInfo(HREFTYPE ref, ITypeInfo** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (ref >= m_info.interfaces.size()) return TYPE_E_ELEMENTNOTFOUND;
    return m_info.interfaces[ref].table().GetTypeInfo(out);
  }

 private:
  const CoClassInfo& m_info;
};

}  // namespace

HRESULT DispatchTable::GetTypeInfo(ITypeInfo** typeInfo) const {
  if (!typeInfo) return E_POINTER;
  ComPtr<TableTypeInfo> info = Make<TableTypeInfo>(*this);
  if (!info) return E_OUTOFMEMORY;
  *typeInfo = info.Detach();
  return S_OK;
}

HRESULT CoClassInfo::GetTypeInfo(ITypeInfo** typeInfo) const {
  if (!typeInfo) return E_POINTER;
  ComPtr<CoClassTypeInfo> info = Make<CoClassTypeInfo>(*this);
  if (!info) return E_OUTOFMEMORY;
  *typeInfo = info.Detach();
  return S_OK;
}

}  // namespace folio::com
