// The drag loop over injected mouse and key input between two windows of
// the process, with drop targets that record what they are told.
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <string>
#include <vector>

#include "win/drag_drop.h"
#include "win_test_support.h"

namespace folio::win::test {
namespace {

// A data object that offers nothing the loop reads: the loop only hands it
// on.
class NoData final : public IDataObject {
 public:
  HRESULT QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetData(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
  HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
  HRESULT QueryGetData(FORMATETC*) override { return DV_E_FORMATETC; }
  HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
  HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }
};

// Goes on while the left button is held; Escape gives up.
class Source final : public IDropSource {
 public:
  HRESULT QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT QueryContinueDrag(BOOL escape, DWORD keys) override {
    if (escape) return DRAGDROP_S_CANCEL;
    return keys & MK_LBUTTON ? S_OK : DRAGDROP_S_DROP;
  }
  HRESULT GiveFeedback(DWORD effect) override {
    feedback.push_back(effect);
    return DRAGDROP_S_USEDEFAULTCURSORS;
  }
  std::vector<DWORD> feedback;
};

// Records the calls, the client point and the keys; answers `answer`.
class Target final : public IDropTarget {
 public:
  Target(const char* name, std::vector<std::string>* log, HWND window) : m_name(name), m_log(log), m_window(window) {}
  HRESULT QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  HRESULT DragEnter(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override {
    Note("enter", pt, keys, data != nullptr);
    *effect = answer;
    return S_OK;
  }
  HRESULT DragOver(DWORD keys, POINTL pt, DWORD* effect) override {
    Note("over", pt, keys, false);
    *effect = answer;
    return S_OK;
  }
  HRESULT DragLeave() override {
    m_log->push_back(m_name + " leave");
    return S_OK;
  }
  HRESULT Drop(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override {
    Note("drop", pt, keys, data != nullptr);
    *effect = answer;
    return S_OK;
  }
  DWORD answer = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
  ULONG refs = 1;

 private:
  void Note(const char* what, POINTL pt, DWORD keys, bool data) {
    POINT p{pt.x, pt.y};
    ScreenToClient(m_window, &p);
    std::string line = m_name + " " + what + " " + std::to_string(p.x) + "," + std::to_string(p.y);
    if (keys & MK_CONTROL) line += " ctrl";
    if (!(keys & MK_LBUTTON)) line += " up";
    if (data) line += " data";
    m_log->push_back(line);
  }
  std::string m_name;
  std::vector<std::string>* m_log;
  HWND m_window;
};

class DragDrop : public ::testing::Test {
 protected:
  void SetUp() override {
    top = rec.Create("top", WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 400, 200});
    a = rec.Create("a", WS_CHILD | WS_VISIBLE, top, {10, 10, 110, 110});
    b = rec.Create("b", WS_CHILD | WS_VISIBLE, top, {200, 10, 300, 110});
    inner = rec.Create("inner", WS_CHILD | WS_VISIBLE, b, {10, 10, 50, 50});
    Pump();
  }
  void TearDown() override {
    SetModalInputSource(nullptr);
    RevokeDragDrop(a);
    RevokeDragDrop(b);
    ReleaseCapture();
    DestroyWindow(top);
  }
  // Input played one step whenever the loop has none: queued moves would
  // be taken together, as a person's quick moves are.
  void Play(std::vector<std::function<void()>> steps) {
    m_steps = std::move(steps);
    m_next = 0;
    SetModalInputSource([this] {
      if (m_next == m_steps.size()) return false;
      m_steps[m_next++]();
      return true;
    });
  }
  std::vector<std::function<void()>> m_steps;
  size_t m_next = 0;
  POINT At(HWND w, int x, int y) {
    POINT pt{x, y};
    ClientToScreen(w, &pt);
    return pt;
  }
  VirtualTime time;
  Recorder rec;
  HWND top = nullptr, a = nullptr, b = nullptr, inner = nullptr;
  std::vector<std::string> log;
  NoData data;
  Source source;
  // A target lives as long as the fixture: the tear-down revokes the
  // registrations a test left, which releases their targets.
  Target& MakeTarget(const char* name, HWND window) { return m_targets.emplace_back(name, &log, window); }
  std::list<Target> m_targets;
};

TEST_F(DragDrop, TargetsAreToldInOrderAndTheEffectsIntersect) {
  Target& ta = MakeTarget("a", a);
  Target& tb = MakeTarget("b", b);
  ASSERT_EQ(RegisterDragDrop(a, &ta), S_OK);
  ASSERT_EQ(RegisterDragDrop(b, &tb), S_OK);
  EXPECT_EQ(RegisterDragDrop(b, &tb), DRAGDROP_E_ALREADYREGISTERED);
  EXPECT_EQ(RegisterDragDrop(nullptr, &tb), DRAGDROP_E_INVALIDHWND);
  EXPECT_EQ(tb.refs, 2u);  // held while registered
  MouseMoveTo(At(a, 5, 5));
  MouseDown(MouseButton::Left, At(a, 5, 5));
  Pump();
  log.clear();
  // Over b, then into its child (b's target still), out to nowhere and
  // back, then released over b.
  Play({[&] { MouseMoveTo(At(b, 3, 4)); }, [&] { MouseMoveTo(At(inner, 2, 2)); },
        [&] { MouseMoveTo(At(top, 150, 150)); }, [&] { MouseMoveTo(At(b, 60, 70)); },
        [&] { MouseUp(MouseButton::Left, At(b, 60, 70)); }});
  tb.answer = DROPEFFECT_MOVE | DROPEFFECT_LINK;
  DWORD effect = 0xFF;
  EXPECT_EQ(DoDragDrop(&data, &source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect), DRAGDROP_S_DROP);
  EXPECT_EQ(effect, DROPEFFECT_MOVE);
  EXPECT_EQ(log, (std::vector<std::string>{"a enter 5,5 data", "a leave", "b enter 3,4 data", "b over 12,12",
                                           "b leave", "b enter 60,70 data", "b drop 60,70 up data"}));
  // What the source was shown: a's full answer cut to what it allows, then
  // nothing outside the targets.
  ASSERT_GE(source.feedback.size(), 4u);
  EXPECT_EQ(source.feedback[0], DROPEFFECT_COPY | DROPEFFECT_MOVE);
  EXPECT_EQ(source.feedback[3], DROPEFFECT_NONE);
  // The mouse messages went to the drag, not to the windows.
  Pump();
  EXPECT_EQ(RevokeDragDrop(b), S_OK);
  EXPECT_EQ(tb.refs, 1u);
  EXPECT_EQ(RevokeDragDrop(b), DRAGDROP_E_NOTREGISTERED);
}

TEST_F(DragDrop, EscapeAndADropNobodyTakesCancel) {
  Target& tb = MakeTarget("b", b);
  ASSERT_EQ(RegisterDragDrop(b, &tb), S_OK);
  MouseMoveTo(At(a, 5, 5));
  MouseDown(MouseButton::Left, At(a, 5, 5));
  Pump();
  Play({[&] { MouseMoveTo(At(b, 3, 4)); }, [&] { KeyPress(VK_ESCAPE); }});
  DWORD effect = 0xFF;
  EXPECT_EQ(DoDragDrop(&data, &source, DROPEFFECT_COPY, &effect), DRAGDROP_S_CANCEL);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  EXPECT_EQ(log, (std::vector<std::string>{"b enter 3,4 data", "b leave"}));
  Pump();

  // A target that would do nothing: left, not dropped on.
  log.clear();
  tb.answer = DROPEFFECT_LINK;
  MouseDown(MouseButton::Left, At(b, 3, 4));
  Pump();
  Play({[&] { MouseMoveTo(At(b, 8, 8)); }, [&] { MouseUp(MouseButton::Left, At(b, 8, 8)); }});
  EXPECT_EQ(DoDragDrop(&data, &source, DROPEFFECT_COPY, &effect), DRAGDROP_S_CANCEL);
  EXPECT_EQ(log, (std::vector<std::string>{"b enter 3,4 data", "b over 8,8", "b leave"}));
}

TEST_F(DragDrop, MoreInputComesFromTheInputSourceUntilItHasNone) {
  Target& tb = MakeTarget("b", b);
  ASSERT_EQ(RegisterDragDrop(b, &tb), S_OK);
  MouseMoveTo(At(b, 1, 1));
  MouseDown(MouseButton::Left, At(b, 1, 1));
  Pump();
  // Ctrl held on the way; the source plays one step at a time.
  Play({[&] { KeyDown(VK_CONTROL); }, [&] { MouseMoveTo(At(b, 9, 9)); },
        [&] { MouseUp(MouseButton::Left, At(b, 9, 9)); }});
  DWORD effect = 0;
  EXPECT_EQ(DoDragDrop(&data, &source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect), DRAGDROP_S_DROP);
  EXPECT_EQ(log, (std::vector<std::string>{"b enter 1,1 data", "b over 1,1 ctrl", "b over 9,9 ctrl",
                                           "b drop 9,9 ctrl up data"}));
  KeyUp(VK_CONTROL);
  Pump();

  // Without more input the drag is given up.
  log.clear();
  Play({});
  MouseDown(MouseButton::Left, At(b, 2, 2));
  Pump();
  EXPECT_EQ(DoDragDrop(&data, &source, DROPEFFECT_COPY, &effect), DRAGDROP_S_CANCEL);
  EXPECT_EQ(log, (std::vector<std::string>{"b enter 2,2 data", "b leave"}));
  MouseUp(MouseButton::Left, At(b, 2, 2));
  Pump();
}

TEST(ExternalLock, EachLockHoldsOneReference) {
  struct Counted final : IUnknown {
    HRESULT QueryInterface(REFIID, void** ppv) override {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    ULONG refs = 1;
  } object;
  EXPECT_EQ(CoLockObjectExternal(&object, TRUE, FALSE), S_OK);
  EXPECT_EQ(CoLockObjectExternal(&object, TRUE, FALSE), S_OK);
  EXPECT_EQ(object.refs, 3u);
  CoLockObjectExternal(&object, FALSE, TRUE);
  CoLockObjectExternal(&object, FALSE, TRUE);
  CoLockObjectExternal(&object, FALSE, TRUE);  // no lock left: nothing
  EXPECT_EQ(object.refs, 1u);
  EXPECT_EQ(CoLockObjectExternal(nullptr, TRUE, FALSE), E_INVALIDARG);
}

}  // namespace
}  // namespace folio::win::test
