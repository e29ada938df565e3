// The session window with a recording browser registered as the system's
// WebBrowser: the address it is sent to (combined, never redirected), the
// frame provider as its page's window.external, and the calls into the
// session page read from their texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/activation.h"
#include "com/class_factory.h"
#include "com/object.h"
#include "core/bstr.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "dochost/frames/session_provider.h"
#include "html/axhost.h"
#include "html/mshtml.h"
#include "test_support.h"
#include "win/position.h"
#include "win/window.h"

using namespace folio::dochost;
using folio::com::ComPtr;

namespace {

// The session page's script object: knows Save (and a function at DISPID
// 0, which is no function to call) and keeps what it was called with.
class RecordingScript final : public folio::com::Object<IDispatch> {
 public:
  std::vector<std::vector<std::u16string>> calls;
  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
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

class RecordingDocument final : public folio::com::Object<IHTMLDocument> {
 public:
  ComPtr<RecordingScript> script = folio::com::Make<RecordingScript>();
  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }
  HRESULT get_Script(IDispatch** p) override {
    *p = script.get();
    (*p)->AddRef();
    return S_OK;
  }
};

class RecordingBrowser;
RecordingBrowser* g_lastBrowser = nullptr;

class RecordingBrowser final : public folio::com::Object<IWebBrowser2> {
 public:
  RecordingBrowser() { g_lastBrowser = this; }
  ~RecordingBrowser() override {
    if (g_lastBrowser == this) g_lastBrowser = nullptr;
  }
  std::vector<std::u16string> navigated;
  VARIANT_BOOL visible = VARIANT_FALSE;
  ComPtr<RecordingDocument> document = folio::com::Make<RecordingDocument>();

  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }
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
  HRESULT get_StatusBar(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT put_StatusBar(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT get_ToolBar(int*) override { return E_NOTIMPL; }
  HRESULT put_ToolBar(int) override { return E_NOTIMPL; }
  HRESULT get_MenuBar(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT put_MenuBar(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT get_AddressBar(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT put_AddressBar(VARIANT_BOOL) override { return E_NOTIMPL; }
};

HRESULT GetBrowserFactory(REFIID riid, void** ppv) {
  return folio::com::Make<folio::com::ClassFactory<RecordingBrowser>>()->QueryInterface(riid, ppv);
}

// Stands for the frame provider that the session page reaches as external.
class ExternalObject final : public folio::com::Object<IDispatch> {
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

struct SessionProviderTest : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    folio::com::RegisterRuntimeClass(CLSID_WebBrowser, &GetBrowserFactory);
  }
  void TearDown() override { CoUninitialize(); }
  folio::com::testing::TempHome home;
  ComPtr<ExternalObject> external = folio::com::Make<ExternalObject>();
};

TEST_F(SessionProviderTest, TheSessionPageIsNeverRedirectedAndSeesTheProviderAsExternal) {
  const struct {
    const char16_t* base;
    const char16_t* url;
    const char16_t* navigated;
  } cases[] = {
      {u"http://srv/app/main.html", u"page.fol?a=1", u"http://srv/app/page.fol?a=1&_REDIRECT=FALSE"},
      {u"http://srv/app/main.html", u"page.fol", u"http://srv/app/page.fol?_REDIRECT=FALSE"},
      {u"http://srv/app/main.html", u"/s/page.fol#end", u"http://srv/s/page.fol?_REDIRECT=FALSE#end"},
      {u"", u"http://other/page.fol?x", u"http://other/page.fol?x&_REDIRECT=FALSE"},
  };
  for (const auto& c : cases) {
    CSessionProvider session;
    ASSERT_EQ(session.Create(nullptr, external.get(), c.base, c.url, false), S_OK);
    ASSERT_NE(g_lastBrowser, nullptr);
    EXPECT_EQ(g_lastBrowser->navigated, std::vector<std::u16string>{c.navigated});
    EXPECT_EQ(g_lastBrowser->visible, VARIANT_TRUE);
    // Hidden unless asked; a second creation is refused.
    EXPECT_FALSE(IsWindowVisible(session.Window()));
    EXPECT_EQ(session.Create(nullptr, external.get(), c.base, c.url, false), S_FALSE);
    EXPECT_EQ(g_lastBrowser->navigated.size(), 1u);
  }

  CSessionProvider shown;
  ASSERT_EQ(shown.Create(nullptr, external.get(), u"", u"http://h/s.fol", true), S_OK);
  EXPECT_TRUE(IsWindowVisible(shown.Window()));
  const LONG_PTR style = GetWindowLongPtrW(shown.Window(), GWL_STYLE);
  EXPECT_EQ(style & (WS_POPUP | WS_CAPTION), WS_POPUP | WS_CAPTION);
  EXPECT_TRUE(GetWindowLongPtrW(shown.Window(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  ComPtr<IUnknown> host;
  ASSERT_EQ(AtlAxGetHost(shown.Window(), host.put()), S_OK);
  ComPtr<IDocHostUIHandler> handler = host.As<IDocHostUIHandler>();
  ASSERT_TRUE(handler);
  ComPtr<IDispatch> seen;
  ASSERT_EQ(handler->GetExternal(seen.put()), S_OK);
  EXPECT_EQ(seen.get(), static_cast<IDispatch*>(external.get()));

  HWND window = shown.Window();
  shown.Close();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(shown.CallScript(u"Save(1)", nullptr), E_FAIL);
}

TEST_F(SessionProviderTest, CallsAreReadFromTheirText) {
  CSessionProvider session;
  ASSERT_EQ(session.Create(nullptr, external.get(), u"", u"http://h/s.fol", false), S_OK);
  RecordingScript* script = g_lastBrowser->document->script.get();

  std::u16string many = u"Save(";
  std::vector<std::u16string> twenty;
  for (int i = 1; i <= 21; ++i) {
    many += (i > 1 ? u"," : u"") + folio::core::FormatInt(i);
    if (i <= 20) twenty.push_back(folio::core::FormatInt(i));
  }
  many += u")";
  const std::u16string long600(600, u'x');
  using Args = std::vector<std::u16string>;
  const struct {
    std::u16string text;
    HRESULT result;
    bool called;
    Args args;
  } cases[] = {
      {u"Save( 'a, b' , 2 )", S_OK, true, {u"'a, b'", u"2"}},
      {u"Save('say \"hi\", he said', x)", S_OK, true, {u"'say \"hi\", he said'", u"x"}},
      {u"Save(\"it's\")", S_OK, true, {u"\"it's\""}},
      {u"Save('a\\'b', 1)", S_OK, true, {u"'a\\'b'", u"1"}},
      {u"Save(1, 2", S_OK, true, {u"1"}},
      {u"Save(,, 3,)", S_OK, true, {u"3"}},
      {u"Save()", S_OK, true, {}},
      {many, S_OK, true, twenty},
      {u"Save(" + long600 + u")", S_OK, true, {long600}},
      {u"(x)", S_OK, false, {}},
      {u"Save", DISP_E_UNKNOWNNAME, false, {}},
      {u"Nothing(1)", DISP_E_UNKNOWNNAME, false, {}},
      {u"Zero(1)", DISP_E_MEMBERNOTFOUND, false, {}},
  };
  for (const auto& c : cases) {
    const std::string label = folio::core::Utf16ToUtf8(c.text.substr(0, 40));
    script->calls.clear();
    folio::core::Variant result;
    EXPECT_EQ(session.CallScript(c.text, &result), c.result) << label;
    if (!c.called) {
      EXPECT_TRUE(script->calls.empty()) << label;
      continue;
    }
    ASSERT_EQ(script->calls.size(), 1u) << label;
    EXPECT_EQ(script->calls[0], c.args) << label;
    EXPECT_EQ(result.vt, VT_I4) << label;
  }
}

}  // namespace
