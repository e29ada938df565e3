// The frame provider with recording browsers and real frame windows:
// creating child frames (templates, positions, refusals), addresses marked
// for this thread's filter, the browser's navigations taken over or let
// pass, the child list, closing, and dialog frames with their return value.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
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
#include "dochost/frames/frame_messages.h"
#include "dochost/frames/frame_provider.h"
#include "dochost/frames/host_keys.h"
#include "frame_provider_fixture.h"
#include "gdi/call_log.h"
#include "gdi/dc.h"
#include "html/axhost.h"
#include "net_testserver/test_server.h"
#include "recording_browser.h"
#include "test_support.h"
#include "win/input.h"
#include "win/metrics.h"
#include "win/msgbox.h"
#include "win/position.h"
#include "win/responder.h"
#include "win/send.h"
#include "win/timer.h"
#include "win/window.h"

using namespace folio::dochost;
using namespace folio::dochost::testing;
using folio::core::Bstr;
using folio::core::Variant;

namespace {

TEST_F(FrameProviderTest, ChildFramesComeFromTheirTemplatesWhereTheyAreAsked) {
  ASSERT_EQ(Create(u"A", u"", Missing()), S_OK);
  auto a = Child(0);
  ASSERT_TRUE(a);
  Bstr id;
  a->get_FrameID(&id);
  EXPECT_EQ(std::u16string(id.get()), u"A");
  HWND window = WindowOf(a.get());
  ASSERT_TRUE(IsWindow(window));
  EXPECT_EQ(GetParent(window), host);
  RECT rect;
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.top, 20);
  EXPECT_EQ(rect.right - rect.left, 300);
  EXPECT_EQ(rect.bottom - rect.top, 200);
  EXPECT_EQ(GetWindowLongPtrW(window, GWL_STYLE) & WS_CAPTION, WS_CAPTION);
  EXPECT_TRUE(IsWindowVisible(window));
  // An empty source is a blank page.
  EXPECT_EQ(LastRecordingBrowser()->navigated, std::vector<std::u16string>{u"about:blank"});
  EXPECT_EQ(manager.TopWindow(), window);

  const struct {
    const char16_t* id;
    Variant type;
    Variant show;
    bool caption;
    bool visible;
  } cases[] = {
      {u"B", Text(u"sunken"), Missing(), false, true},
      {u"C", Text(u"nosuchtype"), Missing(), true, true},
      {u"D", Variant(LONG{203}), Missing(), true, true},  // not a text: a window
      {u"E", Missing(), Text(u"nosuchshow"), true, false},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Create(c.id, u"", c.type, Missing(), c.show), S_OK) << folio::core::Utf16ToUtf8(c.id);
    HWND w = nullptr;
    for (LONG i = 0; !w; ++i) {
      auto child = Child(i);
      if (!child) break;
      Bstr childId;
      child->get_FrameID(&childId);
      if (std::u16string(childId.get()) == c.id) w = WindowOf(child.get());
    }
    ASSERT_NE(w, nullptr);
    EXPECT_EQ((GetWindowLongPtrW(w, GWL_STYLE) & WS_CAPTION) == WS_CAPTION, c.caption) << folio::core::Utf16ToUtf8(c.id);
    EXPECT_EQ(IsWindowVisible(w) != FALSE, c.visible) << folio::core::Utf16ToUtf8(c.id);
  }
  LONG count = 0;
  provider->get_CollectionLength(&count);
  EXPECT_EQ(count, 5);
  folio::com::ComPtr<IDispatch> none;
  EXPECT_EQ(provider->get_item(count, none.put()), S_FALSE);
  EXPECT_EQ(none.get(), nullptr);
}

TEST_F(FrameProviderTest, RefusedFramesCreateNothing) {
  ASSERT_EQ(Create(u"A", u"", Missing()), S_OK);
  // The same id again.
  EXPECT_EQ(Create(u"A", u"", Missing()), E_INVALIDARG);
  // 64 characters are too many (a box says so), 63 are not.
  const std::u16string long64(64, u'x'), long63(63, u'y');
  EXPECT_EQ(Create(long64.c_str(), u"", Missing()), S_OK);
  ASSERT_FALSE(responder->Asked().empty());
  EXPECT_EQ(responder->Asked().back().caption, u"CreateFrame-FrameID SizeOver");
  EXPECT_EQ(responder->Asked().back().text, u"CreateFrame-FrameID 길이가 64 이상이 될 수 없습니다.");
  EXPECT_FALSE(manager.HasChild(host, long64.c_str()));
  EXPECT_EQ(Create(long63.c_str(), u"", Missing()), S_OK);
  EXPECT_TRUE(manager.HasChild(host, long63.c_str()));
  // A type that names no template makes no window and registers nothing.
  EXPECT_EQ(Create(u"N", u"", Text(u"NOCTRL")), E_INVALIDARG);
  EXPECT_FALSE(manager.HasChild(host, u"N"));
  // Required texts.
  Bstr frameId(u"Z");
  EXPECT_EQ(provider->CreateFrame(frameId.get(), nullptr, nullptr, Missing(), Missing(), Missing(), Missing(),
                                  Missing(), Missing(), Missing(), VARIANT_FALSE),
            E_INVALIDARG);
  LONG count = 0;
  provider->ChildWndCollection();
  provider->get_CollectionLength(&count);
  EXPECT_EQ(count, 2);
  // A script cannot hand in the manager's pointer.
  Variant manager(LONG{1}), window(LONG{2});
  folio::com::DispArgs args{manager, window};
  EXPECT_EQ(folio::com::InvokeMethod(static_cast<IFrameProvider*>(provider.get()), 1, args), E_ACCESSDENIED);
}

