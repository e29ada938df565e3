// A control hosted in a window of one's own: activated in place over the
// window's client area, following its size, given the external object and
// the ambient properties through its site, and let go with the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/dispatch.h"
#include "html/axhost.h"
#include "win/win.h"
#include "win/windowed_control.h"

namespace {

using folio::com::ComPtr;

const folio::com::ControlClass& PaneClass() {
  static const folio::com::ControlClass cls{
      .coclass = {folio::core::MakeGuid("0B3F2C71-6E1D-4A8B-9F20-7C4D5E6F8A91"), u"Pane", {}, true}};
  return cls;
}

class Pane final : public folio::com::Object<folio::win::WindowedControl<PaneClass>> {
 public:
  explicit Pane(std::vector<std::string>* log) : m_log(log) {}
  HWND Window() const { return ControlWindow(); }
  IOleClientSite* Site() const { return ClientSite(); }

  HRESULT Close(DWORD option) override {
    m_log->push_back("close");
    return folio::win::WindowedControl<PaneClass>::Close(option);
  }

 protected:
  HRESULT OnDraw(HDC, const RECT&) override { return S_OK; }

 private:
  std::vector<std::string>* m_log;
};

class External final : public folio::com::Object<IDispatch> {
 public:
  HRESULT GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }
};

RECT Rect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

class AxHostTest : public ::testing::Test {
 protected:
  AxHostTest() { EXPECT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
  ~AxHostTest() override {
    folio::com::PumpMessages();
    CoUninitialize();
  }
};

TEST_F(AxHostTest, TheControlFillsTheWindowFollowsItsSizeAndGoesWithIt) {
  std::vector<std::string> log;
  HWND window = CreateWindowExW(0, u"Static", u"", WS_POPUP, 10, 20, 200, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(window);
  auto pane = folio::com::Make<Pane>(&log);
  ComPtr<IUnknown> container;
  ASSERT_EQ(AtlAxAttachControl(static_cast<IOleObject*>(pane.get()), window, container.put()), S_OK);
  ASSERT_TRUE(pane->Window());
  EXPECT_EQ(GetParent(pane->Window()), window);
  RECT r = Rect(pane->Window());
  EXPECT_EQ(r.right - r.left, 200);
  EXPECT_EQ(r.bottom - r.top, 100);

  // The host is the window's, and the control's site.
  ComPtr<IUnknown> host;
  ASSERT_EQ(AtlAxGetHost(window, host.put()), S_OK);
  EXPECT_TRUE(folio::com::IsSameObject(host.get(), container.get()));
  EXPECT_TRUE(folio::com::IsSameObject(host.get(), pane->Site()));
  ComPtr<IUnknown> control;
  ASSERT_EQ(AtlAxGetControl(window, control.put()), S_OK);
  EXPECT_TRUE(folio::com::IsSameObject(control.get(), static_cast<IOleObject*>(pane.get())));

  MoveWindow(window, 10, 20, 320, 240, TRUE);
  r = Rect(pane->Window());
  EXPECT_EQ(r.right - r.left, 320);
  EXPECT_EQ(r.bottom - r.top, 240);

  DestroyWindow(window);
  EXPECT_EQ(log, (std::vector<std::string>{"close"}));
  EXPECT_EQ(pane->Site(), nullptr);
  EXPECT_EQ(AtlAxGetHost(window, host.put()), E_FAIL);
}

TEST_F(AxHostTest, TheHostGivesTheExternalObjectAndKeepsItsAmbientProperties) {
  std::vector<std::string> log;
  HWND window = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  auto pane = folio::com::Make<Pane>(&log);
  ComPtr<IUnknown> container;
  ASSERT_EQ(AtlAxAttachControl(static_cast<IOleObject*>(pane.get()), window, container.put()), S_OK);
  ComPtr<IDocHostUIHandler> handler;
  ASSERT_EQ(pane->Site()->QueryInterface(IDocHostUIHandler::iid, handler.put_void()), S_OK);
  ComPtr<IDispatch> external;
  EXPECT_EQ(handler->GetExternal(external.put()), S_FALSE);
  EXPECT_FALSE(external);

  auto made = folio::com::Make<External>();
  ComPtr<IAxWinHostWindow> host = container.As<IAxWinHostWindow>();
  ASSERT_TRUE(host);
  ASSERT_EQ(host->SetExternalDispatch(made.get()), S_OK);
  ASSERT_EQ(handler->GetExternal(external.put()), S_OK);
  EXPECT_TRUE(folio::com::IsSameObject(external.get(), made.get()));

  // The context menu is the browser's own until the host forbids it; the
  // property is reached by name too, as a script or a component sets it.
  EXPECT_EQ(handler->ShowContextMenu(0, nullptr, nullptr, nullptr), S_FALSE);
  ComPtr<IAxWinAmbientDispatch> ambient = container.As<IAxWinAmbientDispatch>();
  ASSERT_TRUE(ambient);
  folio::com::DispArgs value{folio::core::Variant(false)};
  value.AsPut();
  ASSERT_EQ(folio::com::InvokeByName(ambient.get(), u"AllowContextMenu", DISPATCH_PROPERTYPUT, value, nullptr), S_OK);
  VARIANT_BOOL allowed = VARIANT_TRUE;
  ASSERT_EQ(ambient->get_AllowContextMenu(&allowed), S_OK);
  EXPECT_EQ(allowed, VARIANT_FALSE);
  EXPECT_EQ(handler->ShowContextMenu(0, nullptr, nullptr, nullptr), S_OK);
  DestroyWindow(window);
}

}  // namespace
