// The VBScript engine as a COM class: IActiveScript and IActiveScriptParse
// over the parser and the interpreter, the error object its site receives,
// and the dispatch of the script's global names.
#include <atomic>
#include <vector>

#include "com/activation.h"
#include "com/class_factory.h"
#include "com/dispatchex.h"
#include "com/object.h"
#include "com/registry.h"
#include "core/guid.h"
#include "core/property_answer.h"
#include "script/vbscript.h"
#include "vbs_dictionary.h"
#include "vbs_lexer.h"
#include "vbs_parser.h"
#include "vbs_runtime.h"

namespace folio::script {

namespace {

using folio::com::ComPtr;
using folio::com::Object;
using vbs::Program;
using vbs::Runtime;
using vbs::ScriptFailure;

std::atomic<long long> g_timeLimitMs{30000};

std::chrono::milliseconds TimeLimit() { return std::chrono::milliseconds(g_timeLimitMs.load()); }

BSTR Allocate(std::u16string_view text) { return SysAllocStringLen(text.data(), static_cast<UINT>(text.size())); }

// What the site's OnScriptError reads of an error.
class CScriptError final : public Object<IActiveScriptError> {
 public:
  explicit CScriptError(ScriptFailure failure) : m_failure(std::move(failure)) {}

  HRESULT GetExceptionInfo(EXCEPINFO* info) override {
    if (!info) return E_POINTER;
    *info = EXCEPINFO{};
    info->scode = m_failure.code;
    info->bstrSource = Allocate(m_failure.syntax ? u"VBScript compilation error" : u"VBScript runtime error");
    info->bstrDescription = Allocate(m_failure.Message());
    return S_OK;
  }
  HRESULT GetSourcePosition(DWORD* context, ULONG* line, LONG* column) override {
    const vbs::Source* source = m_failure.text.get();
    if (context) *context = source ? source->cookie : 0;
    if (line) *line = (source ? source->startLine : 0) + static_cast<ULONG>(m_failure.line);
    if (column) *column = m_failure.column;
    return S_OK;
  }
  HRESULT GetSourceLineText(BSTR* text) override {
    if (!text) return E_POINTER;
    *text = nullptr;
    if (!m_failure.text) return E_FAIL;
    *text = Allocate(vbs::SourceLine(m_failure.text->text, m_failure.line));
    return *text ? S_OK : E_OUTOFMEMORY;
  }

 private:
  ScriptFailure m_failure;
};

class CVBScript;

// The script's procedures and global variables, callable from outside; a
// host lists them through IDispatchEx (GetNextDispID, GetMemberName, and
// GetMemberProperties, which tells procedures by fdexPropCanCall).
class CScriptDispatch final : public Object<IDispatchEx> {
 public:
  explicit CScriptDispatch(CVBScript* engine);
  HRESULT GetDispID(BSTR name, DWORD, DISPID* id) override {
    LPOLESTR names[] = {name};
    return GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, id);
  }
  HRESULT InvokeEx(DISPID id, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* info,
                   IServiceProvider*) override {
    return Invoke(id, IID_NULL, lcid, flags, params, result, info, nullptr);
  }
  HRESULT DeleteMemberByName(BSTR, DWORD) override { return E_NOTIMPL; }
  HRESULT DeleteMemberByDispID(DISPID) override { return E_NOTIMPL; }
  HRESULT GetMemberProperties(DISPID id, DWORD fetch, DWORD* properties) override;
  HRESULT GetMemberName(DISPID id, BSTR* name) override;
  HRESULT GetNextDispID(DWORD grfdex, DISPID id, DISPID* next) override;
  HRESULT GetNameSpaceParent(IUnknown** parent) override {
    if (parent) *parent = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return DISP_E_BADINDEX;
  }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* info,
                 UINT* argErr) override;

 private:
  ComPtr<CVBScript> m_engine;
};

class CVBScript final : public Object<IActiveScript, IActiveScriptParse> {
 public:
  CVBScript() = default;
  ~CVBScript() { Shut(); }

