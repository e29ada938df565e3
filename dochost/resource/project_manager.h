// CProjectManager: the small project environment of one screen document.
// It keeps the document's request parameters (from its URL's query, or set
// by scripts), runs manager files (VBScript texts downloaded by URL) with
// itself as the script's global object, and owns the resource handler
// through which those scripts import resource files for the document's
// ${name} placeholders.
//
//   ' a manager file
//   AddRParam "mode", "2"
//   ImportResource "res.txt", "true"
//
// A manager file is only ever taken from the document's own origin (http
// or https of the same scheme, host and port; a local file only for a local
// document): it is code, and the engine runs it with the document's rights.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "com/dispatch.h"
#include "com/errorinfo.h"
#include "com/object.h"
#include "com/registration.h"
#include "dochost/resource/resource_handler.h"
#include "dochost/resource/resource_interfaces.h"
#include "script/active_script.h"
#include "script/vbscript.h"

namespace folio::dochost {

inline constexpr CLSID CLSID_ProjectManager = folio::core::MakeGuid("F335D8C1-E322-4399-AEEF-941434E3354F");

// Results: HRESULTs, S_FALSE (1) for the failures scripts and callers test.
struct IProjectManager : IDispatch {
  FOLIO_IID("C45F52C4-5C3A-4FD9-885A-D86B5A1A376E");
  virtual HRESULT LoadManager(BSTR bstrURL) = 0;
  virtual HRESULT SetBaseURL(BSTR bstrURL) = 0;
  virtual HRESULT SetUrlSearchParameter(BSTR bstrURL) = 0;
  virtual HRESULT Attach(VARIANT varData) = 0;
  virtual HRESULT get_RParam(BSTR bstrName, BSTR* value) = 0;
  virtual HRESULT put_RParam(BSTR bstrName, BSTR value) = 0;
  virtual HRESULT AddRParam(BSTR bstrName, BSTR bstrValue) = 0;
  virtual HRESULT alert(BSTR bstrMsg) = 0;
  virtual HRESULT ImportResource(BSTR bstrURL, VARIANT_BOOL bIsAppend) = 0;
  virtual HRESULT GetResourceCount(LONG* lCount) = 0;
  virtual HRESULT ClearResource() = 0;
  virtual HRESULT SetDivsionParameter(BSTR bstrParameter) = 0;
  virtual HRESULT CollectResource() = 0;
  virtual HRESULT GetItemName(int nIndex, BSTR* value) = 0;
  virtual HRESULT GetItemValue(int nIndex, BSTR* value) = 0;
  virtual HRESULT LoadResource(BSTR bstrURL) = 0;
  virtual HRESULT SetParamLoad(LONG bParamLoad) = 0;

 protected:
  ~IProjectManager() = default;
};

const com::DispatchTable& ProjectManagerTable();

class CProjectManager final
    : public com::Object<com::DispatchImpl<IProjectManager, ProjectManagerTable>,
                         com::SupportErrorInfoImpl<IProjectManager>, IActiveScriptSite, IActiveScriptSiteWindow,
                         IVBScriptSite> {
 public:
  CProjectManager() = default;
  ~CProjectManager();

  static com::ClassRegistration Registration();

  // ---- IProjectManager ----
  HRESULT LoadManager(BSTR bstrURL) override;
  HRESULT SetBaseURL(BSTR bstrURL) override;
  HRESULT SetUrlSearchParameter(BSTR bstrURL) override;
  HRESULT Attach(VARIANT varData) override;
  HRESULT get_RParam(BSTR bstrName, BSTR* value) override;
  HRESULT put_RParam(BSTR bstrName, BSTR value) override;
  HRESULT AddRParam(BSTR bstrName, BSTR bstrValue) override;
  HRESULT alert(BSTR bstrMsg) override;
  HRESULT ImportResource(BSTR bstrURL, VARIANT_BOOL bIsAppend) override;
  HRESULT GetResourceCount(LONG* lCount) override;
  HRESULT ClearResource() override;
  HRESULT SetDivsionParameter(BSTR bstrParameter) override;
  HRESULT CollectResource() override;
  HRESULT GetItemName(int nIndex, BSTR* value) override;
  HRESULT GetItemValue(int nIndex, BSTR* value) override;
  HRESULT LoadResource(BSTR bstrURL) override;
  HRESULT SetParamLoad(LONG bParamLoad) override;

  // ---- IActiveScriptSite ----
  HRESULT GetLCID(LCID* lcid) override;
  HRESULT GetItemInfo(LPCOLESTR name, DWORD returnMask, IUnknown** item, ITypeInfo** typeInfo) override;
  HRESULT GetDocVersionString(BSTR* version) override;
  HRESULT OnScriptTerminate(const VARIANT* result, const EXCEPINFO* excepinfo) override;
  HRESULT OnStateChange(SCRIPTSTATE state) override;
  HRESULT OnScriptError(IActiveScriptError* error) override;
  HRESULT OnEnterScript() override;
  HRESULT OnLeaveScript() override;

  // ---- IActiveScriptSiteWindow ----
  HRESULT GetWindow(HWND* window) override;
  HRESULT EnableModeless(BOOL enable) override;

  // ---- IVBScriptSite ----
  // MsgBox shows the platform's message box, as alert does; InputBox has no
  // dialog here (E_NOTIMPL); CreateObject gives classes safe for scripting
  // only, since manager files are downloaded.
  HRESULT MessageBox(LPCOLESTR text, LPCOLESTR title, UINT style, int* answer) override;
  HRESULT InputBox(LPCOLESTR prompt, LPCOLESTR title, LPCOLESTR proposal, BSTR* text) override;
  HRESULT MayCreateObject(REFCLSID clsid, IUnknown* object) override;

  // Runs a VBScript text with this object as its global members: S_OK, or
  // S_FALSE when it did not parse or ended in an error.
  HRESULT RunScript(const std::u16string& text);

  const std::vector<std::pair<std::u16string, std::u16string>>& Parameters() const { return m_params; }
  bool ParamLoad() const { return m_paramLoad != 0; }

 private:
  // A manager or resource URL as the document names it, made absolute
  // against the base (which it then becomes); S_FALSE for one of another
  // origin than the document's.
  HRESULT Resolve(BSTR url, std::u16string* resolved);
  HRESULT EnsureHandler();
  std::pair<std::u16string, std::u16string>* Find(std::u16string_view name);

  std::u16string m_baseUrl;
  bool m_hasBase = false;
  std::u16string m_documentUrl;  // the base the document gave: the origin manager files must share
  std::vector<std::pair<std::u16string, std::u16string>> m_params;
  LONG m_paramLoad = 0;
  com::ComPtr<CResourceHandler> m_handler;
  int m_scriptErrors = 0;
};

}  // namespace folio::dochost
