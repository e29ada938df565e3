// The host control outside a page: its properties and the process-wide
// broker values, the client area it makes in the browser window of its
// thread (and never in another thread's), the environment its window
// builds, and the window hook that follows the browser's windows.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "com/registry.h"
#include "common/browser_window.h"
#include "dochost/frames/quillon.h"
#include "dochost/net/broker_address.h"
#include "frame_provider_fixture.h"
#include "win/hook.h"
#include "win/position.h"

namespace folio::dochost::testing {
namespace {

using folio::com::ComPtr;

void WriteBrowserVersion(const char16_t* version) {
  ASSERT_EQ(folio::com::RegSetString(HKEY_LOCAL_MACHINE, folio::common::kBrowserKey,
                                     folio::common::kBrowserVersionValue, version),
            ERROR_SUCCESS);
}

VARIANT NoArgument() {
  VARIANT v{};
  v.vt = VT_ERROR;
  v.scode = DISP_E_PARAMNOTFOUND;
  return v;
}

VARIANT ParentArgument(HWND window) {
  VARIANT v{};
  v.vt = VT_BYREF;
  v.byref = window;
  return v;
}

RECT ClientOf(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  return r;
}

// Everything posted to the thread's windows, served.
void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

struct QuillonTest : ::testing::Test {
  void SetUp() override {
    responder = EnterFramesThread();
    for (const char16_t* name : {u"IEFrame", u"Internet Explorer_Server"}) {
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof wc;
      wc.lpfnWndProc = DefWindowProcW;
      wc.lpszClassName = name;
      RegisterClassExW(&wc);
    }
  }
  void TearDown() override {
    quillon = nullptr;
    for (HWND w : windows) DestroyWindow(w);
    UnregisterClassW(u"IEFrame", nullptr);
    UnregisterClassW(u"Internet Explorer_Server", nullptr);
    SetBrokerAddress(kDefaultBrokerHost, kDefaultBrokerPort);
    folio::win::SetResponder(nullptr);
    CoUninitialize();
  }
  // A browser frame of this thread with its document window.
  HWND Browser(int width = 640, int height = 480) {
    HWND frame = CreateWindowExW(0, u"IEFrame", u"", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
                                 nullptr, nullptr);
    windows.push_back(frame);
    return CreateWindowExW(0, u"Internet Explorer_Server", u"", WS_CHILD | WS_VISIBLE, 0, 0, width, height, frame,
                           nullptr, nullptr, nullptr);
  }
  HRESULT CreateArea(VARIANT where = NoArgument()) {
    core::Bstr url(u"http://127.0.0.1/app.fol"), title(u"app");
    return quillon->CreateClientArea(url.get(), title.get(), where);
  }

