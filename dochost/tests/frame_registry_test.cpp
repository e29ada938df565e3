// The frame-window registry with real windows and recording providers: what
// registering a control and frames writes, the codes of the refusals, the
// removal of a frame with its children (each provider freed once, nothing
// left behind) and the activation trace as a hook and the flash log see it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "com/object.h"
#include "core/wtext.h"
#include "dochost/frames/env_manager.h"
#include "dochost/frames/frame_registry.h"
#include "recording_browser.h"
#include "test_support.h"
#include "win/hook.h"
#include "win/msgbox.h"
#include "win/position.h"
#include "win/responder.h"
#include "win/window.h"

using namespace folio::dochost;

namespace {

std::vector<std::string>* g_trace = nullptr;

struct IRecordingFrameProvider : IDispatch {
  FOLIO_IID("A6CA4B81-DAB4-4634-A78D-FED3B12A5F27");
};

// Answers for the frame provider's interface and counts what it is asked to
// free, in the shared trace as "free <name>".
class RecordingProvider final : public folio::dochost::testing::Dispatching<IRecordingFrameProvider> {
 public:
  explicit RecordingProvider(std::string name) : m_name(std::move(name)) {}
  int frees = 0;
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    if (id != DISPID_FRAME_RESOURCE_FREE) return DISP_E_MEMBERNOTFOUND;
    ++frees;
    if (g_trace) g_trace->push_back("free " + m_name);
    return S_OK;
  }

 private:
  std::string m_name;
};

std::map<HWND, std::string>* g_names = nullptr;

std::string NameOf(HWND window) {
  auto at = g_names->find(window);
  return at == g_names->end() ? "?" : at->second;
}

LRESULT CALLBACK TraceSent(int code, WPARAM wParam, LPARAM lParam) {
  const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code >= 0 && sent && sent->message == WM_SETFOCUS && g_trace) g_trace->push_back("focus " + NameOf(sent->hwnd));
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

struct FrameRegistryTest : ::testing::Test {
  void SetUp() override {
    responder = std::make_shared<folio::win::ScriptedResponder>([](const std::string&) {});
    folio::win::SetResponder(responder);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"FrameRegistryWindow";
    RegisterClassExW(&wc);
    g_names = &names;
    g_trace = &trace;
    // top > one > two > host: the control's ancestor is top.
    top = Make("top", nullptr, WS_OVERLAPPEDWINDOW);
    HWND one = Make("one", top), two = Make("two", one);
    host = Make("host", two);
    ASSERT_EQ(manager.Initialize(host, nullptr), 0);
  }
  void TearDown() override {
    manager.Destroy();
    for (HWND w : made)
      if (IsWindow(w)) DestroyWindow(w);
    UnregisterClassW(u"FrameRegistryWindow", nullptr);
    folio::win::SetResponder(nullptr);
    g_trace = nullptr;
    g_names = nullptr;
  }

  HWND Make(const std::string& name, HWND parent, DWORD style = WS_CHILD | WS_VISIBLE) {
    HWND w = CreateWindowExW(0, u"FrameRegistryWindow", u"", parent ? style : WS_POPUP | (style & ~WS_CHILD), 0, 0, 100, 100,
                             parent, nullptr, nullptr, nullptr);
    names[w] = name;
    made.push_back(w);
    return w;
  }

  // A frame window under `parent` with a provider of its own, registered.
  HWND Frame(const std::string& id, HWND parent, int unit = 0) {
    HWND w = Make(id, parent);
    auto provider = folio::com::Make<RecordingProvider>(id);
    providers[id] = provider;
    EXPECT_EQ(manager.RegisterFrame(folio::core::Utf8ToUtf16(id).c_str(), provider.get(), w, nullptr, unit), 0) << id;
    return w;
  }

  // The frame events posted to the frames, as "<frame> <event>".
  std::vector<std::string> Posted() {
    std::vector<std::string> posted;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_FRAME_EVENT, WM_FRAME_EVENT, PM_REMOVE))
      posted.push_back(NameOf(msg.hwnd) + " " + std::to_string(msg.wParam));
    return posted;
  }

  std::vector<std::string> Flashes(size_t from) {
    std::vector<std::string> flashes;
    const auto noticed = responder->Noticed();
    for (size_t i = from; i < noticed.size(); ++i)
      if (noticed[i].kind == folio::win::Notice::Kind::Flash)
        flashes.push_back(NameOf(noticed[i].hwnd) + (noticed[i].flashFlags == FLASHW_STOP ? " stop" : " caption ") +
                          (noticed[i].flashFlags == FLASHW_STOP ? "" : std::to_string(noticed[i].flashCount)));
    return flashes;
  }

  folio::com::testing::TempHome home;
  std::shared_ptr<folio::win::ScriptedResponder> responder;
  std::map<HWND, std::string> names;
  std::vector<std::string> trace;
  std::vector<HWND> made;
  std::map<std::string, folio::com::ComPtr<RecordingProvider>> providers;
  CEnvManager manager;
  HWND top = nullptr, host = nullptr;
};