  // ---- IActiveScript ----
  HRESULT SetScriptSite(IActiveScriptSite* site) override {
    if (!site) return E_POINTER;
    if (m_site) return E_UNEXPECTED;
    if (m_state == SCRIPTSTATE_CLOSED) return E_UNEXPECTED;
    m_site = site;
    if (m_runtime) m_runtime->SetSite(site);
    return S_OK;
  }
  HRESULT GetScriptSite(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!m_site) return S_FALSE;
    return m_site->QueryInterface(riid, ppv);
  }
  HRESULT SetScriptState(SCRIPTSTATE state) override {
    switch (state) {
      case SCRIPTSTATE_CLOSED: return Close();
      case SCRIPTSTATE_STARTED:
      case SCRIPTSTATE_CONNECTED: {
        if (m_state == SCRIPTSTATE_UNINITIALIZED || m_state == SCRIPTSTATE_CLOSED || !m_runtime) return E_UNEXPECTED;
        ChangeState(state);
        // Texts parsed before the start run now, in their order; an error
        // ends its own text only.
        HRESULT hr = S_OK;
        while (!m_pending.empty() && m_runtime) {
          std::shared_ptr<Program> program = std::move(m_pending.front());
          m_pending.erase(m_pending.begin());
          if (FAILED(RunProgram(*program))) hr = SCRIPT_E_REPORTED;
        }
        return hr == SCRIPT_E_REPORTED ? S_OK : hr;
      }
      case SCRIPTSTATE_DISCONNECTED:
        if (m_state != SCRIPTSTATE_CONNECTED && m_state != SCRIPTSTATE_STARTED) return E_UNEXPECTED;
        ChangeState(state);
        return S_OK;
      default: return E_INVALIDARG;
    }
  }
  HRESULT GetScriptState(SCRIPTSTATE* state) override {
    if (!state) return E_POINTER;
    *state = m_state;
    return S_OK;
  }
  HRESULT Close() override {
    if (m_state == SCRIPTSTATE_CLOSED || m_shutting) return S_FALSE;
    if (m_runs > 0) {
      // Closed from inside a script it runs: the script stops at its next
      // step, and the engine closes once the outermost run has returned.
      m_closeWhenDone = true;
      if (m_runtime) m_runtime->Interrupt();
      return S_OK;
    }
    Shut();
    return S_OK;
  }
  HRESULT AddNamedItem(LPCOLESTR name, DWORD flags) override {
    if (!name) return E_POINTER;
    if (!m_runtime || m_state == SCRIPTSTATE_CLOSED) return E_UNEXPECTED;
    m_runtime->AddItem(name, flags);
    return S_OK;
  }
  HRESULT AddTypeLib(REFGUID, DWORD, DWORD, DWORD) override { return E_NOTIMPL; }
  HRESULT GetScriptDispatch(LPCOLESTR, IDispatch** dispatch) override {
    if (!dispatch) return E_POINTER;
    *dispatch = nullptr;
    if (!m_runtime) return E_UNEXPECTED;
    auto made = folio::com::Make<CScriptDispatch>(this);
    if (!made) return E_OUTOFMEMORY;
    *dispatch = made.get();
    (*dispatch)->AddRef();
    return S_OK;
  }
  HRESULT GetCurrentScriptThreadID(SCRIPTTHREADID* thread) override {
    if (!thread) return E_POINTER;
    *thread = 0;
    return S_OK;
  }
  HRESULT GetScriptThreadID(DWORD, SCRIPTTHREADID* thread) override { return GetCurrentScriptThreadID(thread); }
  HRESULT GetScriptThreadState(SCRIPTTHREADID, SCRIPTTHREADSTATE* state) override {
    if (!state) return E_POINTER;
    *state = m_runs > 0 ? SCRIPTTHREADSTATE_RUNNING : SCRIPTTHREADSTATE_NOTINSCRIPT;
    return S_OK;
  }
  HRESULT InterruptScriptThread(SCRIPTTHREADID, const EXCEPINFO*, DWORD) override {
    if (m_runtime) m_runtime->Interrupt();
    return S_OK;
  }
  HRESULT Clone(IActiveScript** script) override {
    if (script) *script = nullptr;
    return E_NOTIMPL;
  }

  // ---- IActiveScriptParse ----
  HRESULT InitNew() override {
    if (m_state != SCRIPTSTATE_UNINITIALIZED) return E_UNEXPECTED;
    m_runtime = std::make_unique<Runtime>([this](const std::u16string& name) { return ItemObject(name); });
    m_runtime->SetSite(m_site.get());
    // Calls from outside (a class object's member, a GetRef, a
    // Class_Terminate) run as the engine's runs do.
    m_runtime->SetEntry([this](const std::function<void()>& body) {
      return Guarded([&] {
        body();
        return S_OK;
      });
    });
    ChangeState(SCRIPTSTATE_INITIALIZED);
    return S_OK;
  }
  HRESULT AddScriptlet(LPCOLESTR, LPCOLESTR, LPCOLESTR, LPCOLESTR, LPCOLESTR, LPCOLESTR, DWORD, ULONG, DWORD,
                       BSTR* name, EXCEPINFO*) override {
    if (name) *name = nullptr;
    return E_NOTIMPL;
  }
  HRESULT ParseScriptText(LPCOLESTR code, LPCOLESTR, IUnknown*, LPCOLESTR, DWORD cookie, ULONG startLine,
                          DWORD flags, VARIANT* result, EXCEPINFO* info) override {
    if (result) VariantInit(result);
    if (info) *info = EXCEPINFO{};
    if (!m_runtime || m_state == SCRIPTSTATE_CLOSED) return E_UNEXPECTED;
    auto source = std::make_shared<vbs::Source>();
    source->text = code ? code : u"";
    source->cookie = cookie;
    source->startLine = startLine;
    if (flags & SCRIPTTEXT_ISEXPRESSION) {
      // The value of an expression, in the global scope.
      folio::core::Variant value;
      const HRESULT hr = Guarded([&] {
        try {
          m_runtime->Eval(source->text, value);
        } catch (ScriptFailure& failure) {
          if (!failure.text) failure.text = source;
          throw;
        }
        return S_OK;
      });
      if (SUCCEEDED(hr) && result) value.Detach(result);
      return hr;
    }
    std::shared_ptr<Program> program;
    try {
      program = m_runtime->Compile(vbs::Parse(source));
    } catch (ScriptFailure& failure) {
      failure.text = source;
      Report(std::move(failure));
      return SCRIPT_E_REPORTED;
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    if (m_state == SCRIPTSTATE_STARTED || m_state == SCRIPTSTATE_CONNECTED) return RunProgram(*program);
    m_pending.push_back(std::move(program));
    return S_OK;
  }

  // ---- for the script dispatch ----
  Runtime* GetRuntime() { return m_runtime.get(); }

  // Runs `body` as one run of the engine, reporting its error to the site.
  template <class Body>
  HRESULT Guarded(Body body) {
    if (!m_runtime) return E_UNEXPECTED;
    HRESULT hr = S_OK;
    const bool outermost = m_runs == 0;
    ++m_runs;
    if (outermost && m_site) m_site->OnEnterScript();
    {
      Runtime::Run run(*m_runtime, TimeLimit());
      try {
        hr = body();
      } catch (ScriptFailure& failure) {
        // A stop ends every run it passes through; the outermost tells it.
        if (!failure.fatal || outermost) Report(std::move(failure));
        hr = SCRIPT_E_REPORTED;
      } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
      }
    }
    if (outermost && m_site) m_site->OnLeaveScript();
    if (--m_runs == 0 && m_closeWhenDone) Shut();
    return hr;
  }

 private:
  HRESULT RunProgram(const Program& program) {
    return Guarded([&] {
      m_runtime->RunGlobal(program);
      return S_OK;
    });
  }

  void ChangeState(SCRIPTSTATE state) {
    m_state = state;
    if (m_site) m_site->OnStateChange(state);
  }

  void Report(ScriptFailure failure) {
    if (failure.reported || !m_site) return;
    auto error = folio::com::Make<CScriptError>(std::move(failure));
    if (error) m_site->OnScriptError(error.get());
  }

  ComPtr<IDispatch> ItemObject(const std::u16string& name) {
    if (!m_site) return nullptr;
    ComPtr<IUnknown> item;
    if (FAILED(m_site->GetItemInfo(name.c_str(), SCRIPTINFO_IUNKNOWN, item.put(), nullptr)) || !item) return nullptr;
    ComPtr<IDispatch> dispatch;
    if (FAILED(item->QueryInterface(IID_IDispatch, dispatch.put_void()))) return nullptr;
    return dispatch;
  }

  // Drops the texts, the items and the site: the engine is closed.
  void Shut() {
    if (m_shutting) return;
    m_shutting = true;
    m_closeWhenDone = false;
    m_pending.clear();
    // The script's variables go first, while the engine still runs the
    // Class_Terminate of the objects they held.
    if (m_runtime) m_runtime->Reset();
    std::unique_ptr<Runtime> runtime = std::move(m_runtime);
    runtime.reset();
    m_shutting = false;
    if (m_state != SCRIPTSTATE_CLOSED && m_state != SCRIPTSTATE_UNINITIALIZED) ChangeState(SCRIPTSTATE_CLOSED);
    m_state = SCRIPTSTATE_CLOSED;
    m_site = nullptr;
  }

  SCRIPTSTATE m_state = SCRIPTSTATE_UNINITIALIZED;
  ComPtr<IActiveScriptSite> m_site;
  std::unique_ptr<Runtime> m_runtime;
  std::vector<std::shared_ptr<Program>> m_pending;
  int m_runs = 0;
  bool m_closeWhenDone = false;
  bool m_shutting = false;
};

