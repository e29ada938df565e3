// A host control's window with its environment manager and first frame
// provider, over recording browsers, for tests of frames; and the script
// functions and lookups those tests share.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "com/activation.h"
#include "com/class_factory.h"
#include "core/bstr.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "dochost/filter/folio_filter.h"
#include "dochost/frames/env_manager.h"
#include "dochost/frames/frame_provider.h"
#include "recording_browser.h"
#include "test_support.h"
#include "win/responder.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::dochost::testing {

using folio::core::Bstr;
using folio::core::Variant;


inline HRESULT GetProviderFactory(REFIID riid, void** ppv) {
  return folio::com::Make<folio::com::ClassFactory<CFrameProvider>>()->QueryInterface(riid, ppv);
}

inline Variant Missing() {
  Variant v;
  v.vt = VT_ERROR;
  v.scode = DISP_E_PARAMNOTFOUND;
  return v;
}

inline Variant Text(const char16_t* text) { return Variant(std::u16string_view(text)); }

inline std::u16string Marker() { return ThreadMarker(GetCurrentThreadId()); }

// The thread of a test of frames: an apartment, message boxes answered by
// default, recording browsers and this library's frame providers.
inline std::shared_ptr<folio::win::ScriptedResponder> EnterFramesThread() {
  EXPECT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  auto responder = std::make_shared<folio::win::ScriptedResponder>([](const std::string&) {});
  folio::win::SetResponder(responder);
  RegisterRecordingBrowser();
  folio::com::RegisterRuntimeClass(CLSID_FrameProvider, &GetProviderFactory);
  return responder;
}

struct FrameProviderTest : ::testing::Test {
  void SetUp() override {
    responder = EnterFramesThread();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"FrameProviderHost";
    RegisterClassExW(&wc);
    top = CreateWindowExW(0, u"FrameProviderHost", u"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                          nullptr, nullptr);
    host = CreateWindowExW(0, u"FrameProviderHost", u"", WS_CHILD | WS_VISIBLE, 0, 0, 800, 600, top, nullptr,
                           nullptr, nullptr);
    // What the host control does for its own provider.
    provider = folio::com::Make<CFrameProvider>();
    ASSERT_EQ(manager.Initialize(host, static_cast<IFrameProvider*>(provider.get())), 0);
    provider->Initialize(reinterpret_cast<LONG_PTR>(&manager), reinterpret_cast<LONG_PTR>(host));
    ASSERT_EQ(provider->AttachProvider(), 0);
    hostBrowser = LastRecordingBrowser();
    manager.SetMainWindow(host);
    NavigationCounter() = 0;
  }
  void TearDown() override {
    provider->_ResouceFree();
    provider = nullptr;
    manager.Destroy();
    DestroyWindow(top);
    UnregisterClassW(u"FrameProviderHost", nullptr);
    folio::win::SetResponder(nullptr);
    CoUninitialize();
  }

  // What the host control does with WM_FRAME_CLOSE: the frame's
  // registration goes (and with it the window and the provider's hold).
  int DropClosedFrames() {
    int dropped = 0;
    MSG msg;
    while (PeekMessageW(&msg, host, WM_FRAME_CLOSE, WM_FRAME_CLOSE, PM_REMOVE)) {
      manager.UnregisterFrame(reinterpret_cast<HWND>(msg.lParam));
      ++dropped;
    }
    return dropped;
  }

  HRESULT Create(const char16_t* id, const char16_t* src, VARIANT type, VARIANT style = Missing(),
                 VARIANT show = Missing(), VARIANT x = Variant(LONG{10}), VARIANT y = Variant(LONG{20})) {
    Bstr frameId(id), source(src), title(u"t");
    return provider->CreateFrame(frameId.get(), source.get(), title.get(), x, y, Variant(LONG{300}),
                                 Variant(LONG{200}), type, style, show, VARIANT_FALSE);
  }

  folio::com::ComPtr<IFrameProvider> Child(LONG index) {
    provider->ChildWndCollection();
    folio::com::ComPtr<IDispatch> child;
    provider->get_item(index, child.put());
    return child.As<IFrameProvider>();
  }

  HWND WindowOf(IFrameProvider* child) {
    LONG_PTR window = 0;
    child->get_FHWND(&window);
    return reinterpret_cast<HWND>(window);
  }

  // BeforeNavigate2 as the browser sends it; answers Cancel.
  bool Navigate(IFrameProvider* target, IDispatch* browser, const char16_t* url) {
    VARIANT_BOOL cancel = VARIANT_FALSE;
    Variant pDisp(browser), address{std::u16string_view(url)}, flags(LONG{0}), frame{std::u16string_view(u"")},
        post, headers;
    VARIANT args[7];
    // Every argument by reference, the first one last.
    VARIANT* values[] = {&pDisp, &address, &flags, &frame, &post, &headers};
    for (int i = 0; i < 6; ++i) {
      args[6 - i].vt = VT_VARIANT | VT_BYREF;
      args[6 - i].pvarVal = values[i];
    }
    args[0].vt = VT_BOOL | VT_BYREF;
    args[0].pboolVal = &cancel;
    DISPPARAMS params{args, nullptr, 7, 0};
    EXPECT_EQ(target->Invoke(250, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), S_OK);
    return cancel != VARIANT_FALSE;
  }

  void DocumentComplete(IFrameProvider* target) {
    Variant pDisp, url;
    VARIANT args[2];
    args[1].vt = VT_VARIANT | VT_BYREF;
    args[1].pvarVal = &pDisp;
    args[0].vt = VT_VARIANT | VT_BYREF;
    args[0].pvarVal = &url;
    DISPPARAMS params{args, nullptr, 2, 0};
    target->Invoke(259, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
  }

  folio::com::testing::TempHome home;
  std::shared_ptr<folio::win::ScriptedResponder> responder;
  CEnvManager manager;
  folio::com::ComPtr<CFrameProvider> provider;
  RecordingBrowser* hostBrowser = nullptr;
  HWND top = nullptr, host = nullptr;
};


// A script function: records the texts it is called with.
class RecordingFunction final : public Dispatching<IDispatch> {
 public:
  std::vector<std::vector<std::u16string>> calls;
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    if (id != DISPID_VALUE) return DISP_E_MEMBERNOTFOUND;
    std::vector<std::u16string> args;
    for (UINT i = params->cArgs; i-- > 0;)
      args.push_back(params->rgvarg[i].vt == VT_BSTR ? params->rgvarg[i].bstrVal : u"?");
    calls.push_back(args);
    return S_OK;
  }
};

inline folio::com::ComPtr<IFrameProvider> Named(IFrameProvider* from, const char16_t* path) {
  Bstr id(path);
  folio::com::ComPtr<IDispatch> found;
  if (from->get_Provider(id.get(), found.put()) != S_OK) return nullptr;
  return found.As<IFrameProvider>();
}

inline std::u16string IdOf(IFrameProvider* frame) {
  if (!frame) return u"<none>";
  Bstr id;
  frame->get_FrameID(&id);
  return id.get() ? std::u16string(id.get()) : u"<host>";
}


}  // namespace folio::dochost::testing