TEST_F(FrameProviderTest, AddressesCarryTheThreadMarkerBeforeTheirFragment) {
  ASSERT_EQ(Create(u"A", u"", Missing()), S_OK);
  auto a = Child(0);
  RecordingBrowser* browser = LastRecordingBrowser();
  Bstr base(u"http://srv/app/main.html");
  a->put_BaseLocation(base.get());
  const struct {
    const char16_t* url;
    std::u16string navigated;
    const char16_t* baseAfter;
  } cases[] = {
      {u"b.html?x=1", u"http://srv/app/b.html?x=1&" + Marker(), u"http://srv/app/b.html?x=1"},
      {u"c.html#top", u"http://srv/app/c.html?" + Marker() + u"#top", u"http://srv/app/c.html#top"},
      {u"/d.html", u"http://srv/d.html?" + Marker(), u"http://srv/d.html"},
  };
  for (const auto& c : cases) {
    browser->navigated.clear();
    Bstr url(c.url);
    EXPECT_EQ(a->put_srcUrl(url.get()), S_OK);
    EXPECT_EQ(browser->navigated, std::vector<std::u16string>{c.navigated});
    Bstr after;
    a->get_BaseLocation(&after);
    EXPECT_EQ(std::u16string(after.get()), c.baseAfter);
  }
  // A marked address is not sent again.
  browser->navigated.clear();
  const std::u16string marked = u"http://srv/x.html?" + Marker();
  Bstr again(marked);
  EXPECT_EQ(a->put_srcUrl(again.get()), S_FALSE);
  EXPECT_TRUE(browser->navigated.empty());
}

TEST_F(FrameProviderTest, TheFramesOwnNavigationsAreTakenOverAndOthersPass) {
  ASSERT_EQ(Create(u"A", u"", Missing()), S_OK);
  auto a = Child(0);
  RecordingBrowser* browser = LastRecordingBrowser();
  IDispatch* own = static_cast<IWebBrowser2*>(browser);
  auto other = folio::com::Make<Dispatching<IDispatch>>();
  NavigationCounter() = 0;

  // Unmarked with neither "_" nor ".": cancelled and sent again marked,
  // twice; the third attempt passes.
  for (int attempt = 0; attempt < 3; ++attempt) {
    browser->navigated.clear();
    const bool cancelled = Navigate(a.get(), own, u"http://localhost/app/page");
    EXPECT_EQ(cancelled, attempt < 2) << attempt;
    EXPECT_EQ(browser->navigated.size(), attempt < 2 ? 1u : 0u) << attempt;
    if (attempt < 2) EXPECT_EQ(browser->navigated[0], u"http://localhost/app/page?" + Marker());
  }
  const struct {
    const char16_t* url;
    bool ownBrowser;
    bool cancelled;
  } cases[] = {
      {u"about:blank", true, false},
      {u"http://srv.example/x", true, false},        // its first "." is neither marker nor ".fol"
      {u"http://localhost/app/page", false, false},  // another browser's (a sub-frame)
      {u"javascript:void(0)", true, false},          // nothing at all
  };
  for (const auto& c : cases) {
    browser->navigated.clear();
    EXPECT_EQ(Navigate(a.get(), c.ownBrowser ? own : other.get(), c.url), c.cancelled) << folio::core::Utf16ToUtf8(c.url);
    EXPECT_TRUE(browser->navigated.empty()) << folio::core::Utf16ToUtf8(c.url);
  }
  EXPECT_EQ(NavigationCounter().load(), 7);

  // A final ".fol" passes, unless nine controls live: then it is taken over.
  auto* concrete = static_cast<CFrameProvider*>(a.get());
  EXPECT_FALSE(Navigate(a.get(), own, u"http://host/a.fol"));
  concrete->SetHostCount(9);
  EXPECT_TRUE(Navigate(a.get(), own, u"http://host/a.fol"));

  // Each completed document lowers the counter, never below 0.
  NavigationCounter() = 1;
  DocumentComplete(a.get());
  EXPECT_EQ(NavigationCounter().load(), 0);
  DocumentComplete(a.get());
  EXPECT_EQ(NavigationCounter().load(), 0);

  // Locked after a document: later navigations are cancelled.
  a->put_NavigateLock(VARIANT_TRUE);
  EXPECT_TRUE(Navigate(a.get(), own, u"http://srv.example/y"));
  a->put_NavigateLock(VARIANT_FALSE);
  EXPECT_FALSE(Navigate(a.get(), own, u"http://srv.example/y"));
}

TEST_F(FrameProviderTest, ClosingAFrameLetsTheHostDropIt) {
  ASSERT_EQ(Create(u"A", u"", Missing()), S_OK);
  ASSERT_EQ(Create(u"B", u"", Missing()), S_OK);
  auto a = Child(0);
  HWND window = WindowOf(a.get());
  EXPECT_EQ(a->CloseFrame(), S_OK);
  EXPECT_TRUE(IsWindow(window));  // until the host drops it
  EXPECT_EQ(DropClosedFrames(), 1);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(manager.FrameOfWindow(window), nullptr);
  a = nullptr;
  LONG count = 0;
  provider->ChildWndCollection();
  provider->get_CollectionLength(&count);
  EXPECT_EQ(count, 1);

  // All children at once.
  EXPECT_EQ(provider->CloseFrameAll(), S_OK);
  EXPECT_EQ(DropClosedFrames(), 1);
  provider->ChildWndCollection();
  provider->get_CollectionLength(&count);
  EXPECT_EQ(count, 0);
}

folio::core::Variant* g_dialogValue = nullptr;

// Inside the dialog's loop: its page sets a value (when there is one) and
// closes its frame.
void CloseDialog(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  HWND dialog = GetActiveWindow();
  folio::com::ComPtr<IUnknown> host;
  ASSERT_EQ(AtlAxGetHost(dialog, host.put()), S_OK);
  folio::com::ComPtr<IDispatch> external;
  host.As<IDocHostUIHandler>()->GetExternal(external.put());
  auto frame = external.As<IFrameProvider>();
  ASSERT_TRUE(frame);
  if (g_dialogValue) frame->SetReturnValue(*g_dialogValue);
  frame->CloseFrame();
}