TEST_F(FrameRegistryTest, TheControlIsRecordedWithItsAncestorAndAWindowWithoutParentAnswersEight) {
  const FrameWindowRecord* own = manager.FrameOfWindow(host);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->role, FRAME_ROLE_HOST);
  EXPECT_EQ(own->folder, manager.OwnFolder());
  const FrameWindowRecord* ancestor = manager.FrameOfWindow(top);
  ASSERT_NE(ancestor, nullptr);
  EXPECT_EQ(ancestor->role, FRAME_ROLE_ANCESTOR);
  EXPECT_EQ(ancestor->folder, manager.OwnFolder());

  // A shorter chain gives the highest window; none at all answers 8.
  HWND shortTop = Make("short", nullptr), shortHost = Make("shortHost", shortTop), lone = Make("lone", nullptr);
  CEnvManager second, third;
  EXPECT_EQ(second.Initialize(shortHost, nullptr), 0);
  EXPECT_EQ(second.FrameOfWindow(shortTop)->role, FRAME_ROLE_ANCESTOR);
  EXPECT_EQ(third.Initialize(lone, nullptr), ENV_TOP_WINDOW);
  EXPECT_EQ(third.FrameOfWindow(lone)->role, FRAME_ROLE_HOST);

  // The control's own window unregistered gives up its share.
  const int live = CEnvManager::LiveManagers();
  EXPECT_EQ(third.UnregisterFrame(lone), 0);
  EXPECT_EQ(CEnvManager::LiveManagers(), live - 1);
  EXPECT_EQ(manager.FrameOfWindow(lone), nullptr);
}

TEST_F(FrameRegistryTest, RefusedRegistrationsCreateNothing) {
  auto provider = folio::com::Make<RecordingProvider>("p");
  HWND stray = Make("stray", nullptr), strayChild = Make("strayChild", stray), frame = Make("frame", host);
  struct Case {
    const char16_t* id;
    IUnknown* provider;
    HWND window;
    HWND parent;
    int code;
  };
  const Case cases[] = {
      {nullptr, provider.get(), frame, nullptr, 1},
      {u"", provider.get(), frame, nullptr, 1},
      {u"A", nullptr, frame, nullptr, 1},
      {u"A", provider.get(), nullptr, nullptr, 1},
      {u"A", provider.get(), strayChild, nullptr, PT_NOTFOUND},  // its parent is not registered
      {u"A", provider.get(), frame, stray, PT_NOTFOUND},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(manager.RegisterFrame(c.id, c.provider, c.window, c.parent, 0), c.code);
    EXPECT_EQ(manager.FrameOfWindow(strayChild), nullptr);
    EXPECT_EQ(manager.FrameOfWindow(frame), nullptr);
    EXPECT_TRUE(manager.FramesWithId(u"A").empty());
    EXPECT_FALSE(manager.HasChild(host, u"A"));
  }
  EXPECT_EQ(provider->frees, 0);

  // One id once under a parent; the same id under another parent is a second frame.
  HWND a = Frame("A", host);
  HWND twin = Make("twin", host);
  EXPECT_EQ(manager.RegisterFrame(u"A", provider.get(), twin, nullptr, 0), 1);
  EXPECT_EQ(manager.FrameOfWindow(twin), nullptr);
  HWND b = Frame("B", host);
  HWND nested = Make("nestedA", b);
  EXPECT_EQ(manager.RegisterFrame(u"a", provider.get(), nested, nullptr, 0), 0);  // names ignore case per parent
  EXPECT_TRUE(manager.HasChild(host, u"A"));
  EXPECT_TRUE(manager.HasChild(b, u"A"));
  EXPECT_EQ(manager.FramesWithId(u"A").size(), 2u);
  EXPECT_EQ(manager.ProviderOfWindow(a), providers["A"].get());
  EXPECT_EQ(folio::core::Utf16ToUtf8(manager.FrameOfWindow(nested)->frameId), "a");
  EXPECT_EQ(manager.FrameOfWindow(nested)->role, FRAME_ROLE_FRAME);
}

