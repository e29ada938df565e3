#include "com/errorinfo.h"

#include <string>

#include "com/activation.h"
#include "core/bstr.h"
#include "core/property_answer.h"
#include "core/taskmem.h"

namespace folio::com {
namespace {

class ErrorObject final : public Object<IErrorInfo, ICreateErrorInfo> {
 public:
  HRESULT GetGUID(GUID* guid) override {
    if (!guid) return E_POINTER;
    *guid = m_guid;
    return S_OK;
  }
  HRESULT GetSource(BSTR* out) override { return core::Answer(out, m_source); }
  HRESULT GetDescription(BSTR* out) override { return core::Answer(out, m_description); }
  HRESULT GetHelpFile(BSTR* out) override { return core::Answer(out, m_helpFile); }
  HRESULT GetHelpContext(DWORD* out) override {
    if (!out) return E_POINTER;
    *out = m_helpContext;
    return S_OK;
  }
  HRESULT SetGUID(REFGUID guid) override {
    m_guid = guid;
    return S_OK;
  }
  HRESULT SetSource(LPOLESTR text) override { return Set(m_source, text); }
  HRESULT SetDescription(LPOLESTR text) override { return Set(m_description, text); }
  HRESULT SetHelpFile(LPOLESTR text) override { return Set(m_helpFile, text); }
  HRESULT SetHelpContext(DWORD context) override {
    m_helpContext = context;
    return S_OK;
  }

 private:
  static HRESULT Set(std::u16string& field, LPOLESTR text) {
    field = text ? text : u"";
    return S_OK;
  }

  GUID m_guid{};
  std::u16string m_source, m_description, m_helpFile;
  DWORD m_helpContext = 0;
};

thread_local ComPtr<IErrorInfo> t_errorInfo;

}  // namespace

HRESULT ReportError(REFCLSID clsid, REFIID iid, std::u16string_view description, HRESULT hr) {
  ComPtr<ICreateErrorInfo> create;
  if (FAILED(CreateErrorInfo(create.put()))) return hr;
  std::u16string source;
  LPOLESTR progId = nullptr;
  if (SUCCEEDED(ProgIDFromCLSID(clsid, &progId)) && progId) source = progId;
  else source = folio::core::GuidToWString(clsid);
  CoTaskMemFree(progId);
  std::u16string text(description);
  create->SetGUID(iid);
  create->SetSource(source.data());
  create->SetDescription(text.data());
  if (auto info = create.As<IErrorInfo>()) SetErrorInfo(0, info.get());
  return hr;
}

}  // namespace folio::com

HRESULT SetErrorInfo(ULONG, IErrorInfo* info) {
  folio::com::t_errorInfo = info;
  return S_OK;
}

HRESULT GetErrorInfo(ULONG, IErrorInfo** info) {
  if (!info) return E_INVALIDARG;
  *info = folio::com::t_errorInfo.Detach();
  return *info ? S_OK : S_FALSE;
}

HRESULT CreateErrorInfo(ICreateErrorInfo** out) {
  if (!out) return E_INVALIDARG;
  auto object = folio::com::Make<folio::com::ErrorObject>();
  if (!object) return E_OUTOFMEMORY;
  *out = static_cast<ICreateErrorInfo*>(object.Detach());
  return S_OK;
}