TEST_F(FrameProviderTest, ADialogFrameGivesBackWhatItsPageSet) {
  for (const bool withValue : {true, false}) {
    Variant value(std::u16string_view(u"ok 1"));
    g_dialogValue = withValue ? &value : nullptr;
    SetTimer(nullptr, 0, 0, CloseDialog);
    Bstr id(u"D"), src(u"http://srv/dialog.html"), title(u"Dialog");
    Variant result;
    ASSERT_EQ(provider->get_CreateDialogFrame2(id.get(), src.get(), title.get(), Missing(), Missing(), Missing(),
                                               Missing(), Missing(), &result),
              S_OK);
    if (withValue) {
      ASSERT_EQ(result.vt, VT_BSTR);
      EXPECT_EQ(std::u16string(result.bstrVal), u"ok 1");
      EXPECT_EQ(LastRecordingBrowser()->navigated,
                std::vector<std::u16string>{u"http://srv/dialog.html?" + Marker()});
    } else {
      EXPECT_EQ(result.vt, VT_EMPTY);
    }
    // The dialog's registration goes with the host's drop.
    EXPECT_EQ(DropClosedFrames(), 1);
    EXPECT_FALSE(manager.HasChild(host, u"D"));
  }
  g_dialogValue = nullptr;
}

TEST_F(FrameProviderTest, EventsCallTheirFunctionsAndUnhandledOnesGoUp) {
  ASSERT_EQ(Create(u"A", u"", Missing()), S_OK);
  auto a = Child(0);
  Bstr childId(u"A1"), src(u""), title(u"t");
  ASSERT_EQ(a->CreateFrame(childId.get(), src.get(), title.get(), Variant(LONG{0}), Variant(LONG{0}), Variant(LONG{50}),
                           Variant(LONG{50}), Missing(), Missing(), Missing(), VARIANT_TRUE),
            S_OK);
  auto a1 = Named(a.get(), u"A1");
  ASSERT_TRUE(a1);
  auto onClose = folio::com::Make<RecordingFunction>(), onError = folio::com::Make<RecordingFunction>(),
       onWinStat = folio::com::Make<RecordingFunction>();
  Bstr close(u"OnClose"), closeCreate(u"OnClose;OnCreate"), winStat(u"onwinstat");
  // Nobody listens: 29, and nothing goes up without chaining.
  EXPECT_EQ(a->_EventProxy(1, 0, 0), 29);
  ASSERT_EQ(a->SetEvent(close.get(), Variant(static_cast<IDispatch*>(onClose.get()))), S_OK);
  // The child's close, unhandled there, reaches the parent under its name.
  a1->CloseFrame();
  EXPECT_EQ(onClose->calls, (std::vector<std::vector<std::u16string>>{{u"A1"}}));
  EXPECT_EQ(DropClosedFrames(), 1);
  // "OnClose;OnCreate" would be 3, the error slot, but its 16 characters
  // are one too many for an event name.
  EXPECT_EQ(a->SetEvent(closeCreate.get(), Variant(static_cast<IDispatch*>(onError.get()))), S_FALSE);
  EXPECT_EQ(responder->Asked().back().caption, u"SetEvent-EventName SizeOver");
  Bstr error(u"OnError");
  ASSERT_EQ(a->SetEvent(error.get(), Variant(static_cast<IDispatch*>(onError.get()))), S_OK);
  EXPECT_EQ(a->_EventProxy(3, 0, 23), 0);
  EXPECT_EQ(onError->calls, (std::vector<std::vector<std::u16string>>{{u"A", FrameMessageText(23)}}));
  EXPECT_EQ(FrameMessageText(23), u"SetInnerData에 설정된 ID는 이미 존재합니다.");
  // Activation as the frame sees it.
  ASSERT_EQ(a->SetEvent(winStat.get(), Variant(static_cast<IDispatch*>(onWinStat.get()))), S_OK);
  ASSERT_EQ(Create(u"B", u"", Missing()), S_OK);
  manager.Activate(WindowOf(a.get()));
  MSG msg;
  while (PeekMessageW(&msg, nullptr, WM_FRAME_EVENT, WM_FRAME_EVENT, PM_REMOVE)) DispatchMessageW(&msg);
  ASSERT_FALSE(onWinStat->calls.empty());
  EXPECT_EQ(onWinStat->calls.back(), (std::vector<std::u16string>{u"A", u"activate"}));

  // From a script, the event's text is 0 or a string, never a pointer.
  Bstr proxy(u"_EventProxy");
  folio::com::DispArgs pointer{Variant(LONG{1}), Variant(LONG{12345}), Variant(LONG{0})};
  EXPECT_EQ(folio::com::InvokeMethod(a.get(), frame_dispid::EventProxy, pointer), E_INVALIDARG);
  folio::com::DispArgs text{Variant(LONG{1}), Variant(std::u16string_view(u"X")), Variant(LONG{0})};
  EXPECT_EQ(folio::com::InvokeMethod(a.get(), frame_dispid::EventProxy, text), S_OK);
  EXPECT_EQ(onClose->calls.back(), std::vector<std::u16string>{u"X"});
}