TEST_F(FrameRegistryTest, RemovingAFrameFreesItsChildrenOnceAndLeavesNothing) {
  HWND a = Frame("A", host);
  HWND a1 = Frame("A1", a);
  HWND a11 = Frame("A11", a1);
  HWND a2 = Frame("A2", a);
  HWND b = Frame("B", host);
  trace.clear();
  EXPECT_EQ(manager.UnregisterFrame(a), 0);
  std::sort(trace.begin(), trace.end());
  EXPECT_EQ(trace, (std::vector<std::string>{"free A", "free A1", "free A11", "free A2"}));
  for (HWND w : {a, a1, a11, a2}) {
    EXPECT_FALSE(IsWindow(w)) << NameOf(w);
    EXPECT_EQ(manager.FrameOfWindow(w), nullptr) << NameOf(w);
  }
  for (const char16_t* id : {u"A", u"A1", u"A11", u"A2"}) EXPECT_TRUE(manager.FramesWithId(id).empty());
  for (const char* id : {"A", "A1", "A11", "A2"}) EXPECT_EQ(providers[id]->frees, 1) << id;
  // Only the test's own references are left.
  for (const char* id : {"A", "A1", "A11", "A2"}) {
    providers[id]->AddRef();
    EXPECT_EQ(providers[id]->Release(), 1u) << id;
  }
  EXPECT_TRUE(IsWindow(b));
  EXPECT_NE(manager.FrameOfWindow(b), nullptr);
  EXPECT_EQ(manager.UnregisterFrame(a), PT_NOTFOUND);

  // The control going takes its remaining frames with it.
  manager.Destroy();
  EXPECT_EQ(providers["B"]->frees, 1);
  EXPECT_FALSE(IsWindow(b));
}

TEST_F(FrameRegistryTest, ActivationStopsThePreviousCaptionRaisesTheNewFrameAndTellsBoth) {
  HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, TraceSent, nullptr, GetCurrentThreadId());
  manager.SetMainWindow(host);
  HWND a = Frame("A", host);
  HWND b = Frame("B", host);
  Posted();
  trace.clear();
  size_t flashes = responder->Noticed().size();

  EXPECT_EQ(manager.Activate(a), 0);
  EXPECT_EQ(Flashes(flashes), (std::vector<std::string>{"B stop", "A caption 2"}));
  EXPECT_EQ(Posted(), (std::vector<std::string>{"B 12", "A 11"}));
  EXPECT_EQ(trace, std::vector<std::string>{"focus A"});
  EXPECT_EQ(GetWindow(host, GW_CHILD), a);
  EXPECT_EQ(manager.TopWindow(), a);

  // The frame at the head already: nothing at all.
  trace.clear();
  flashes = responder->Noticed().size();
  EXPECT_EQ(manager.Activate(a), 0);
  EXPECT_TRUE(Posted().empty());
  EXPECT_TRUE(trace.empty());
  EXPECT_TRUE(Flashes(flashes).empty());
  EXPECT_EQ(manager.Activate(reinterpret_cast<HWND>(0x777)), ENV_NOT_IN_LIST);

  // A unit-flagged frame leaves the previous caption alone.
  flashes = responder->Noticed().size();
  HWND u = Frame("U", host, 1);
  EXPECT_EQ(Flashes(flashes), std::vector<std::string>{"U caption 2"});
  EXPECT_EQ(Posted(), (std::vector<std::string>{"A 12", "U 11"}));

  // A frame deep down: each ancestor is raised and records its active child.
  HWND b1 = Frame("B1", b);
  HWND b11 = Frame("B11", b1);
  manager.Activate(a);
  Posted();
  EXPECT_EQ(manager.Activate(b11), 0);
  EXPECT_EQ(Posted(), (std::vector<std::string>{"A 12", "B11 11"}));
  EXPECT_EQ(GetWindow(host, GW_CHILD), b);
  EXPECT_EQ(manager.FrameDataOfWindow(b1)->activeChild, b11);
  EXPECT_EQ(manager.FrameDataOfWindow(b)->activeChild, b1);
  auto* control = static_cast<ControlFolderData*>(manager.OwnFolder()->data);
  EXPECT_EQ(control->activeChild, b);
  // The control's own window: its folder's active child, no flashing.
  flashes = responder->Noticed().size();
  EXPECT_EQ(manager.Activate(host), 0);
  EXPECT_EQ(control->activeChild, host);
  EXPECT_EQ(Flashes(flashes), std::vector<std::string>{"B11 stop"});
  EXPECT_EQ(Posted(), (std::vector<std::string>{"B11 12", "host 11"}));
  EXPECT_EQ(manager.Windows().front(), host);
  (void)u;
  UnhookWindowsHookEx(hook);
}

}  // namespace