CScriptDispatch::CScriptDispatch(CVBScript* engine) : m_engine(engine) {}

HRESULT CScriptDispatch::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (!names || !ids) return E_POINTER;
  Runtime* runtime = m_engine->GetRuntime();
  HRESULT hr = S_OK;
  for (UINT i = 0; i < count; ++i) {
    std::optional<DISPID> id = runtime && names[i] && i == 0 ? runtime->IdOfName(names[i]) : std::nullopt;
    ids[i] = id.value_or(DISPID_UNKNOWN);
    if (!id) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

HRESULT CScriptDispatch::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                EXCEPINFO* info, UINT*) {
  if (info) *info = EXCEPINFO{};
  if (result) VariantInit(result);
  const UINT count = params ? params->cArgs : 0;
  const UINT named = params ? params->cNamedArgs : 0;
  if (named > 1 || (named == 1 && !(flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF))))
    return DISP_E_NONAMEDARGS;
  std::vector<folio::core::Variant> args;
  args.reserve(count);
  for (UINT i = count; i-- > 0;) {  // reversed: the first argument is last
    folio::core::Variant value;
    const VARIANT& given = params->rgvarg[i];
    // A variable passed by reference stays one: a ByRef parameter writes through it.
    if (given.vt == (VT_BYREF | VT_VARIANT) && given.pvarVal && !(given.pvarVal->vt & VT_BYREF)) {
      value.vt = VT_BYREF | VT_VARIANT;
      value.pvarVal = given.pvarVal;
    } else if (FAILED(VariantCopyInd(&value, &given))) {
      return E_OUTOFMEMORY;
    }
    args.push_back(std::move(value));
  }
  HRESULT answer = S_OK;
  const HRESULT hr = m_engine->Guarded([&] {
    answer = m_engine->GetRuntime()->InvokeGlobal(id, flags, args, result);
    return S_OK;
  });
  return FAILED(hr) ? hr : answer;
}