TEST_F(FrameProviderTest, FramesAreFoundByIdPathAndAsNamesOfExternal) {
  ASSERT_EQ(Create(u"A", u"", Missing()), S_OK);
  ASSERT_EQ(Create(u"B", u"", Missing()), S_OK);
  auto a = Named(provider.get(), u"A");
  Bstr childId(u"A1"), src(u""), title(u"t");
  ASSERT_EQ(a->CreateFrame(childId.get(), src.get(), title.get(), Variant(LONG{0}), Variant(LONG{0}), Variant(LONG{50}),
                           Variant(LONG{50}), Missing(), Missing(), Missing(), VARIANT_FALSE),
            S_OK);
  auto a1 = Named(a.get(), u"A1");
  const struct {
    const char16_t* path;
    const char16_t* found;
  } cases[] = {{u"/", u"<host>"}, {u"..", u"A"}, {u"../..", u"<host>"}, {u"/A/A1", u"A1"},
               {u"../../B", u"B"}, {u"/b", u"B"},  {u"B", u"<none>"},     {u"x/y", u"<none>"}};
  for (const auto& c : cases) EXPECT_EQ(IdOf(Named(a1.get(), c.path).get()), c.found) << folio::core::Utf16ToUtf8(c.path);
  folio::com::ComPtr<IDispatch> none;
  EXPECT_EQ(a1->get_Provider(nullptr, none.put()), E_INVALIDARG);
  // With the global ids, a frame elsewhere by its id.
  DISPID globalIds = DISPID_UNKNOWN;
  ASSERT_EQ(folio::com::GetDispId(a1.get(), u"EnableGlobalID", &globalIds), S_OK);
  ASSERT_EQ(folio::com::PutProperty(a1.get(), globalIds, Variant(true)), S_OK);
  EXPECT_EQ(IdOf(Named(a1.get(), u"B").get()), u"B");

  // window.external.A1 in A's page: the same DISPID however often it is
  // asked, and the call gives A1's provider.
  DISPID first = DISPID_UNKNOWN;
  for (int i = 0; i < 41; ++i) {
    std::u16string name = u"A1";
    LPOLESTR names[] = {name.data()};
    DISPID id = DISPID_UNKNOWN;
    ASSERT_EQ(a->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK) << i;
    if (i == 0) first = id;
    EXPECT_EQ(id, first);
  }
  EXPECT_GE(first, 3000);
  Variant result;
  DISPPARAMS noArgs{};
  ASSERT_EQ(a->Invoke(first, IID_NULL, 0, DISPATCH_PROPERTYGET, &noArgs, &result, nullptr, nullptr), S_OK);
  ASSERT_EQ(result.vt, VT_DISPATCH);
  EXPECT_EQ(IdOf(folio::com::ComPtr<IDispatch>(result.pdispVal).As<IFrameProvider>().get()), u"A1");
  std::u16string unknown = u"NoSuchFrame";
  LPOLESTR names[] = {unknown.data()};
  DISPID id = DISPID_UNKNOWN;
  EXPECT_TRUE(FAILED(a->GetIDsOfNames(IID_NULL, names, 1, 0, &id)));
}

TEST_F(FrameProviderTest, ThePrivateStoreAndTheMessageBox) {
  Bstr data(u"Data"), clear(u"ClearData"), other(u"Other");
  const Variant key(std::u16string_view(u"k")), missing(std::u16string_view(u"none"));
  ASSERT_EQ(provider->put_ExtProp(data.get(), key, Variant(LONG{5})), S_OK);
  Variant value;
  ASSERT_EQ(provider->get_ExtProp(data.get(), key, &value), S_OK);
  EXPECT_EQ(value.vt, VT_I4);
  EXPECT_EQ(value.lVal, 5);
  ASSERT_EQ(provider->put_ExtProp(data.get(), key, Variant(std::u16string_view(u"six"))), S_OK);
  value.Clear();
  provider->get_ExtProp(data.get(), key, &value);
  EXPECT_EQ(std::u16string(value.bstrVal), u"six");
  value.Clear();
  EXPECT_EQ(provider->get_ExtProp(data.get(), missing, &value), S_FALSE);
  EXPECT_EQ(value.vt, VT_EMPTY);
  EXPECT_EQ(provider->put_ExtProp(other.get(), key, Variant(LONG{1})), S_OK);  // no effect
  ASSERT_EQ(provider->put_ExtProp(clear.get(), Missing(), Variant(true)), S_OK);
  value.Clear();
  EXPECT_EQ(provider->get_ExtProp(data.get(), key, &value), S_OK);
  EXPECT_EQ(value.vt, VT_EMPTY);
  EXPECT_EQ(provider->get_ExtProp(nullptr, key, &value), E_INVALIDARG);

  Bstr hello(u"hello");
  ASSERT_EQ(provider->MsgBox(hello.get()), S_OK);
  ASSERT_FALSE(responder->Asked().empty());
  EXPECT_EQ(responder->Asked().back().caption, u"Provider");
  EXPECT_EQ(responder->Asked().back().text, u"hello");
}

// A script function that writes its tag into a shared log when called.
class TaggedFunction final : public Dispatching<IDispatch> {
 public:
  TaggedFunction(std::vector<std::string>* log, std::string tag) : m_log(log), m_tag(std::move(tag)) {}
  HRESULT Invoke(DISPID id, REFIID, LCID lcid, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    if (id != DISPID_VALUE) return DISP_E_MEMBERNOTFOUND;
    m_log->push_back(m_tag + (params->cArgs ? "+args" : "") + (lcid == LOCALE_USER_DEFAULT ? "" : "?lcid"));
    return S_OK;
  }

 private:
  std::vector<std::string>* m_log;
  std::string m_tag;
};

// Keys as the user presses them: the key state first, then the message as
// the host control's keyboard handling sees it.
struct Keyboard {
  Keyboard(HWND target, CEnvManager* manager, CFrameProvider* provider)
      : target(target), manager(manager), provider(provider) {}
  HWND target;
  CEnvManager* manager;
  CFrameProvider* provider;
  BYTE state[256] = {};
  bool last = false;
  void Down(BYTE vk, BYTE as = 0) {
    state[vk] = 0x80;
    if (vk == VK_LCONTROL || vk == VK_RCONTROL) state[VK_CONTROL] = 0x80;
    SetKeyboardState(state);
    Send(WM_KEYDOWN, as ? as : vk);
  }
  void Up(BYTE vk, BYTE as = 0) {
    state[vk] = 0;
    if (vk == VK_LCONTROL || vk == VK_RCONTROL) state[VK_CONTROL] = (state[VK_LCONTROL] | state[VK_RCONTROL]);
    SetKeyboardState(state);
    Send(WM_KEYUP, as ? as : vk);
  }
  void Press(BYTE vk) {
    Down(vk);
    Up(vk);
  }
  void Send(UINT message, BYTE vk) {
    MSG msg{target, message, vk, 0, 0, {}};
    last = PreTranslateHostKeys(manager, provider, &msg);
  }
  ~Keyboard() {
    BYTE none[256] = {};
    SetKeyboardState(none);
  }
};

