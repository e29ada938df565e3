// A control with a window of its own, activated in place by a container
// site: the window at the place rectangle as a child of the site's window,
// moved by SetObjectRects and destroyed on deactivation; the dispatch order
// of its messages; focus told to the site; drawing on a container's DC.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../com/tests/test_support.h"
#include "gdi/gdi.h"
#include "win/win.h"
#include "win/windowed_control.h"

namespace {

using folio::com::ComPtr;
using Log = std::vector<std::string>;

const folio::com::ControlClass& PaneClass() {
  static const folio::com::ControlClass cls{
      .coclass = {folio::core::MakeGuid("6A0C51E2-4B3A-4F57-9C55-2B0A7D3E4F11"), u"Pane", {}, true}};
  return cls;
}

// Fills what it draws with one colour; logs its table's messages.
class Pane final : public folio::com::Object<folio::win::WindowedControl<PaneClass>> {
 public:
  explicit Pane(Log* log) : m_log(log) {}
  HWND Window() const { return ControlWindow(); }
  bool IsUIActive() const { return UIActive(); }
  void DestroyNow() { DestroyControlWindow(); }
  COLORREF color = RGB(0, 128, 0);

 protected:
  HRESULT OnDraw(HDC dc, const RECT& bounds) override {
    m_log->push_back("draw " + std::to_string(bounds.right - bounds.left) + "x" +
                     std::to_string(bounds.bottom - bounds.top));
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &bounds, brush);
    DeleteObject(brush);
    return S_OK;
  }
  bool ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM, LRESULT& result) override {
    switch (message) {
      case WM_CREATE: m_log->push_back("create"); return false;
      case WM_DESTROY: m_log->push_back("destroy"); return false;
      case WM_SETFOCUS: m_log->push_back("setfocus"); return true;
      case WM_KILLFOCUS: m_log->push_back("killfocus"); return true;
      case WM_COMMAND: m_log->push_back("command"); return true;
      case WM_USER + 7: result = 42; return true;
      default: return false;
    }
  }

 private:
  Log* m_log;
};

// The container's place for the control, logging what it is told.
class Site final : public folio::com::Object<IOleClientSite, IOleInPlaceSite, IOleControlSite> {
 public:
  Site(HWND window, RECT place, Log* log) : m_window(window), m_place(place), m_log(log) {}