HRESULT CScriptDispatch::GetMemberProperties(DISPID id, DWORD fetch, DWORD* properties) {
  if (!properties) return E_POINTER;
  *properties = 0;
  Runtime* runtime = m_engine->GetRuntime();
  if (!runtime || !runtime->NameOfId(id)) return DISP_E_MEMBERNOTFOUND;
  *properties = (runtime->IsProcedure(id) ? fdexPropCanCall | fdexPropCannotPut
                                          : fdexPropCanGet | fdexPropCanPut | fdexPropCannotCall) &
                fetch;
  return S_OK;
}

HRESULT CScriptDispatch::GetMemberName(DISPID id, BSTR* name) {
  if (!name) return E_POINTER;
  *name = nullptr;
  Runtime* runtime = m_engine->GetRuntime();
  std::optional<std::u16string> text = runtime ? runtime->NameOfId(id) : std::nullopt;
  if (!text) return DISP_E_MEMBERNOTFOUND;
  return folio::core::Answer(name, *text);
}

HRESULT CScriptDispatch::GetNextDispID(DWORD, DISPID id, DISPID* next) {
  if (!next) return E_POINTER;
  *next = DISPID_UNKNOWN;
  Runtime* runtime = m_engine->GetRuntime();
  if (!runtime) return S_FALSE;
  for (DISPID known : runtime->GlobalIds())
    if (id == DISPID_STARTENUM || known > id) {
      *next = known;
      return S_OK;
    }
  return S_FALSE;
}

HRESULT GetFactory(REFIID riid, void** ppv) {
  auto factory = folio::com::Make<folio::com::ClassFactory<CVBScript>>();
  if (!factory) return E_OUTOFMEMORY;
  return factory->QueryInterface(riid, ppv);
}

}  // namespace

HRESULT RegisterVBScript() {
  folio::com::RegisterRuntimeClass(CLSID_VBScript, &GetFactory);
  const HRESULT dictionary = vbs::RegisterDictionary();
  const std::u16string clsid = folio::core::GuidToWString(CLSID_VBScript);
  LSTATUS status = ERROR_SUCCESS;
  // Written only when they differ, so that hosts starting together do not
  // rewrite the registry each time.
  for (const auto& [key, name, value] : {std::tuple<std::u16string, const char16_t*, std::u16string>{
                                             u"CLSID\\" + clsid, u"", u"VB Script Language"},
                                         {u"CLSID\\" + clsid, u"ProgID", u"VBScript"},
                                         {u"VBScript", u"", u"VB Script Language"},
                                         {u"VBScript\\CLSID", u"", clsid}}) {
    if (LSTATUS s = folio::com::RegEnsureString(HKEY_CLASSES_ROOT, key, name, value); s != ERROR_SUCCESS) status = s;
  }
  if (status != ERROR_SUCCESS) return HRESULT_FROM_WIN32(status);
  return dictionary;
}

std::chrono::milliseconds SetVBScriptTimeLimit(std::chrono::milliseconds limit) {
  return std::chrono::milliseconds(g_timeLimitMs.exchange(limit.count()));
}

}  // namespace folio::script