TEST_F(FrameProviderTest, KeyMapsRunForTheirKeysAndTheGlobalOnesFirst) {
  ASSERT_EQ(Create(u"A", u"", Missing()), S_OK);
  auto a = Child(0);
  HWND aw = WindowOf(a.get());
  RecordingBrowser* aBrowser = LastRecordingBrowser();
  ASSERT_EQ(manager.TopWindow(), aw);
  HWND page = CreateWindowExW(0, u"FrameProviderHost", u"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, aw, nullptr,
                              nullptr, nullptr);
  std::vector<std::string> log;
  auto local = folio::com::Make<TaggedFunction>(&log, "local");
  auto second = folio::com::Make<TaggedFunction>(&log, "second");
  auto global = folio::com::Make<TaggedFunction>(&log, "global");
  Bstr ctrlF5(u"LCONTROL+F5");
  ASSERT_EQ(a->AddKeyMap(ctrlF5.get(), Variant(static_cast<IDispatch*>(local.get())), VARIANT_FALSE), S_OK);
  // The same combination again is refused; the first function stays.
  EXPECT_EQ(a->AddKeyMap(ctrlF5.get(), Variant(static_cast<IDispatch*>(second.get())), VARIANT_FALSE), S_FALSE);
  for (const char16_t* refused : {u"A+B+C+D+E+F", u"NOSUCHKEY", u"", u"F5+", u" lcontrol + f5 "}) {
    Bstr text(refused);
    EXPECT_EQ(a->AddKeyMap(text.get(), Variant(static_cast<IDispatch*>(second.get())), VARIANT_FALSE), S_FALSE)
        << folio::core::Utf16ToUtf8(refused);
  }
  EXPECT_EQ(a->AddKeyMap(nullptr, Variant(static_cast<IDispatch*>(second.get())), VARIANT_FALSE), E_INVALIDARG);

  Keyboard keys(page, &manager, provider.get());
  // The left Control key with F5: the function runs and the key stops.
  keys.Down(VK_LCONTROL, VK_CONTROL);
  keys.Down(VK_F5);
  EXPECT_TRUE(keys.last);
  EXPECT_EQ(log, std::vector<std::string>{"local"});
  EXPECT_EQ(aBrowser->accelerators->offered, std::vector<WPARAM>{VK_CONTROL});
  EXPECT_EQ(a.As<IFrameProvider>() ? static_cast<CFrameProvider*>(a.get())->FocusWindow() : nullptr, page);
  keys.Up(VK_F5);
  keys.Up(VK_LCONTROL, VK_CONTROL);
  // The right one is another key: the browser has it.
  log.clear();
  aBrowser->accelerators->offered.clear();
  keys.Down(VK_RCONTROL, VK_CONTROL);
  keys.Down(VK_F5);
  keys.Up(VK_F5);
  keys.Up(VK_RCONTROL, VK_CONTROL);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(aBrowser->accelerators->offered.size(), 4u);

  // A global map of the same keys runs first and, not passing the key on,
  // keeps the local one from running; only the host's provider has them.
  EXPECT_EQ(a->AddGlobalKeyMap(ctrlF5.get(), Variant(static_cast<IDispatch*>(global.get())), VARIANT_FALSE),
            E_INVALIDARG);
  ASSERT_EQ(provider->AddGlobalKeyMap(ctrlF5.get(), Variant(static_cast<IDispatch*>(global.get())), VARIANT_FALSE),
            S_OK);
  log.clear();
  keys.Down(VK_LCONTROL, VK_CONTROL);
  keys.Down(VK_F5);
  EXPECT_FALSE(keys.last);  // left to the default handling
  keys.Up(VK_F5);
  keys.Up(VK_LCONTROL, VK_CONTROL);
  EXPECT_EQ(log, std::vector<std::string>{"global"});
  // Passing it on, both run, the global one first.
  ASSERT_EQ(provider->DelGlobalKeyMap(ctrlF5.get()), S_OK);
  EXPECT_EQ(provider->DelGlobalKeyMap(ctrlF5.get()), S_FALSE);
  ASSERT_EQ(provider->AddGlobalKeyMap(ctrlF5.get(), Variant(static_cast<IDispatch*>(global.get())), VARIANT_TRUE),
            S_OK);
  log.clear();
  keys.Down(VK_LCONTROL, VK_CONTROL);
  keys.Down(VK_F5);
  EXPECT_TRUE(keys.last);
  keys.Up(VK_F5);
  keys.Up(VK_LCONTROL, VK_CONTROL);
  EXPECT_EQ(log, (std::vector<std::string>{"global", "local"}));

  // A local map that passes the key on: the function, then the browser.
  ASSERT_EQ(provider->ClearGlobalKeyMap(), S_OK);
  Bstr f6(u"F6");
  ASSERT_EQ(a->AddKeyMap(f6.get(), Variant(static_cast<IDispatch*>(second.get())), VARIANT_TRUE), S_OK);
  log.clear();
  aBrowser->accelerators->offered.clear();
  aBrowser->accelerators->take = true;
  keys.Down(VK_F6);
  EXPECT_TRUE(keys.last);
  keys.Up(VK_F6);
  EXPECT_EQ(log, std::vector<std::string>{"second"});
  EXPECT_EQ(aBrowser->accelerators->offered, (std::vector<WPARAM>{VK_F6, VK_F6}));
  // Removed, and all of them cleared: nothing runs.
  ASSERT_EQ(a->DelKeyMap(f6.get()), S_OK);
  EXPECT_EQ(a->DelKeyMap(f6.get()), S_FALSE);
  ASSERT_EQ(a->ClearKeyMap(), S_OK);
  log.clear();
  keys.Down(VK_LCONTROL, VK_CONTROL);
  keys.Down(VK_F5);
  keys.Up(VK_F5);
  keys.Up(VK_LCONTROL, VK_CONTROL);
  EXPECT_TRUE(log.empty());
}

