// An object of a script's class (Class ... End Class): its fields, and its
// members reached by name through IDispatchEx, so that the page's
// JavaScript and components call it as any object. Class_Initialize runs
// when New makes it; Class_Terminate when its last reference goes, as long
// as the engine that made it is alive.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "../untyped_dispatch.h"
#include "com/dispatchex.h"
#include "com/ptr.h"
#include "core/guid.h"
#include "core/variant.h"
#include "vbs_ast.h"

namespace folio::script::vbs {

class Runtime;

// Asked of an object to learn it is one of the engine's class objects.
inline constexpr IID IID_VBScriptClassInstance = folio::core::MakeGuid("6E0C2F4B-8D7A-4E51-9B33-0D5C1A7E2F90");

class ClassInstance final : public detail::UntypedDispatch<IDispatchEx> {
 public:
  // A new object of the class, its Class_Initialize run. Throws ScriptFailure.
  static folio::com::ComPtr<ClassInstance> Create(Runtime& runtime, std::shared_ptr<const ClassDecl> declared);
  // The instance behind an object of the engine's classes, or null.
  static ClassInstance* Of(IUnknown* object);

  const ClassDecl& Decl() const { return *m_class; }
  Variant& Field(int index) { return m_fields[static_cast<size_t>(index)]; }
  Runtime* Owner() const { return m_runtime; }
  // The engine is going: the fields are let go (what they hold goes too)
  // and no code of the class runs any more.
  void Detach();

  // ---- IUnknown ----
  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;
  // ---- IDispatch ----
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* info,
                 UINT* argErr) override;
  // ---- IDispatchEx ----
  HRESULT GetDispID(BSTR name, DWORD grfdex, DISPID* id) override;
  HRESULT InvokeEx(DISPID id, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* info,
                   IServiceProvider* caller) override;
  HRESULT DeleteMemberByName(BSTR, DWORD) override { return E_NOTIMPL; }
  HRESULT DeleteMemberByDispID(DISPID) override { return E_NOTIMPL; }
  HRESULT GetMemberProperties(DISPID id, DWORD fetch, DWORD* properties) override;
  HRESULT GetMemberName(DISPID id, BSTR* name) override;
  HRESULT GetNextDispID(DWORD grfdex, DISPID id, DISPID* next) override;
  HRESULT GetNameSpaceParent(IUnknown** parent) override;

 private:
  ClassInstance(Runtime& runtime, std::shared_ptr<const ClassDecl> declared);
  ~ClassInstance();
  void Terminate();

  std::atomic<ULONG> m_refs{1};
  Runtime* m_runtime;
  std::shared_ptr<const ClassDecl> m_class;
  std::vector<Variant> m_fields;
  bool m_terminated = false;
};

}  // namespace folio::script::vbs
