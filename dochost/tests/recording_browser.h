// Test doubles of the browser that frames and the session window create:
// a WebBrowser that records where it is sent, with a document whose script
// object knows one function (Save, DISPID 5; Zero at DISPID 0 is none) and
// records its calls. RegisterRecordingBrowser makes it the WebBrowser class
// of the process.
#pragma once

#include <string>
#include <vector>

#include "com/activation.h"
#include "com/class_factory.h"
#include "com/object.h"
#include "core/variant.h"
#include "html/exdisp.h"
#include "html/mshtml.h"
#include "com/ole.h"

namespace folio::dochost::testing {

using folio::com::ComPtr;

// A dispatch object without type information or members of its own.
template <class I>
class Dispatching : public folio::com::Object<I> {
 public:
  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }
};

// The page's script object.
class RecordingScript final : public Dispatching<IDispatch> {
 public:
  std::vector<std::vector<std::u16string>> calls;
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* id) override {
    const std::u16string name(names[0]);
    if (name == u"Save") *id = 5;
    else if (name == u"Zero") *id = 0;
    else return DISP_E_UNKNOWNNAME;
    return S_OK;
  }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                 UINT*) override {
    if (id != 5 || !(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
    std::vector<std::u16string> args;
    for (UINT i = params->cArgs; i-- > 0;) {
      const VARIANT& v = params->rgvarg[i];
      args.push_back(v.vt == VT_BSTR && v.bstrVal ? v.bstrVal : u"<not a text>");
    }
    calls.push_back(args);
    if (result) {
      result->vt = VT_I4;
      result->lVal = static_cast<LONG>(args.size());
    }
    return S_OK;
  }
};

class RecordingDocument final : public Dispatching<IHTMLDocument> {
 public:
  ComPtr<RecordingScript> script = folio::com::Make<RecordingScript>();
  HRESULT get_Script(IDispatch** p) override {
    *p = script.get();
    (*p)->AddRef();
    return S_OK;
  }
};


// The browser's in-place active object: records the keys it is offered
// and takes them when `take` is set.
class RecordingAccelerators final : public folio::com::Object<IOleInPlaceActiveObject> {
 public:
  std::vector<WPARAM> offered;
  bool take = false;
  HRESULT GetWindow(HWND* window) override {
    *window = nullptr;
    return E_FAIL;
  }
  HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT TranslateAccelerator(LPMSG msg) override {
    offered.push_back(msg ? msg->wParam : 0);
    return take ? S_OK : S_FALSE;
  }
  HRESULT OnFrameWindowActivate(BOOL) override { return S_OK; }
  HRESULT OnDocWindowActivate(BOOL) override { return S_OK; }
  HRESULT ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
  HRESULT EnableModeless(BOOL) override { return S_OK; }
};

class RecordingBrowser final : public Dispatching<IWebBrowser2> {
 public:
  // The browser made last, while it lives.
  static RecordingBrowser*& Last() {
    static RecordingBrowser* last = nullptr;
    return last;
  }
  RecordingBrowser() { Last() = this; }
  ~RecordingBrowser() override {
    if (Last() == this) Last() = nullptr;
  }
  std::vector<std::u16string> navigated;
  VARIANT_BOOL visible = VARIANT_FALSE;
  ComPtr<RecordingDocument> document = folio::com::Make<RecordingDocument>();
  ComPtr<RecordingAccelerators> accelerators = folio::com::Make<RecordingAccelerators>();
  bool bars[4] = {};  // AddressBar, MenuBar, StatusBar, ToolBar

  HRESULT Navigate(BSTR url, VARIANT*, VARIANT*, VARIANT*, VARIANT*) override {
    navigated.push_back(url ? url : u"");
    return S_OK;
  }
  HRESULT Navigate2(VARIANT* url, VARIANT*, VARIANT*, VARIANT*, VARIANT*) override {
    navigated.push_back(url && url->vt == VT_BSTR && url->bstrVal ? url->bstrVal : u"<not a text>");
    return S_OK;
  }
  HRESULT Stop() override { return S_OK; }
  HRESULT get_Document(IDispatch** p) override {
    *p = document.get();
    (*p)->AddRef();
    return S_OK;
  }
  HRESULT get_LocationURL(BSTR* p) override {
    *p = nullptr;
    return S_OK;
  }
  HRESULT get_Busy(VARIANT_BOOL* p) override {
    *p = VARIANT_FALSE;
    return S_OK;
  }
  HRESULT get_ReadyState(READYSTATE* p) override {
    *p = READYSTATE_COMPLETE;
    return S_OK;
  }
  HRESULT get_Visible(VARIANT_BOOL* p) override {
    *p = visible;
    return S_OK;
  }
  HRESULT put_Visible(VARIANT_BOOL v) override {
    visible = v;
    return S_OK;
  }
  HRESULT get_AddressBar(VARIANT_BOOL* p) override { return Bar(0, p); }
  HRESULT put_AddressBar(VARIANT_BOOL v) override { return Bar(0, v); }
  HRESULT get_MenuBar(VARIANT_BOOL* p) override { return Bar(1, p); }
  HRESULT put_MenuBar(VARIANT_BOOL v) override { return Bar(1, v); }
  HRESULT get_StatusBar(VARIANT_BOOL* p) override { return Bar(2, p); }
  HRESULT put_StatusBar(VARIANT_BOOL v) override { return Bar(2, v); }
  HRESULT get_ToolBar(int* p) override {
    *p = bars[3] ? 1 : 0;
    return S_OK;
  }
  HRESULT put_ToolBar(int v) override {
    bars[3] = v != 0;
    return S_OK;
  }

 protected:
  HRESULT QueryExtraInterface(REFIID riid, void** ppv) override {
    if (riid != IOleInPlaceActiveObject::iid) return E_NOINTERFACE;
    return accelerators->QueryInterface(riid, ppv);
  }

 private:
  HRESULT Bar(int which, VARIANT_BOOL* p) {
    *p = bars[which] ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT Bar(int which, VARIANT_BOOL v) {
    bars[which] = v != VARIANT_FALSE;
    return S_OK;
  }
};

inline HRESULT GetRecordingBrowserFactory(REFIID riid, void** ppv) {
  return folio::com::Make<folio::com::ClassFactory<RecordingBrowser>>()->QueryInterface(riid, ppv);
}

inline void RegisterRecordingBrowser() { folio::com::RegisterRuntimeClass(CLSID_WebBrowser, &GetRecordingBrowserFactory); }
inline RecordingBrowser* LastRecordingBrowser() { return RecordingBrowser::Last(); }

}  // namespace folio::dochost::testing