TEST_F(FrameProviderTest, AKeyInAFrameThatIsNotActiveGoesToTheActiveOne) {
  ASSERT_EQ(Create(u"A", u"", Missing()), S_OK);
  auto a = Child(0);
  RecordingBrowser* aBrowser = LastRecordingBrowser();
  ASSERT_EQ(Create(u"B", u"", Missing()), S_OK);
  RecordingBrowser* bBrowser = LastRecordingBrowser();
  ASSERT_EQ(manager.TopWindow(), WindowOf(Named(provider.get(), u"B").get()));
  auto* frameA = static_cast<CFrameProvider*>(a.get());
  MSG key{WindowOf(a.get()), WM_KEYDOWN, VK_F7, 0, 0, {}};
  bBrowser->accelerators->take = true;
  EXPECT_EQ(frameA->DispatchFrameEvent(FRAME_EVENT_KEY, reinterpret_cast<LPARAM>(&key)), 1);
  EXPECT_TRUE(aBrowser->accelerators->offered.empty());
  EXPECT_EQ(bBrowser->accelerators->offered, std::vector<WPARAM>{VK_F7});
  // Not a key, or no message: not handled.
  MSG click{WindowOf(a.get()), WM_LBUTTONDOWN, 0, 0, 0, {}};
  EXPECT_EQ(frameA->DispatchFrameEvent(FRAME_EVENT_KEY, reinterpret_cast<LPARAM>(&click)), 0);
  EXPECT_EQ(frameA->DispatchFrameEvent(FRAME_EVENT_KEY, 0), 0);
}

TEST_F(FrameProviderTest, TabKeysMoveAlongTheActiveGroupInIndexOrder) {
  for (const char16_t* id : {u"A", u"B", u"C", u"D"}) ASSERT_EQ(Create(id, u"", Missing()), S_OK);
  auto a = Named(provider.get(), u"A"), b = Named(provider.get(), u"B"), c = Named(provider.get(), u"C"),
       d = Named(provider.get(), u"D");
  HWND aw = WindowOf(a.get()), bw = WindowOf(b.get()), cw = WindowOf(c.get()), dw = WindowOf(d.get());
  Bstr group(u"G"), empty(u""), other(u"H"), none(u"nosuch");
  ASSERT_EQ(provider->AddTabGroup(group.get(), Missing()), S_OK);
  EXPECT_EQ(provider->AddTabGroup(group.get(), Missing()), S_FALSE);
  EXPECT_EQ(provider->AddTabGroup(empty.get(), Missing()), E_INVALIDARG);
  EXPECT_EQ(provider->AddTabGroup(nullptr, Missing()), E_INVALIDARG);
  ASSERT_EQ(a->put_TabIndex(group.get(), 1), S_OK);
  ASSERT_EQ(b->put_TabIndex(group.get(), 2), S_OK);
  ASSERT_EQ(c->put_TabIndex(group.get(), 3), S_OK);
  // An index already there: the newcomer goes before it.
  ASSERT_EQ(d->put_TabIndex(group.get(), 2), S_OK);
  EXPECT_EQ(manager.TabIndex().Orders(u"G"), (std::vector<HWND>{aw, dw, bw, cw}));
  LONG index = 0;
  d->get_TabIndex(nullptr, &index);
  EXPECT_EQ(index, 2);
  // An unknown group: refused, and the frame is in no group any more.
  EXPECT_EQ(d->put_TabIndex(none.get(), 5), E_INVALIDARG);
  EXPECT_EQ(manager.TabIndex().Orders(u"G"), (std::vector<HWND>{aw, bw, cw}));
  d->get_TabIndex(nullptr, &index);
  EXPECT_EQ(index, -1);

  Bstr active;
  ASSERT_EQ(provider->get_ActiveTabGroup(&active), S_OK);
  EXPECT_EQ(active.get(), nullptr);
  ASSERT_EQ(provider->put_ActiveTabGroup(group.get()), S_OK);
  ASSERT_EQ(provider->get_ActiveTabGroup(&active), S_OK);
  EXPECT_EQ(std::u16string(active.get()), u"G");
  Bstr tab(u"TAB"), f8(u"F8");
  EXPECT_EQ(provider->TabKeyForwardDefine(nullptr), S_FALSE);
  ASSERT_EQ(provider->TabKeyForwardDefine(tab.get()), S_OK);
  ASSERT_EQ(provider->TabKeyBackwardDefine(f8.get()), S_OK);

  // No current member yet: the first press goes to the second member.
  Keyboard keys(host, &manager, provider.get());
  std::vector<HWND> reached;
  for (int i = 0; i < 3; ++i) {
    keys.Press(VK_TAB);
    reached.push_back(manager.TopWindow());
  }
  EXPECT_EQ(reached, (std::vector<HWND>{bw, cw, aw}));
  keys.Press(VK_F8);
  EXPECT_EQ(manager.TopWindow(), cw);

  // A group owned by a frame becomes the active one when that frame is
  // activated.
  ASSERT_EQ(provider->AddTabGroup(other.get(), Variant(static_cast<IDispatch*>(b.get()))), S_OK);
  manager.Activate(bw);
  ASSERT_EQ(provider->get_ActiveTabGroup(&active), S_OK);
  EXPECT_EQ(std::u16string(active.get()), u"H");
  // Not a provider: the query's failure.
  auto plain = folio::com::Make<Dispatching<IDispatch>>();
  EXPECT_EQ(provider->AddTabGroup(none.get(), Variant(static_cast<IDispatch*>(plain.get()))), E_NOINTERFACE);

  // A closed frame leaves its group.
  c->CloseFrame();
  DropClosedFrames();
  EXPECT_EQ(manager.TabIndex().Orders(u"G"), (std::vector<HWND>{aw, bw}));
  ASSERT_EQ(provider->DelTabGroup(group.get()), S_OK);
  EXPECT_EQ(provider->DelTabGroup(group.get()), S_FALSE);
  ASSERT_EQ(provider->ClearTabGroup(), S_OK);
  EXPECT_EQ(manager.TabIndex().GroupCount(), 0);
}