  folio::com::testing::TempHome home;
  std::shared_ptr<folio::win::ScriptedResponder> responder;
  ComPtr<CQuillon> quillon = folio::com::Make<CQuillon>();
  std::vector<HWND> windows;
};

TEST_F(QuillonTest, BooleanSwitchesStoreOneOnlyForTrue) {
  struct Case {
    VARIANT_BOOL put;
    VARIANT_BOOL got;
  };
  for (const Case c : {Case{VARIANT_TRUE, 1}, Case{1, 0}, Case{0, 0}, Case{2, 0}}) {
    VARIANT_BOOL menu = -7, border = -7;
    ASSERT_EQ(quillon->put_DisableContextMenu(c.put), S_OK);
    ASSERT_EQ(quillon->put_XPBorderStyle(c.put), S_OK);
    quillon->get_DisableContextMenu(&menu);
    quillon->get_XPBorderStyle(&border);
    EXPECT_EQ(menu, c.got) << c.put;
    EXPECT_EQ(border, c.got) << c.put;
  }
}

TEST_F(QuillonTest, PortAndBrokerTypeSetTheProcesssBrokerAddress) {
  ASSERT_EQ(quillon->put_port(50123), S_OK);
  EXPECT_EQ(GetBrokerAddress().port, 50123);
  UINT port = 0;
  quillon->get_port(&port);
  EXPECT_EQ(port, 50123u);

  const MachineAddress machine = ReadMachineAddress();
  ASSERT_FALSE(machine.hostName.empty());
  struct Case {
    const char16_t* type;
    std::u16string host;
  };
  // Each from the host before: a name in capitals chooses nothing.
  SetBrokerHost(u"before");
  for (const Case& c : {Case{u"localaddr", u"127.0.0.1"}, Case{u"hostname", machine.hostName},
                        Case{u"HOSTNAME", u"before"}, Case{u"localhost", u"localhost"},
                        Case{u"hostaddr", machine.address}, Case{u"other", u"before"}}) {
    SetBrokerHost(u"before");
    core::Bstr type(c.type);
    ASSERT_EQ(quillon->put_BrokerType(type.get()), S_OK);
    EXPECT_EQ(GetBrokerAddress().host, c.host) << core::Utf16ToUtf8(c.type);
    core::Variant back;
    DISPID id = DISPID_UNKNOWN;
    ASSERT_EQ(com::GetDispId(static_cast<IQuillon*>(quillon.get()), u"BrokerType", &id), S_OK);
    ASSERT_EQ(com::GetProperty(static_cast<IQuillon*>(quillon.get()), id, &back), S_OK);
    EXPECT_EQ(core::VariantToText(back), std::u16string_view(c.type));
  }
  EXPECT_EQ(GetBrokerAddress().port, 50123);
}

TEST_F(QuillonTest, BeforeItsWindowTheControlHasNoProviderAndKeepsTheOuterWindow) {
  ComPtr<IDispatch> provider;
  EXPECT_EQ(quillon->get_Provider(provider.put()), E_NOINTERFACE);
  EXPECT_EQ(quillon->get_OuterWindow(nullptr), E_POINTER);
  auto outer = folio::com::Make<RecordingFunction>();
  ASSERT_EQ(quillon->put_OuterWindow(outer.get()), S_OK);
  ComPtr<IDispatch> got;
  quillon->get_OuterWindow(got.put());
  EXPECT_EQ(got.get(), static_cast<IDispatch*>(outer.get()));
  // A null one clears it.
  ASSERT_EQ(quillon->put_OuterWindow(nullptr), S_OK);
  quillon->get_OuterWindow(got.put());
  EXPECT_EQ(got.get(), nullptr);
}

TEST_F(QuillonTest, TheBaseUrlHasAColonOnlyWithAPort) {
  EXPECT_EQ(DocumentBaseUrl(u"http:", u"host", u"8080", u"/a/app.fol"), u"http://host:8080/a/app.fol");
  EXPECT_EQ(DocumentBaseUrl(u"http:", u"host", u"", u"/a/app.fol"), u"http://host/a/app.fol");
  // Parts of any length are kept whole.
  const std::u16string longPath = u"/" + std::u16string(600, u'p');
  EXPECT_EQ(DocumentBaseUrl(u"file:", u"", u"", longPath), u"file://" + longPath);
}

// The control's window covers the browser window of its thread, is
// registered for it, builds the environment once, and follows the browser
// window's size through the hook.
TEST_F(QuillonTest, AClientAreaCoversTheThreadsBrowserWindowAndFollowsIt) {
  HWND server = Browser();
  auto outer = folio::com::Make<RecordingFunction>();
  quillon->put_OuterWindow(outer.get());
  ASSERT_EQ(CreateArea(), S_OK);
  HWND window = quillon->Window();
  ASSERT_TRUE(IsWindow(window));
  EXPECT_EQ(GetParent(window), server);
  const RECT client = ClientOf(window);
  EXPECT_EQ(client.right, 640);
  EXPECT_EQ(client.bottom, 480);
  EXPECT_TRUE(quillon->Created());
  EXPECT_TRUE(quillon->ClientAreaMode());
  EXPECT_EQ(quillon->ClientArea()->Title(), u"app");
  // No border, and the frames' windows are not clipped away.
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  EXPECT_EQ(style & (WS_CLIPCHILDREN | WS_BORDER), 0);
  EXPECT_NE(style & WS_CLIPSIBLINGS, 0);
  ClientAreaRecord record{};
  ASSERT_TRUE(CEnvManager::GetClientArea(server, &record));
  EXPECT_EQ(record.controlWindow, window);
  // The environment: the provider, the window set before (no document
  // here to replace it), and the hook.
  ComPtr<IDispatch> provider;
  EXPECT_EQ(quillon->get_Provider(provider.put()), S_OK);
  EXPECT_NE(provider.get(), nullptr);
  EXPECT_EQ(quillon->EnvManager()->OuterWindow(), static_cast<IDispatch*>(outer.get()));
  EXPECT_NE(quillon_process::Hook(), nullptr);
  EXPECT_EQ(quillon->FrameProvider()->Browser(), LastRecordingBrowser());

  // A second WM_CREATE changes nothing.
  CEnvManager* manager = quillon->EnvManager();
  EXPECT_EQ(SendMessageW(window, WM_CREATE, 0, 0), 0);
  EXPECT_EQ(quillon->EnvManager(), manager);

  // The browser window grows: the control follows.
  MoveWindow(server, 0, 0, 700, 520, TRUE);
  Pump();
  EXPECT_EQ(ClientOf(window).right, 700);
  EXPECT_EQ(ClientOf(window).bottom, 520);
  // In client-area mode the control keeps its extent.
  SIZEL extent{};
  quillon->GetExtent(DVASPECT_CONTENT, &extent);
  SIZEL other{extent.cx + 10, extent.cy};
  EXPECT_EQ(quillon->SetExtent(DVASPECT_CONTENT, &other), E_FAIL);
  EXPECT_EQ(quillon->SetExtent(DVASPECT_CONTENT, &extent), S_OK);
}

TEST_F(QuillonTest, ASecondClientAreaReplacesTheFirstAndClosingEndsTheControlsWindow) {
  HWND first = Browser();
  ASSERT_EQ(CreateArea(), S_OK);
  HWND window = quillon->Window();
  HWND second = Browser(300, 200);
  ASSERT_EQ(CreateArea(ParentArgument(second)), S_OK);
  EXPECT_EQ(quillon->Window(), window);
  EXPECT_EQ(GetParent(window), second);
  EXPECT_EQ(ClientOf(window).right, 300);
  ClientAreaRecord record{};
  EXPECT_FALSE(CEnvManager::GetClientArea(first, &record));
  ASSERT_TRUE(CEnvManager::GetClientArea(second, &record));
  EXPECT_EQ(record.controlWindow, window);

  ASSERT_EQ(quillon->CloseClientArea(), S_OK);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(quillon->EnvManager(), nullptr);
  EXPECT_EQ(CEnvManager::PageTree(), nullptr);  // the last environment went with it
}

// A browser window of the process that belongs to another thread is never
// taken: the control has no client area then.
TEST_F(QuillonTest, ABrowserWindowOfAnotherThreadIsNeverTaken) {
  std::mutex lock;
  std::condition_variable changed;
  bool made = false, done = false;
  std::thread other([&] {
    HWND frame = CreateWindowExW(0, u"IEFrame", u"", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    CreateWindowExW(0, u"Internet Explorer_Server", u"", WS_CHILD, 0, 0, 400, 300, frame, nullptr, nullptr, nullptr);
    std::unique_lock hold(lock);
    made = true;
    changed.notify_all();
    changed.wait(hold, [&] { return done; });
    DestroyWindow(frame);
  });
  {
    std::unique_lock hold(lock);
    changed.wait(hold, [&] { return made; });
  }
  EXPECT_EQ(CClientArea::FindBrowserWindow(), nullptr);
  EXPECT_EQ(CreateArea(), E_FAIL);
  EXPECT_EQ(quillon->Window(), nullptr);
  EXPECT_FALSE(quillon->ClientAreaMode());
  ASSERT_NE(quillon->ClientArea(), nullptr);  // kept, not active
  EXPECT_EQ(quillon->ClientArea()->BrowserWindow(), nullptr);
  {
    std::lock_guard hold(lock);
    done = true;
  }
  changed.notify_all();
  other.join();
}

// The hook shows a host window's activation on its active frame; an
// unregistered window's goes to the frame activated last only where the
// browser runs a thread per window, which also registers the thread.
TEST_F(QuillonTest, TheHookPassesActivationToTheActiveFrame) {
  struct Case {
    const char16_t* version;
    bool perThread;
  };
  for (const Case c : {Case{u"6.0.2900.2180", false}, Case{u"9.11.9600.19180", true}}) {
    SCOPED_TRACE(core::Utf16ToUtf8(c.version));
    WriteBrowserVersion(c.version);
    quillon = folio::com::Make<CQuillon>();
    HWND server = Browser();
    // Another environment keeps the process stores while the control goes.
    HWND keeper = CreateWindowExW(0, u"Internet Explorer_Server", u"", WS_CHILD, 0, 0, 10, 10, server, nullptr,
                                  nullptr, nullptr);
    CEnvManager other;
    ASSERT_EQ(other.Initialize(keeper, nullptr), 0);
    ASSERT_EQ(CreateArea(), S_OK);
    HWND window = quillon->Window();
    const std::u16string thread = [] {
      char text[16];
      std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(GetCurrentThreadId()));
      return core::Utf8ToUtf16(text);
    }();
    PageEntry* entry = nullptr;
    EXPECT_EQ(CEnvManager::PageTree()->FindAt(u"/__QUILLON_THREAD__", thread.c_str(), &entry) == PT_FOUND,
              c.perThread);

    IFrameProvider* provider = quillon->FrameProvider();
    core::Bstr id(u"A"), src(u""), title(u"A");
    ASSERT_EQ(provider->CreateFrame(id.get(), src.get(), title.get(), Variant(LONG{0}), Variant(LONG{0}),
                                    Variant(LONG{100}), Variant(LONG{100}), Missing(), Missing(), Missing(),
                                    VARIANT_FALSE),
              S_OK);
    HWND frame = quillon->EnvManager()->TopWindow();
    ASSERT_NE(frame, window);
    Pump();
    MSG msg;
    SendMessageW(window, WM_NCACTIVATE, TRUE, 0);
    EXPECT_TRUE(PeekMessageW(&msg, frame, WM_NCACTIVATE, WM_NCACTIVATE, PM_REMOVE));
    Pump();
    // A window nobody registered.
    SendMessageW(server, WM_NCACTIVATE, TRUE, 0);
    EXPECT_EQ(PeekMessageW(&msg, frame, WM_NCACTIVATE, WM_NCACTIVATE, PM_REMOVE) != 0, c.perThread);
    Pump();

    quillon = nullptr;
    EXPECT_EQ(quillon_process::Hook(), nullptr);
    if (c.perThread)
      EXPECT_EQ(CEnvManager::PageTree()->FindAt(u"/__QUILLON_THREAD__", thread.c_str(), &entry), PT_NOTFOUND);
    other.Destroy();
  }
}

}  // namespace
}  // namespace folio::dochost::testing
