// Frame windows with injected input and a recording provider: snapping and
// docking to the parent's edges, the system commands turned into frame
// events, the caption without maximize, the locked frame whose image
// buttons still click, and a dialog frame's own message loop. The frame's
// placement as a table of script values, pixels and tracked moves.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

#include "core/bstr.h"
#include "core/clock.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "dochost/frames/env_manager.h"
#include "dochost/frames/frame_maker.h"
#include "dochost/frames/frame_placement.h"
#include "dochost/frames/frame_registry.h"
#include "recording_browser.h"
#include "test_support.h"
#include "win/cursor.h"
#include "win/dialog.h"
#include "win/hook.h"
#include "win/input.h"
#include "win/module.h"
#include "win/position.h"
#include "win/resource.h"
#include "win/responder.h"
#include "win/send.h"
#include "win/window.h"

using namespace folio::dochost;
using folio::win::MouseButton;

namespace {

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

class RecordingFrameProvider final : public IFrameMakerProvider {
 public:
  std::vector<int> events;
  std::vector<UINT> loopMessages;  // what a dialog frame's loop offered
  std::vector<std::string> buttons;
  RECT button{};                   // the image button, on the screen
  bool locked = false, sizeEvents = false, xp = false, takeUserMessages = false;
  int layouts = 0, resizes = 0;
  std::function<bool(HWND)> start = [](HWND) { return true; };
  FramePlacement placement;