// A 24-bit BMP file of one colour.
std::string Bmp(int width, int height) {
  const int stride = (width * 3 + 3) & ~3;
  const uint32_t bits = static_cast<uint32_t>(stride * height), offset = 54;
  std::string out = "BM";
  auto put = [&](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  for (uint32_t v : {offset + bits, 0u, offset, 40u, static_cast<uint32_t>(width), static_cast<uint32_t>(height)})
    put(v, 4);
  put(1, 2);
  put(24, 2);
  for (uint32_t v : {0u, bits, 2835u, 2835u, 0u, 0u}) put(v, 4);
  out.append(bits, '\x40');
  return out;
}

void Publish(CEnvManager& manager, const char16_t* id, const std::string& bytes) {
  ASSERT_EQ(manager.SetPublicData(id, reinterpret_cast<const BYTE*>(bytes.data()), static_cast<int>(bytes.size())),
            PT_OK);
}

TEST_F(FrameProviderTest, CaptionButtonsStandRightToLeftAndRunOnAClick) {
  ASSERT_EQ(Create(u"A", u"", Missing()), S_OK);
  auto a = Child(0);
  auto* frame = static_cast<CFrameProvider*>(a.get());
  HWND aw = WindowOf(a.get());
  const LONG_PTR style = GetWindowLongPtrW(aw, GWL_STYLE);
  ASSERT_EQ(style & (WS_SYSMENU | WS_MINIMIZEBOX), WS_SYSMENU | WS_MINIMIZEBOX);  // three system buttons
  Publish(manager, u"img", Bmp(16, 12));
  Publish(manager, u"imgDown", Bmp(16, 12));
  Publish(manager, u"tall", Bmp(8, 60));
  auto clicked = folio::com::Make<RecordingFunction>();
  Bstr img(u"img"), down(u"imgDown"), tall(u"tall"), empty(u""), name(u"OnButton");
  ASSERT_EQ(a->SetImgAction(1, img.get(), down.get(), Variant(static_cast<IDispatch*>(clicked.get())), Missing()),
            S_OK);
  ASSERT_EQ(a->SetImgAction2(3, tall.get(), empty.get(), name.get(), Variant(LONG{0xFF00FF})), S_OK);
  EXPECT_EQ(a->SetImgAction(10, img.get(), down.get(), Missing(), Missing()), E_FAIL);
  EXPECT_EQ(a->SetImgAction(0, img.get(), down.get(), Missing(), Missing()), E_FAIL);
  EXPECT_EQ(a->SetImgAction(2, nullptr, down.get(), Missing(), Missing()), E_INVALIDARG);

  RECT window{};
  GetWindowRect(aw, &window);
  const int frameX = GetSystemMetrics(SM_CXFRAME), frameY = GetSystemMetrics(SM_CYFRAME),
            size = GetSystemMetrics(SM_CYSIZE);
  const int start = (window.right - window.left) - 3 * GetSystemMetrics(SM_CXSIZE) - frameX -
                    GetSystemMetrics(SM_CXBORDER);
  auto paint = [&] {
    HDC dc = folio::gdi::CreateRecordingDC(800, 600);
    auto log = std::make_shared<folio::gdi::CallLog>();
    folio::gdi::SetCallLog(dc, log);
    frame->PaintCaptionButtonsOn(dc);
    DeleteDC(dc);
    std::vector<std::string> drawn;
    for (const auto& call : log->Calls())
      if (call.name == "TransparentBlt" || call.name == "BitBlt") drawn.push_back(call.name + " " + call.args);
    return drawn;
  };
  auto args = [](std::initializer_list<int> values) {
    std::string text;
    for (int v : values) text += (text.empty() ? "" : ",") + std::to_string(v);
    return text;
  };
  // Slot 1 (16 wide, centred), slot 2 empty (8), slot 3 (8 wide, drawn one
  // button high), each after a gap of 2; the colour of 3 is transparent.
  const int x1 = start - 2 - 16, x3 = x1 - 2 - 8 - 2 - 8;
  const int y1 = frameY + (size - 12) / 2;
  EXPECT_EQ(paint(), (std::vector<std::string>{
                         "TransparentBlt " + args({x1, y1, 16, 12, 0, 0, 16, 12}),
                         "TransparentBlt " + args({x3, frameY, 8, size, 0, 0, 8, size}),
                     }));

  // The caption row over slot 1 hits it; the client area does not.
  POINT origin{0, 0};
  ClientToScreen(aw, &origin);
  const POINT onButton{origin.x + x1 - frameX + 3, origin.y - 4};
  EXPECT_EQ(frame->HitTestCaptionButton(onButton), 0);
  EXPECT_EQ(frame->HitTestCaptionButton(POINT{onButton.x, origin.y + 4}), -1);
  EXPECT_EQ(frame->HitTestCaptionButton(POINT{origin.x + x3 - frameX + 1, origin.y - 4}), 2);

  // A press and a release on the button run its function; a release
  // elsewhere does not.
  const LPARAM screenAt = MAKELPARAM(onButton.x, onButton.y);
  const LPARAM clientAt = MAKELPARAM(onButton.x - origin.x, onButton.y - origin.y);
  SendMessageW(aw, WM_NCLBUTTONDOWN, HTCAPTION, screenAt);
  EXPECT_EQ(GetCapture(), aw);
  SendMessageW(aw, WM_LBUTTONUP, 0, clientAt);
  EXPECT_EQ(clicked->calls.size(), 1u);
  SendMessageW(aw, WM_NCLBUTTONDOWN, HTCAPTION, screenAt);
  SendMessageW(aw, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(clicked->calls.size(), 1u);
  EXPECT_EQ(GetCapture(), nullptr);

  // An empty image id removes the button: the one left moves right by the
  // first one's width less an empty slot's.
  ASSERT_EQ(a->SetImgAction(1, empty.get(), empty.get(), Missing(), Missing()), S_OK);
  const int moved = x3 + 16 - 8;
  EXPECT_EQ(paint(), std::vector<std::string>{"TransparentBlt " + args({moved, frameY, 8, size, 0, 0, 8, size})});
  EXPECT_EQ(frame->HitTestCaptionButton(onButton), -1);
}

TEST_F(FrameProviderTest, TheTitleIconComesFromPublicData) {
  ASSERT_EQ(Create(u"A", u"", Missing()), S_OK);
  auto a = Child(0);
  HWND aw = WindowOf(a.get());
  Bstr icon(u"icon"), picture(u"bitmap"), none(u"none");
  std::ifstream in(DOCHOST_FRAME_ICON, std::ios::binary);
  const std::string ico((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(ico.empty());
  Publish(manager, u"icon", ico);
  Publish(manager, u"bitmap", Bmp(4, 4));
  const LRESULT before = SendMessageW(aw, WM_GETICON, ICON_BIG, 0);
  // Missing data and a picture that is no icon change nothing.
  EXPECT_EQ(a->SetTitleIcon(none.get()), S_OK);
  EXPECT_EQ(a->SetTitleIcon(picture.get()), S_OK);
  EXPECT_EQ(SendMessageW(aw, WM_GETICON, ICON_BIG, 0), before);
  EXPECT_EQ(a->SetTitleIcon(nullptr), E_INVALIDARG);
  ASSERT_EQ(a->SetTitleIcon(icon.get()), S_OK);
  const LRESULT big = SendMessageW(aw, WM_GETICON, ICON_BIG, 0);
  EXPECT_NE(big, 0);
  EXPECT_NE(big, before);
  EXPECT_EQ(SendMessageW(aw, WM_GETICON, ICON_SMALL, 0), big);
}

TEST_F(FrameProviderTest, TheBrowserBarsAreTheHostsAlone) {
  ASSERT_EQ(Create(u"A", u"", Missing()), S_OK);
  auto a = Child(0);
  Bstr status(u"StatusBar");
  VARIANT_BOOL shown = VARIANT_FALSE;
  EXPECT_EQ(a->put_IEControlView(Text(u"auto"), status.get(), VARIANT_TRUE), E_NOINTERFACE);
  EXPECT_EQ(a->get_IEControlView(Text(u"auto"), status.get(), &shown), E_NOINTERFACE);
  EXPECT_EQ(provider->get_IEControlView(Text(u"auto"), nullptr, &shown), E_INVALIDARG);
  EXPECT_EQ(provider->get_IEControlView(Text(u"manual"), status.get(), &shown), E_INVALIDARG);
  EXPECT_EQ(provider->get_IEControlView(Variant(LONG{3}), status.get(), &shown), E_INVALIDARG);
  // This program carries no version record.
  Bstr version;
  EXPECT_EQ(provider->get_Version(&version), S_FALSE);
  EXPECT_EQ(version.get(), nullptr);
}

TEST_F(FrameProviderTest, PublicDataComesFromTheServerOnce) {
  folio::net::testing::TestServer server;
  server.Answer("/data.txt", folio::net::testing::Reply::Text("shared bytes"));
  server.Answer("/gone.txt", folio::net::testing::Reply::Status(404, "gone"));
  Bstr base(server.WUrl("/app/page.html")), id(u"d1"), url(u"../data.txt"), gone(u"/gone.txt"), other(u"d2");
  provider->put_BaseLocation(base.get());
  auto onError = folio::com::Make<RecordingFunction>();
  Bstr error(u"OnError");
  ASSERT_EQ(provider->SetEvent(error.get(), Variant(static_cast<IDispatch*>(onError.get()))), S_OK);
  ASSERT_EQ(provider->SetInnerData(id.get(), url.get()), S_OK);
  std::string bytes;
  ASSERT_TRUE(manager.GetPublicData(u"d1", &bytes));
  EXPECT_EQ(bytes, "shared bytes");
  // The same id again: an error event, and nothing fetched.
  const size_t requests = server.Requests().size();
  EXPECT_EQ(provider->SetInnerData(id.get(), url.get()), S_FALSE);
  EXPECT_EQ(server.Requests().size(), requests);
  ASSERT_EQ(onError->calls.size(), 1u);
  EXPECT_EQ(onError->calls[0][1], FrameMessageText(23));
  // A failing status stores nothing and raises no event.
  EXPECT_EQ(provider->SetInnerData(other.get(), gone.get()), 21);
  EXPECT_FALSE(manager.GetPublicData(u"d2", &bytes));
  EXPECT_EQ(onError->calls.size(), 1u);
  ASSERT_EQ(provider->DeleteInnerData(id.get()), S_OK);
  EXPECT_FALSE(manager.GetPublicData(u"d1", &bytes));
}

TEST_F(FrameProviderTest, TheSessionPageIsTheHostsAndFramesCallItThroughTheHost) {
  ASSERT_EQ(Create(u"A", u"", Missing()), S_OK);
  auto a = Child(0);
  Bstr url(u"http://srv/session.fol"), mode(u"hidden"), call(u"Save('a, b', 2)");
  Variant result;
  // Before the host has one, nobody can call it; a frame cannot make one.
  EXPECT_EQ(a->CallSessionScript(call.get(), &result), E_PENDING);
  EXPECT_EQ(a->CreateSessionProvider(url.get(), mode.get()), E_ACCESSDENIED);
  ASSERT_EQ(provider->CreateSessionProvider(url.get(), mode.get()), S_OK);
  RecordingBrowser* session = LastRecordingBrowser();
  EXPECT_EQ(provider->CreateSessionProvider(url.get(), mode.get()), static_cast<HRESULT>(0x8009000F));
  ASSERT_EQ(a->CallSessionScript(call.get(), &result), S_OK);
  EXPECT_EQ(session->document->script->calls, (std::vector<std::vector<std::u16string>>{{u"'a, b'", u"2"}}));
  ASSERT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 2);
  EXPECT_EQ(a->CallSessionScript(nullptr, &result), E_INVALIDARG);
}

}  // namespace
