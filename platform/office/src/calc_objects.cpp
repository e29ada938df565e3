// Calc: the spreadsheet program behind a service manager. The manager makes
// the desktop; the desktop loads a book from a file: URL into a new
// instance of the program, shown, as the user would open it.
#include <optional>
#include <string>

#include "com/com.h"
#include "com/dispatch.h"
#include "core/wtext.h"
#include "excel_objects.h"
#include "net/file_url.h"

namespace folio::office {

namespace {

using com::ComPtr;

// A dispatch object of one method, called by name (ASCII case ignored).
class OneMethod : public com::Object<IDispatch> {
 public:
  explicit OneMethod(const char16_t* name) : m_name(name) {}
  HRESULT GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    if (!names || !ids || count != 1) return E_INVALIDARG;
    if (!names[0] || !core::WcsIEqualAscii(names[0], m_name)) {
      ids[0] = DISPID_UNKNOWN;
      return DISP_E_UNKNOWNNAME;
    }
    ids[0] = 1;
    return S_OK;
  }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                 UINT*) override {
    if (id != 1) return DISP_E_MEMBERNOTFOUND;
    if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
    if (!params) return E_INVALIDARG;
    if (result) VariantInit(result);
    return Call(*params, result);
  }

 protected:
  // The arguments in their natural order (they arrive last first).
  static const VARIANT* Argument(const DISPPARAMS& params, UINT index) {
    return index < params.cArgs ? &params.rgvarg[params.cArgs - 1 - index] : nullptr;
  }
  static bool Text(const VARIANT* v, std::u16string* text) {
    if (!v) return false;
    const VARIANT* value = v->vt == (VT_BYREF | VT_VARIANT) ? v->pvarVal : v;
    if (value->vt != VT_BSTR) return false;
    *text = value->bstrVal ? std::u16string(value->bstrVal) : std::u16string();
    return true;
  }
  virtual HRESULT Call(const DISPPARAMS& params, VARIANT* result) = 0;

 private:
  const char16_t* m_name;
};

class Desktop final : public OneMethod {
 public:
  Desktop() : OneMethod(u"loadComponentFromURL") {}

 private:
  // (URL, target frame, search flags, properties): the book of the file
  // the URL names, opened and shown in a new instance.
  HRESULT Call(const DISPPARAMS& params, VARIANT* result) override {
    if (params.cArgs != 4) return DISP_E_BADPARAMCOUNT;
    std::u16string url, frame;
    if (!Text(Argument(params, 0), &url) || !Text(Argument(params, 1), &frame)) return DISP_E_TYPEMISMATCH;
    const std::optional<std::u16string> path = net::FileUrlToPath(url);
    if (!path) return E_INVALIDARG;
    ComPtr<IDispatch> application;
    HRESULT hr = CreateOtherSpreadsheetApplication(SpreadsheetProgram::kCalc, IDispatch::iid, application.put_void());
    if (FAILED(hr)) return hr;
    com::DispArgs none;
    core::Variant books;
    hr = com::InvokeByName(application.get(), u"Workbooks", DISPATCH_PROPERTYGET, none, &books);
    if (FAILED(hr) || books.vt != VT_DISPATCH || !books.pdispVal) return FAILED(hr) ? hr : E_FAIL;
    com::DispArgs file({core::Variant(*path)});
    core::Variant book;
    hr = com::InvokeByName(books.pdispVal, u"Open", DISPATCH_METHOD, file, &book);
    if (FAILED(hr)) {
      com::DispArgs quit;
      core::Variant ended;
      com::InvokeByName(application.get(), u"Quit", DISPATCH_METHOD, quit, &ended);
      return hr;
    }
    com::DispArgs shown({core::Variant(true)});
    shown.AsPut();
    core::Variant nothing;
    com::InvokeByName(application.get(), u"Visible", DISPATCH_PROPERTYPUT, shown, &nothing);
    if (result) VariantCopy(result, &book);
    return S_OK;
  }
};

class ServiceManager final : public OneMethod {
 public:
  ServiceManager() : OneMethod(u"createInstance") {}

 private:
  HRESULT Call(const DISPPARAMS& params, VARIANT* result) override {
    if (params.cArgs < 1) return DISP_E_BADPARAMCOUNT;
    std::u16string service;
    if (!Text(Argument(params, 0), &service)) return DISP_E_TYPEMISMATCH;
    if (service != u"com.sun.star.frame.Desktop") return E_NOINTERFACE;
    ComPtr<Desktop> desktop = com::Make<Desktop>();
    if (!desktop) return E_OUTOFMEMORY;
    if (result) {
      result->vt = VT_DISPATCH;
      result->pdispVal = desktop.Detach();
    }
    return S_OK;
  }
};

}  // namespace

HRESULT CreateCalcServiceManager(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  ComPtr<ServiceManager> manager = com::Make<ServiceManager>();
  if (!manager) return E_OUTOFMEMORY;
  return manager->QueryInterface(riid, ppv);
}

}  // namespace folio::office