  LRESULT DispatchFrameEvent(int type, LPARAM parameter) override {
    if (type == FRAME_EVENT_KEY) {
      const auto* msg = reinterpret_cast<const MSG*>(parameter);
      loopMessages.push_back(msg->message);
      return takeUserMessages && msg->message == WM_USER + 7;
    }
    events.push_back(type);
    return 0;
  }
  int HitTestCaptionButton(POINT at) override {
    return at.x >= button.left && at.x < button.right && at.y >= button.top && at.y < button.bottom ? 0 : -1;
  }
  void ShowCaptionButton(int index, bool pressed) override {
    buttons.push_back((pressed ? "press " : "release ") + std::to_string(index));
  }
  void PaintCaptionButtons() override {}
  void RunCaptionButton(int index) override { buttons.push_back("run " + std::to_string(index)); }
  bool FrameLocked() override { return locked; }
  bool SizeEventEnabled() override { return sizeEvents; }
  bool XpBorder() override { return xp; }
  void ResizeToPlacement() override { ++resizes; }
  FramePlacement* Placement() override { return &placement; }
  void LayoutBrowser() override { ++layouts; }
  bool StartDialogFrame(HWND window, LPARAM) override { return start(window); }
};

struct FrameMakerTest : ::testing::Test {
  void SetUp() override {
    responder = std::make_shared<folio::win::ScriptedResponder>([](const std::string&) {});
    folio::win::SetResponder(responder);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"FrameMakerHost";
    RegisterClassExW(&wc);
    top = CreateWindowExW(0, u"FrameMakerHost", u"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                          nullptr, nullptr);
    host = CreateWindowExW(0, u"FrameMakerHost", u"", WS_CHILD | WS_VISIBLE, 0, 0, 800, 600, top, nullptr, nullptr,
                           nullptr);
    SetForegroundWindow(top);
    ASSERT_EQ(manager.Initialize(host, nullptr), 0);
    manager.SetMainWindow(host);
    maker = std::make_unique<CFrameMaker>(&manager, &provider);
  }
  void TearDown() override {
    maker.reset();
    manager.Destroy();
    DestroyWindow(top);
    UnregisterClassW(u"FrameMakerHost", nullptr);
    folio::win::SetResponder(nullptr);
  }

  // A modeless frame of the template at (x, y) of the host.
  HWND Frame(WORD id = IDD_FRAME_WINDOW, int x = 100, int y = 100) {
    maker->templateId = id;
    HWND frame = maker->Create(host, 0);
    EXPECT_NE(frame, nullptr);
    SetWindowPos(frame, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(frame, SW_SHOW);
    Pump();
    return frame;
  }

  RECT Rect(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r;
  }

  // Presses at `from`, moves through `to` (each move its own), releases.
  // Each drag comes well after the last: no press makes a double click.
  void Drag(POINT from, const std::vector<POINT>& to) {
    clock->Advance(std::chrono::seconds(5));
    folio::win::MouseDown(MouseButton::Left, from);
    for (const POINT& p : to) {
      folio::win::MouseMoveTo(p);
      folio::win::KeyPress(VK_SHIFT);  // keeps the moves apart
    }
    folio::win::MouseUp(MouseButton::Left, to.empty() ? from : to.back());
    Pump();
  }

  folio::com::testing::TempHome home;
  std::shared_ptr<folio::core::VirtualClock> clock = std::make_shared<folio::core::VirtualClock>();
  folio::core::ScopedClock scopedClock{clock};
  std::shared_ptr<folio::win::ScriptedResponder> responder;
  CEnvManager manager;
  RecordingFrameProvider provider;
  std::unique_ptr<CFrameMaker> maker;
  HWND top = nullptr, host = nullptr;
};

TEST_F(FrameMakerTest, TheTemplatesGiveTheirStyles) {
  const struct {
    WORD id;
    DWORD has, hasNot;
  } cases[] = {
      {IDD_FRAME_WINDOW, WS_CHILD | WS_CAPTION | WS_THICKFRAME | WS_MAXIMIZEBOX, WS_POPUP},
      {IDD_FRAME_SUNKEN, WS_CHILD | WS_SYSMENU, WS_CAPTION},
      {IDD_FRAME_BAR, WS_CHILD, WS_CAPTION | WS_SYSMENU},
      {IDD_FRAME_TOOL, WS_CHILD | WS_CAPTION, WS_THICKFRAME},
  };
  for (const auto& c : cases) {
    CFrameMaker one(&manager, &provider);
    one.templateId = c.id;
    HWND frame = one.Create(host, 0);
    ASSERT_NE(frame, nullptr) << c.id;
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(frame, GWL_STYLE));
    EXPECT_EQ(style & c.has, c.has) << c.id;
    EXPECT_EQ(style & c.hasNot, 0u) << c.id;
    EXPECT_EQ(GetParent(frame), host);
    EXPECT_FALSE(one.IsDialogFrame());
  }
  for (WORD id : {IDD_DIALOG_FRAME, IDD_DIALOG_FRAME_SIZABLE, IDD_DIALOG_FRAME_PLAIN}) {
    maker->templateId = id;
    EXPECT_TRUE(maker->IsDialogFrame()) << id;
  }
}

TEST_F(FrameMakerTest, DraggingSnapsWithinTheDistanceHoldsTheEdgeAndLetsGoPastIt) {
  HWND frame = Frame();
  const RECT start = Rect(frame);
  const LONG width = start.right - start.left;
  const POINT grip{start.left + 40, start.top + 10};
  // The host's right edge is at 800: a drag leaving 6 pixels to it.
  const LONG toEdge = 800 - start.right - 6;

  // Snap distance 0: the window lands where the mouse put it.
  Drag(grip, {{grip.x + toEdge, grip.y}});
  EXPECT_EQ(Rect(frame).right, 794);
  EXPECT_EQ(maker->docking.dockedRight, 0);

  // Within 20: docked to the edge; small moves hold it there.
  SetWindowPos(frame, nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  maker->docking.snapRight = 20;
  Drag(grip, {{grip.x + toEdge, grip.y}, {grip.x + toEdge - 8, grip.y + 3}});
  EXPECT_EQ(Rect(frame).right, 800);
  EXPECT_EQ(Rect(frame).top, start.top + 3);
  EXPECT_EQ(maker->docking.dockedRight, 1);

  // Past it, within the same drag: the window is where the mouse put it.
  SetWindowPos(frame, nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  Drag(grip, {{grip.x + toEdge, grip.y}, {grip.x + toEdge - 30, grip.y}});
  EXPECT_EQ(Rect(frame).right, 794 - 30);
  EXPECT_EQ(Rect(frame).right - Rect(frame).left, width);
  EXPECT_EQ(maker->docking.dockedRight, 0);

  // The docking moves work whatever the snap distance.
  maker->docking.snapRight = 0;
  maker->docking.DockRight();
  EXPECT_EQ(Rect(frame).right, 800);
  EXPECT_EQ(maker->docking.dockedRight, 1);
  maker->docking.DockLeft();
  EXPECT_EQ(Rect(frame).left, 0);
  EXPECT_EQ(maker->docking.dockedLeft, 1);
  EXPECT_EQ(maker->docking.dockedRight, 0);
  maker->docking.DockBottom();
  EXPECT_EQ(Rect(frame).bottom, 600);
  maker->docking.DockTop();
  EXPECT_EQ(Rect(frame).top, 0);
  EXPECT_EQ(Rect(frame).left, 0);
  // A maximized window is not moved.
  ShowWindow(frame, SW_MAXIMIZE);
  const RECT maximized = Rect(frame);
  maker->docking.DockRight();
  EXPECT_EQ(Rect(frame).left, maximized.left);
}

TEST_F(FrameMakerTest, SystemCommandsBecomeFrameEvents) {
  HWND frame = Frame();
  // Close only reports: the frame hears it, the control is asked to drop it.
  SendMessageW(frame, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(provider.events, std::vector<int>{FRAME_EVENT_CLOSE});
  EXPECT_TRUE(IsWindow(frame));
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, host, WM_FRAME_CLOSE, WM_FRAME_CLOSE, PM_REMOVE));
  EXPECT_EQ(reinterpret_cast<HWND>(msg.lParam), frame);

  provider.events.clear();
  SendMessageW(frame, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(frame));
  SendMessageW(frame, WM_SYSCOMMAND, SC_RESTORE_CAPTION, 0);
  EXPECT_FALSE(IsIconic(frame));
  SendMessageW(frame, WM_SYSCOMMAND, SC_MAXIMIZE_CAPTION, 0);
  EXPECT_TRUE(IsZoomed(frame));
  Pump();
  EXPECT_EQ(provider.events, (std::vector<int>{FRAME_EVENT_MINIMIZE, FRAME_EVENT_RESTORE, FRAME_EVENT_MAXIMIZE}));
  EXPECT_EQ(provider.resizes, 2);

  // Without a caption when maximized, with it again when restored.
  maker->showMaxCaption = 0;
  SendMessageW(frame, WM_SYSCOMMAND, SC_RESTORE, 0);
  SendMessageW(frame, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_EQ(GetWindowLongPtrW(frame, GWL_STYLE) & WS_CAPTION, 0);
  SendMessageW(frame, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_EQ(GetWindowLongPtrW(frame, GWL_STYLE) & WS_CAPTION, WS_CAPTION);
  EXPECT_FALSE(IsZoomed(frame));

  // Sizes lay the browser out, and post the size event when asked to.
  Pump();
  provider.events.clear();
  const int layouts = provider.layouts;
  provider.sizeEvents = true;
  SetWindowPos(frame, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  EXPECT_GT(provider.layouts, layouts);
  EXPECT_EQ(provider.events, std::vector<int>{FRAME_EVENT_SIZE});

  // A click activates the frame in the control's list, and activates.
  manager.InsertWindow(frame, nullptr, 0);
  manager.Activate(host);
  EXPECT_EQ(SendMessageW(frame, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top), MAKELPARAM(HTCAPTION, WM_LBUTTONDOWN)),
            MA_ACTIVATE);
  EXPECT_EQ(manager.TopWindow(), frame);
}

HHOOK g_activationHook = nullptr;
std::vector<std::pair<HWND, WPARAM>>* g_activations = nullptr;

LRESULT CALLBACK SeeActivations(int code, WPARAM wParam, LPARAM lParam) {
  const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code >= 0 && sent && sent->message == WM_NCACTIVATE && g_activations)
    g_activations->push_back({sent->hwnd, sent->wParam});
  return CallNextHookEx(g_activationHook, code, wParam, lParam);
}

TEST_F(FrameMakerTest, TheActiveFrameKeepsItsCaptionActive) {
  auto unknown = folio::com::Make<folio::dochost::testing::Dispatching<IDispatch>>();
  HWND a = Frame();
  CFrameMaker other(&manager, &provider);
  HWND b = other.Create(host, 0);
  ASSERT_EQ(manager.RegisterFrame(u"A", unknown.get(), a, host, 0), 0);
  ASSERT_EQ(manager.RegisterFrame(u"B", unknown.get(), b, host, 0), 0);
  ASSERT_EQ(manager.TopWindow(), b);
  std::vector<std::pair<HWND, WPARAM>> seen;
  g_activations = &seen;
  g_activationHook = SetWindowsHookExW(WH_CALLWNDPROC, SeeActivations, nullptr, GetCurrentThreadId());

  // Another frame activated by the system: the active one is told, and the
  // other's caption is not drawn active.
  EXPECT_EQ(SendMessageW(a, WM_NCACTIVATE, TRUE, 0), 0);
  EXPECT_EQ(seen, (std::vector<std::pair<HWND, WPARAM>>{{a, TRUE}, {b, TRUE}}));
  EXPECT_EQ(manager.TopWindow(), b);
  // The active frame deactivated by the system keeps its caption.
  EXPECT_EQ(SendMessageW(b, WM_NCACTIVATE, FALSE, 0), 0);
  // A dialog frame follows the system.
  other.templateId = IDD_DIALOG_FRAME;
  EXPECT_NE(SendMessageW(b, WM_NCACTIVATE, FALSE, 0), 0);

  UnhookWindowsHookEx(g_activationHook);
  g_activations = nullptr;
}

TEST_F(FrameMakerTest, ALockedFrameNeitherDragsNorMaximizesButItsButtonsClick) {
  HWND frame = Frame();
  const RECT start = Rect(frame);
  const POINT grip{start.left + 40, start.top + 10};
  provider.button = {start.left + 80, start.top + 5, start.left + 96, start.top + 20};
  const POINT onButton{start.left + 85, start.top + 10};
  provider.locked = true;

  Drag(grip, {{grip.x + 50, grip.y + 40}});
  EXPECT_EQ(Rect(frame).left, start.left);
  EXPECT_EQ(Rect(frame).top, start.top);
  SendMessageW(frame, WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(grip.x, grip.y));
  EXPECT_FALSE(IsZoomed(frame));

  // Pressed and released on the button: it runs; released elsewhere: not.
  Drag(onButton, {});
  EXPECT_EQ(provider.buttons, (std::vector<std::string>{"press 0", "release 0", "run 0"}));
  provider.buttons.clear();
  Drag(onButton, {{grip.x, grip.y + 100}});
  EXPECT_EQ(provider.buttons, (std::vector<std::string>{"press 0", "release 0"}));
  EXPECT_EQ(maker->pressedButton, -1);
  EXPECT_EQ(maker->capturing, 0);

  // Unlocked, the caption drags and a double click maximizes; a double
  // click on the button does not.
  provider.locked = false;
  SendMessageW(frame, WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(onButton.x, onButton.y));
  EXPECT_FALSE(IsZoomed(frame));
  Drag(grip, {{grip.x + 50, grip.y + 40}});
  EXPECT_EQ(Rect(frame).left, start.left + 50);
  SendMessageW(frame, WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(grip.x + 50, grip.y + 40));
  EXPECT_TRUE(IsZoomed(frame));
}

TEST_F(FrameMakerTest, ADialogFrameRunsItsOwnLoopUntilClosed) {
  maker->templateId = IDD_DIALOG_FRAME;
  HWND seen = nullptr;
  provider.takeUserMessages = true;
  provider.start = [&](HWND window) {
    seen = window;
    PostMessageW(window, WM_USER + 7, 0, 0);  // taken by the provider
    PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    return true;
  };
  EXPECT_EQ(maker->DoModal(host, 1), 0);
  ASSERT_NE(seen, nullptr);
  EXPECT_FALSE(IsWindow(seen));
  ASSERT_GE(provider.loopMessages.size(), 2u);
  EXPECT_EQ(std::vector<UINT>(provider.loopMessages.end() - 2, provider.loopMessages.end()),
            (std::vector<UINT>{WM_USER + 7, WM_SYSCOMMAND}));
  // The close of a dialog frame is no frame event.
  EXPECT_TRUE(provider.events.empty());

  // A start that fails, or no parameter: -1 at once.
  provider.start = [](HWND) { return false; };
  EXPECT_EQ(maker->DoModal(host, 1), -1);
  provider.start = [](HWND) { return true; };
  EXPECT_EQ(maker->DoModal(host, 0), -1);
}

TEST(FramePlacement, CoordinatesReadFromScriptValues) {
  const auto text = [](const char16_t* t) { return folio::core::Variant(std::u16string_view(t)); };
  folio::core::Variant r8, r4, i4, missing, empty;
  r8.vt = VT_R8, r8.dblVal = 2.9;
  r4.vt = VT_R4, r4.fltVal = -3.7f;
  i4.vt = VT_I4, i4.lVal = 77;
  missing.vt = VT_ERROR, missing.scode = DISP_E_PARAMNOTFOUND;
  folio::core::Variant huge;
  huge.vt = VT_R8, huge.dblVal = 1e300;
  const struct {
    const VARIANT* value;
    LONG expected;
    int percent;
  } cases[] = {
      {nullptr, 200, 0},     {&missing, 200, 0},     {&i4, 77, 0},          {&r8, 2, 0},
      {&r4, -3, 0},  // a float is truncated like a double
      {&huge, 0x7FFFFFFF, 0}, {&empty, 0, 0},
  };
  for (const auto& c : cases) {
    LONG value = -1;
    int percent = -1;
    FramePlacement::ReadCoordinate(c.value, &value, &percent);
    EXPECT_EQ(value, c.expected);
    EXPECT_EQ(percent, c.percent);
  }
  for (const auto& [t, expected, percent] : {std::tuple{u"50%", 50, 1}, {u"120", 120, 0}, {u" 30 %", 30, 1},
                                             {u"abc", 0, 0}}) {
    const folio::core::Variant v = text(t);
    LONG value = -1;
    int isPercent = -1;
    FramePlacement::ReadCoordinate(&v, &value, &isPercent);
    EXPECT_EQ(value, expected) << folio::core::Utf16ToUtf8(t);
    EXPECT_EQ(isPercent, percent) << folio::core::Utf16ToUtf8(t);
  }
}

TEST(FramePlacement, PerCentIsOnePixelOverAndReadsBackAsText) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"PlacementWindow";
  RegisterClassExW(&wc);
  HWND parent = CreateWindowExW(0, u"PlacementWindow", u"", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
  HWND frame = CreateWindowExW(0, u"PlacementWindow", u"", WS_CHILD, 0, 0, 100, 100, parent, nullptr, nullptr, nullptr);
  HWND flat = CreateWindowExW(0, u"PlacementWindow", u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);

  FramePlacement placement;
  const folio::core::Variant half(std::u16string_view(u"50%")), pixels(std::u16string_view(u"120"));
  placement.SetFromVariants(&half, &pixels, &half, nullptr);
  EXPECT_EQ(placement.ToPixels(nullptr, frame, PLACEMENT_X), 401);
  EXPECT_EQ(placement.ToPixels(nullptr, frame, PLACEMENT_WIDTH), 401);
  EXPECT_EQ(placement.ToPixels(nullptr, frame, PLACEMENT_Y), 120);
  EXPECT_EQ(placement.ToPixels(nullptr, frame, PLACEMENT_HEIGHT), 200);
  EXPECT_EQ(placement.ToPixels(nullptr, frame, 7), 200);
  EXPECT_EQ(placement.ToPixels(flat, frame, PLACEMENT_X), 1);  // a parent of no size counts as one pixel
  EXPECT_EQ(placement.ToPixels(nullptr, flat, PLACEMENT_X), 0);  // no parent at all
  EXPECT_TRUE(placement.AnyPercent());

  folio::core::Variant out;
  ASSERT_EQ(placement.ToVariant(PLACEMENT_X, &out), S_OK);
  ASSERT_EQ(out.vt, VT_BSTR);
  EXPECT_EQ(std::u16string(out.bstrVal), u"50%");
  out.Clear();
  ASSERT_EQ(placement.ToVariant(PLACEMENT_Y, &out), S_OK);
  EXPECT_EQ(out.vt, VT_I4);
  EXPECT_EQ(out.lVal, 120);

  // Tracked moves: the first sees the parent's size; a move keeps per cent
  // as per cent; a minimized window's moves are passed over.
  placement.tracking = 1;
  EXPECT_EQ(placement.TrackMove(frame), 1);
  SetWindowPos(frame, nullptr, 200, 150, 400, 300, SWP_NOZORDER);
  EXPECT_EQ(placement.TrackMove(frame), 1);
  EXPECT_EQ(placement.x, 25);
  EXPECT_EQ(placement.percentX, 1);
  EXPECT_EQ(placement.y, 150);
  EXPECT_EQ(placement.width, 50);
  EXPECT_EQ(placement.height, 300);
  ShowWindow(frame, SW_MINIMIZE);
  EXPECT_EQ(placement.TrackMove(frame), 1);
  EXPECT_EQ(placement.skipNextMove, 1);
  ShowWindow(frame, SW_RESTORE);
  SetWindowPos(frame, nullptr, 400, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  placement.TrackMove(frame);
  EXPECT_EQ(placement.x, 25);  // the move after the minimize only clears the mark
  EXPECT_EQ(placement.skipNextMove, 0);
  placement.TrackMove(frame);
  EXPECT_EQ(placement.x, 50);
  // The parent resized: the values stay.
  SetWindowPos(parent, nullptr, 0, 0, 400, 600, SWP_NOMOVE | SWP_NOZORDER);
  placement.TrackMove(frame);
  EXPECT_EQ(placement.x, 50);
  // A parent of no size counts as one pixel each way.
  HWND inFlat = CreateWindowExW(0, u"PlacementWindow", u"", WS_CHILD, 3, 4, 5, 6, flat, nullptr, nullptr, nullptr);
  FramePlacement flatPlacement;
  flatPlacement.percentX = flatPlacement.percentHeight = 1;
  flatPlacement.tracking = 1;
  flatPlacement.TrackMove(inFlat);  // sees the parent's size
  SetWindowPos(inFlat, nullptr, 7, 8, 5, 6, SWP_NOZORDER);
  EXPECT_EQ(flatPlacement.TrackMove(inFlat), 1);
  EXPECT_EQ(flatPlacement.x, 700);
  EXPECT_EQ(flatPlacement.height, 600);
  EXPECT_EQ(placement.TrackMove(nullptr), 0);
  EXPECT_EQ(placement.TrackMove(flat), 0);

  DestroyWindow(parent);
  DestroyWindow(flat);
  UnregisterClassW(u"PlacementWindow", nullptr);
}

TEST(FrameResources, TheLibraryCarriesTheTemplatesAndTheFrameIcon) {
  void* library = dlopen(QUILLON_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  HMODULE quillon = GetModuleHandleW(u"libQuillon.so");
  ASSERT_NE(quillon, nullptr);
  // Sizes in dialog units, as the templates give them, turned into pixels.
  for (WORD id : {IDD_FRAME_BAR, IDD_FRAME_WINDOW, IDD_SESSION, IDD_FRAME_SUNKEN, IDD_FRAME_TOOL, IDD_DIALOG_FRAME,
                  IDD_DIALOG_FRAME_SIZABLE, IDD_DIALOG_FRAME_PLAIN}) {
    SIZE size{};
    EXPECT_TRUE(folio::win::DialogTemplateSize(quillon, MAKEINTRESOURCEW(id), &size)) << id;
    EXPECT_GT(size.cx, 0) << id;
  }
  EXPECT_NE(LoadIconW(quillon, MAKEINTRESOURCEW(IDI_FRAME)), nullptr);
  dlclose(library);
}

}  // namespace