  HRESULT SaveObject() override { return S_OK; }
  HRESULT GetMoniker(DWORD, DWORD, IMoniker** m) override {
    *m = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetContainer(IOleContainer** c) override {
    *c = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT ShowObject() override { return S_OK; }
  HRESULT OnShowWindow(BOOL) override { return S_OK; }
  HRESULT RequestNewObjectLayout() override { return E_NOTIMPL; }

  HRESULT GetWindow(HWND* w) override {
    *w = m_window;
    return S_OK;
  }
  HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT CanInPlaceActivate() override { return S_OK; }
  HRESULT OnInPlaceActivate() override { return Note("site.OnInPlaceActivate"); }
  HRESULT OnUIActivate() override { return Note("site.OnUIActivate"); }
  HRESULT GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc, LPRECT pos, LPRECT clip,
                           LPOLEINPLACEFRAMEINFO) override {
    *frame = nullptr;
    *doc = nullptr;
    *pos = *clip = m_place;
    return S_OK;
  }
  HRESULT Scroll(SIZE) override { return E_NOTIMPL; }
  HRESULT OnUIDeactivate(BOOL) override { return Note("site.OnUIDeactivate"); }
  HRESULT OnInPlaceDeactivate() override { return Note("site.OnInPlaceDeactivate"); }
  HRESULT DiscardUndoState() override { return S_OK; }
  HRESULT DeactivateAndUndo() override { return S_OK; }
  HRESULT OnPosRectChange(LPCRECT) override { return S_OK; }

  HRESULT OnControlInfoChanged() override { return S_OK; }
  HRESULT LockInPlaceActive(BOOL) override { return S_OK; }
  HRESULT GetExtendedControl(IDispatch** d) override {
    *d = nullptr;
    return E_NOTIMPL;
  }
  HRESULT TransformCoords(POINTL*, POINTF*, DWORD) override { return E_NOTIMPL; }
  HRESULT TranslateAccelerator(MSG*, DWORD) override { return S_FALSE; }
  HRESULT OnFocus(BOOL got) override { return Note(got ? "site.OnFocus(1)" : "site.OnFocus(0)"); }
  HRESULT ShowPropertyFrame() override { return E_NOTIMPL; }

 private:
  HRESULT Note(const char* what) {
    m_log->push_back(what);
    return S_OK;
  }
  HWND m_window;
  RECT m_place;
  Log* m_log;
};

LRESULT CALLBACK PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class WindowedControls : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = PageProc;
    wc.hInstance = folio::win::ThisModule();
    wc.lpszClassName = u"FolioPaneHost";
    ASSERT_TRUE(RegisterClassExW(&wc));
    page = CreateWindowExW(0, u"FolioPaneHost", u"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 150, nullptr, nullptr,
                           folio::win::ThisModule(), nullptr);
    other = CreateWindowExW(0, u"FolioPaneHost", u"", WS_CHILD | WS_VISIBLE, 180, 0, 10, 10, page, nullptr,
                            folio::win::ThisModule(), nullptr);
    pane = folio::com::Make<Pane>(&log);
    site = folio::com::Make<Site>(page, RECT{10, 20, 110, 70}, &log);
    ASSERT_EQ(pane->SetClientSite(static_cast<IOleClientSite*>(site.get())), S_OK);
  }
  void TearDown() override {
    if (pane) pane->Close(OLECLOSE_NOSAVE);
    pane = nullptr;
    DestroyWindow(page);
    UnregisterClassW(u"FolioPaneHost", folio::win::ThisModule());
  }
  HRESULT Activate(LONG verb) {
    return pane->DoVerb(verb, nullptr, static_cast<IOleClientSite*>(site.get()), 0, page, nullptr);
  }
  static void Settle() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }

  folio::com::testing::StaThread m_apartment;
  Log log;
  HWND page = nullptr;
  HWND other = nullptr;
  ComPtr<Pane> pane;
  ComPtr<Site> site;
};

TEST_F(WindowedControls, ActivationMakesTheWindowAtThePlaceAndDeactivationDestroysIt) {
  ASSERT_EQ(Activate(OLEIVERB_INPLACEACTIVATE), S_OK);
  HWND hwnd = pane->Window();
  ASSERT_TRUE(IsWindow(hwnd));
  EXPECT_EQ(GetParent(hwnd), page);
  HWND answered = nullptr;
  EXPECT_EQ(pane->GetWindow(&answered), S_OK);
  EXPECT_EQ(answered, hwnd);
  RECT r{};
  GetWindowRect(hwnd, &r);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right - r.left, 100);
  EXPECT_EQ(r.bottom - r.top, 50);
  EXPECT_EQ(log, (Log{"site.OnInPlaceActivate", "create"}));
  // A second activation keeps the window.
  EXPECT_EQ(Activate(OLEIVERB_SHOW), S_OK);
  EXPECT_EQ(pane->Window(), hwnd);

  RECT moved{30, 40, 90, 60};
  EXPECT_EQ(pane->SetObjectRects(&moved, &moved), S_OK);
  GetWindowRect(hwnd, &r);
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.right - r.left, 60);

  // Drawn at its place in the page's picture.
  Settle();
  std::shared_ptr<folio::gdi::DrawingSurface> surface = folio::gdi::WindowSurface(page);
  ASSERT_TRUE(surface);
  EXPECT_EQ(surface->Pixel(30, 40), RGB(0, 128, 0));
  EXPECT_EQ(surface->Pixel(89, 59), RGB(0, 128, 0));
  EXPECT_EQ(surface->Pixel(29, 40), RGB(255, 255, 255));

  log.clear();
  EXPECT_EQ(pane->InPlaceDeactivate(), S_OK);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(pane->Window(), nullptr);
  EXPECT_EQ(log, (Log{"destroy", "site.OnInPlaceDeactivate"}));
  EXPECT_EQ(pane->GetWindow(&answered), E_FAIL);
}

TEST_F(WindowedControls, MessagesGoToTheFrameworkThenReflectionThenTheControl) {
  ASSERT_EQ(Activate(OLEIVERB_INPLACEACTIVATE), S_OK);
  HWND hwnd = pane->Window();
  Settle();
  log.clear();
  // WM_PAINT draws the client area and never reaches the table.
  InvalidateRect(hwnd, nullptr, FALSE);
  UpdateWindow(hwnd);
  EXPECT_EQ(log, (Log{"draw 100x50"}));
  // A reflected WM_COMMAND goes to the default procedure, not the table.
  log.clear();
  SendMessageW(hwnd, folio::win::kReflectedBase + WM_COMMAND, 0, 0);
  EXPECT_TRUE(log.empty());
  SendMessageW(hwnd, WM_COMMAND, 0, 0);
  EXPECT_EQ(log, (Log{"command"}));
  EXPECT_EQ(SendMessageW(hwnd, WM_USER + 7, 0, 0), 42);

  // Focus: the control becomes UI-active once and the site hears of it
  // before the table does; focus leaving for another window tells the site.
  log.clear();
  SetFocus(hwnd);
  EXPECT_TRUE(pane->IsUIActive());
  SetFocus(other);
  SetFocus(hwnd);
  EXPECT_EQ(log, (Log{"site.OnUIActivate", "site.OnFocus(1)", "setfocus", "site.OnFocus(0)", "killfocus",
                      "site.OnFocus(1)", "setfocus"}));
  log.clear();
  EXPECT_EQ(pane->UIDeactivate(), S_OK);
  EXPECT_FALSE(pane->IsUIActive());
  EXPECT_EQ(log, (Log{"site.OnUIDeactivate"}));
}

TEST_F(WindowedControls, TheViewDrawsOnAContainersDcAndAnswersHits) {
  ComPtr<IViewObjectEx> view;
  ASSERT_EQ(pane->QueryInterface(IViewObjectEx::iid, view.put_void()), S_OK);
  ComPtr<IViewObject> plain;
  EXPECT_EQ(pane->QueryInterface(IViewObject::iid, plain.put_void()), S_OK);
  ComPtr<IOleWindow> window;
  EXPECT_EQ(pane->QueryInterface(IOleWindow::iid, window.put_void()), S_OK);

  HDC dc = folio::gdi::CreateRecordingDC(50, 40);
  RECTL bounds{5, 5, 45, 25};
  EXPECT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr, 0), S_OK);
  EXPECT_EQ(log, (Log{"draw 40x20"}));
  EXPECT_EQ(view->Draw(DVASPECT_ICON, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr, 0),
            DV_E_DVASPECT);
  DeleteDC(dc);

  DWORD status = 0, hit = 9;
  EXPECT_EQ(view->GetViewStatus(&status), S_OK);
  EXPECT_EQ(status, VIEWSTATUS_OPAQUE | VIEWSTATUS_SOLIDBKGND);
  RECT place{0, 0, 10, 10};
  EXPECT_EQ(view->QueryHitPoint(DVASPECT_CONTENT, &place, POINT{5, 5}, 0, &hit), S_OK);
  EXPECT_EQ(hit, HITRESULT_HIT);
  EXPECT_EQ(view->QueryHitPoint(DVASPECT_CONTENT, &place, POINT{10, 5}, 0, &hit), S_OK);
  EXPECT_EQ(hit, HITRESULT_OUTSIDE);
}

TEST_F(WindowedControls, AControlReleasedWithItsWindowLeavesNoWindowBehind) {
  ASSERT_EQ(Activate(OLEIVERB_INPLACEACTIVATE), S_OK);
  HWND hwnd = pane->Window();
  pane->SetClientSite(nullptr);
  pane = nullptr;
  EXPECT_FALSE(IsWindow(hwnd));
  // Messages for the handle are refused once it is gone.
  EXPECT_EQ(SendMessageW(hwnd, WM_USER + 7, 0, 0), 0);
}

}  // namespace
