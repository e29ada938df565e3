// The text area in-process on a real rich edit: its buffer for a
// transaction, Modified, downloads over the scripted source, plain paste,
// the context menu, the wheel, re-creation by Border, the save and the
// property page's Apply order.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "com/com.h"
#include "core/clock.h"
#include "core/taskmem.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "net/scripted_source.h"
#include "net/source.h"
#include "test_page.h"
#include "test_site.h"
#include "test_support.h"
#include "textarea/textarea_resource.h"
#include "textarea_prop_page.h"
#include "win/clipboard.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/input.h"
#include "win/list_view_rows.h"
#include "win/metrics.h"
#include "win/responder.h"
#include "win/win.h"
#include "wtextarea.h"

namespace folio::textarea {
namespace {

using com::ComPtr;
using core::Variant;
using net::Script;

std::string U8(std::u16string_view text) { return core::Utf16ToUtf8(text); }

LRESULT CALLBACK PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void PutClipboard(const std::u16string& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  if (!text.empty()) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
    std::memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(char16_t));
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
  }
  CloseClipboard();
}

class TextAreaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = PageProc;
    wc.lpszClassName = u"FolioTextAreaTestPage";
    RegisterClassExW(&wc);
    m_page = CreateWindowExW(0, u"FolioTextAreaTestPage", u"", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr,
                             nullptr, nullptr, nullptr);
    ASSERT_TRUE(m_page);
    sink = com::Make<com::testing::EventRecorder>(TextAreaEventsTable(), DIID__ITextAreaEvents, "t", &log);
    responder = std::make_shared<win::ScriptedResponder>([](const std::string&) {});
    win::SetResponder(responder);
  }
  void TearDown() override {
    win::SetResponder(nullptr);
    area->Close(OLECLOSE_NOSAVE);
    area->SetClientSite(nullptr);
    area = nullptr;
    DestroyWindow(m_page);
    UnregisterClassW(u"FolioTextAreaTestPage", nullptr);
    com::PumpMessages();
  }
  void Place(std::initializer_list<std::pair<const char16_t*, Variant>> params = {}) {
    auto bag = com::Make<com::testing::RecordingBag>();
    for (const auto& [name, value] : params) bag->given.push_back({name, value});
    site = com::Make<com::testing::PlaceSite>(com::testing::CodePage(949), true, nullptr);
    site->Colors(0x00FFFFFF, 0x00000000);
    site->Place(m_page, RECT{0, 0, 300, 120});
    ASSERT_EQ(com::testing::QuickActivateOn(static_cast<ITextArea*>(area.get()), site.get(),
                                            static_cast<IDispatch*>(sink.get())),
              S_OK);
    ASSERT_EQ(area->Load(bag.get(), nullptr), S_OK);
    RECT place{0, 0, 300, 120};
    ASSERT_EQ(area->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site.get(), 0, m_page, &place), S_OK);
    ASSERT_TRUE(area->RichWindow());
  }
  HWND Rich() { return area->RichWindow(); }
  HWND Control() {
    HWND control = nullptr;
    area->GetWindow(&control);
    return control;
  }
  std::string Text() {
    BSTR text = nullptr;
    area->get_Text(&text);
    std::string s = U8(core::BstrView(text));
    SysFreeString(text);
    return s;
  }
  void PutText(const char16_t* text) {
    core::Bstr value(text);
    ASSERT_EQ(area->put_Text(value.get()), S_OK);
  }
  void PutSrc(const char16_t* src) {
    core::Bstr value(src);
    ASSERT_EQ(area->put_Src(value.get()), S_OK);
  }
  bool Modified() {
    core::Variant modified;
    EXPECT_EQ(com::GetProperty(static_cast<ITextArea*>(area.get()), dispid::kModified, &modified), S_OK);
    return modified.vt == VT_BOOL && modified.boolVal != 0;
  }
  void Type(const std::u16string& text) {
    for (char16_t c : text) SendMessageW(Rich(), WM_CHAR, c, 1);
  }
  std::string ErrorMsg() {
    BSTR text = nullptr;
    area->get_ErrorMsg(&text);
    std::string s = U8(core::BstrView(text));
    SysFreeString(text);
    return s;
  }

  com::testing::TempHome m_home;
  com::testing::StaThread m_sta;
  std::shared_ptr<core::VirtualClock> clock = std::make_shared<core::VirtualClock>();
  core::ScopedClock scopedClock{clock};
  std::shared_ptr<net::ScriptedSource> source = std::make_shared<net::ScriptedSource>(clock);
  net::ScopedSource installed{source};
  HWND m_page = nullptr;
  ComPtr<CPaxelWTextArea> area = com::Make<CPaxelWTextArea>();
  com::testing::EventLog log;
  ComPtr<com::testing::EventRecorder> sink;
  ComPtr<com::testing::PlaceSite> site;
  std::shared_ptr<win::ScriptedResponder> responder;

  // What a download told, without the text's own change notices.
  com::testing::EventLog Told() {
    com::testing::EventLog told;
    for (const std::string& e : log)
      if (e != "t.OnChange()") told.push_back(e);
    return told;
  }
};

TEST_F(TextAreaTest, GetBufferHandsTheTextWithItsTerminatorAndNothingElse) {
  LONG size = -1;
  LPSTR data = reinterpret_cast<LPSTR>(1);
  // No window yet: nothing.
  EXPECT_EQ(area->GetBuffer(&size, &data), S_OK);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(data, nullptr);
  Place({{u"Text", Variant(u"abc")}});
  ASSERT_EQ(area->GetBuffer(&size, &data), S_OK);
  ASSERT_EQ(size, 4);
  EXPECT_EQ(std::string(data, 4), std::string("abc\0", 4));
  CoTaskMemFree(data);
  EXPECT_EQ(area->GetBuffer2(&size, &data, &size), E_NOTIMPL);
  EXPECT_EQ(area->SetBuffer2(0, nullptr), E_NOTIMPL);
  EXPECT_EQ(area->SetBufferMP(0, nullptr, 0, 0), E_NOTIMPL);
  // RICHED32.DLL is held while the window lives.
  EXPECT_TRUE(area->RichModule());
}

TEST_F(TextAreaTest, ModifiedTurnsAtTheFirstChangeAndStaysWhenTypedBack) {
  Place({{u"Text", Variant(u"abc")}});
  EXPECT_FALSE(Modified());
  SendMessageW(Rich(), EM_SETSEL, 3, 3);
  Type(u"d");
  EXPECT_TRUE(Modified());
  EXPECT_EQ(Text(), "abcd");
  SendMessageW(Rich(), WM_CHAR, VK_BACK, 1);
  EXPECT_EQ(Text(), "abc");
  EXPECT_TRUE(Modified());  // the comparison runs only while it is false
  EXPECT_NE(std::count(log.begin(), log.end(), "t.OnChange()"), 0);
  PutText(u"new");
  EXPECT_FALSE(Modified());
  EXPECT_EQ(Text(), "new");
  // Leaving the field keeps its text as Text, and tells the page.
  SetFocus(Rich());
  SetFocus(m_page);
  EXPECT_EQ(log.back(), "t.OnKillFocus()");
}

TEST_F(TextAreaTest, DownloadsPutTheirTextInAndTellHowTheyEnded) {
  Place();
  source->On(u"http://server.test/text", Script().Respond().Data("hel").Data("lo").Finish());
  source->On(u"http://server.test/empty", Script().Respond().Finish());
  source->On(u"http://server.test/broken", Script().Respond().Data("x").Fail(E_FAIL, u"gone"));
  PutText(u"before");
  PutSrc(u"http://server.test/text");
  EXPECT_EQ(Told(), (com::testing::EventLog{"t.OnDownCompleted(6)", "t.OnLoadCompleted()"}));
  EXPECT_EQ(Text(), "hello");
  EXPECT_FALSE(Modified());
  EXPECT_FALSE(area->Downloading());

  log.clear();
  PutSrc(u"http://server.test/empty");
  EXPECT_EQ(Told(), (com::testing::EventLog{"t.OnDownCompleted(0)", "t.OnLoadCompleted()"}));
  EXPECT_EQ(Text(), "");

  // A synchronous download that fails: its end, and the path error.
  log.clear();
  PutSrc(u"http://server.test/broken");
  EXPECT_EQ(Told(), (com::testing::EventLog{"t.OnDownCompleted(0)", "t.OnDownFailed()", "t.OnError()",
                                            "t.OnDownFailed()"}));
  EXPECT_EQ(ErrorMsg(), "[TEXT-50055] 경로에 오류가 발생하였습니다.\t\nhttp://server.test/broken");
  core::Variant src;
  ASSERT_EQ(com::GetProperty(static_cast<ITextArea*>(area.get()), dispid::kSrc, &src), S_OK);
  EXPECT_EQ(SysStringLen(src.bstrVal), 0u);  // a failed source is forgotten

  // An asynchronous one tells its end and failure only.
  log.clear();
  area->put_SyncLoad(VARIANT_FALSE);
  PutSrc(u"http://server.test/broken");
  EXPECT_TRUE(area->Downloading());
  for (int i = 0; i < 20 && area->Downloading(); ++i) {
    clock->Advance(std::chrono::milliseconds(10));
    com::PumpMessages();
  }
  EXPECT_EQ(Told(), (com::testing::EventLog{"t.OnDownCompleted(0)", "t.OnDownFailed()"}));
}

TEST_F(TextAreaTest, ADownloadPastTheEditsLimitFailsInsteadOfGrowing) {
  Place({{u"SyncLoad", Variant(false)}});
  source->On(u"http://server.test/huge",
             Script().Respond().Data(std::string(1 << 20, 'x'), 17, std::chrono::milliseconds(0)).Finish());
  PutText(u"kept");
  PutSrc(u"http://server.test/huge");
  EXPECT_TRUE(Told().empty());  // asynchronous: nothing yet
  clock->Advance(std::chrono::milliseconds(10));
  for (int i = 0; i < 100 && area->Downloading(); ++i) {
    com::PumpMessages();
    clock->Advance(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(area->Downloading());
  EXPECT_EQ(Told(), (com::testing::EventLog{"t.OnError()", "t.OnDownFailed()"}));
  EXPECT_EQ(ErrorMsg(), "[TEXT-50065] 데이터 버퍼를 할당하는데 실패하였습니다.\t");
}

TEST_F(TextAreaTest, CtrlVPastesPlainTextWhenApplyRtfIsOff) {
  Place({{u"ApplyRTF", Variant(false)}, {u"Text", Variant(u"ab")}});
  PutClipboard(u"XY");
  SetFocus(Rich());
  SendMessageW(Rich(), EM_SETSEL, 1, 1);
  win::KeyDown(VK_CONTROL);
  com::PumpMessages();
  MSG msg{Rich(), WM_KEYDOWN, 'V', 1, 0, {}};
  EXPECT_EQ(area->TranslateAccelerator(&msg), S_OK);  // consumed: the edit does not paste again
  win::KeyUp(VK_CONTROL);
  com::PumpMessages();
  EXPECT_EQ(Text(), "aXYb");
  EXPECT_TRUE(SendMessageW(Rich(), EM_CANUNDO, 0, 0));
  // Navigation keys are the control's own; other keys go on.
  MSG down{Rich(), WM_KEYDOWN, VK_DOWN, 1, 0, {}};
  EXPECT_EQ(area->TranslateAccelerator(&down), S_FALSE);
  // With rich text on, the shortcut leaves the paste to the edit.
  area->put_ApplyRTF(VARIANT_TRUE);
  win::KeyDown(VK_CONTROL);
  com::PumpMessages();
  EXPECT_NE(area->TranslateAccelerator(&msg), S_OK);
  win::KeyUp(VK_CONTROL);
  EXPECT_EQ(Text(), "aXYb");
}

TEST_F(TextAreaTest, TheContextMenuGreysWhatCannotBeDone) {
  Place();
  auto labels = [&] {
    std::vector<std::string> out;
    const std::vector<win::Question> asked = responder->Asked();
    for (const win::Choice& c : asked.back().choices) out.push_back(U8(c.label));
    return out;
  };
  auto rightClick = [&] { SendMessageW(Rich(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5)); };
  PutClipboard(u"");
  rightClick();
  EXPECT_TRUE(labels().empty());  // no text, no selection, nothing to paste
  PutText(u"abc");
  PutClipboard(u"z");
  rightClick();
  EXPECT_EQ(labels(), (std::vector<std::string>{"붙여넣기\tCtrl+V", "모두 선택\tCtrl+A"}));
  // Choosing Select All, then Delete.
  responder->Push(ID_TEXT_SELECTALL);
  rightClick();
  com::PumpMessages();
  EXPECT_EQ(labels().size(), 2u);
  responder->Push(ID_TEXT_DELETE);
  rightClick();
  com::PumpMessages();
  EXPECT_EQ(labels().size(), 5u);
  EXPECT_EQ(Text(), "");
}

TEST_F(TextAreaTest, TheWheelScrollsByTheSystemsLines) {
  Place();
  std::u16string text;
  for (int i = 0; i < 60; ++i) text += u"line\r\n";
  PutText(text.c_str());
  auto first = [&] { return static_cast<int>(SendMessageW(Rich(), EM_GETFIRSTVISIBLELINE, 0, 0)); };
  auto wheel = [&](int delta) { SendMessageW(Rich(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)), 0); };
  UINT saved = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &saved, 0);
  SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, 3, nullptr, 0);
  wheel(-240);
  EXPECT_EQ(first(), 6);
  wheel(120);
  EXPECT_EQ(first(), 3);
  SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, 0, nullptr, 0);
  wheel(-120);
  EXPECT_EQ(first(), 3);  // no lines: nothing
  SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, 0xFFFFFFFF, nullptr, 0);
  wheel(-120);
  EXPECT_GT(first(), 4);  // a page
  SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, saved, nullptr, 0);
}

TEST_F(TextAreaTest, BorderMakesTheWindowAgainWithItsText) {
  Place({{u"Text", Variant(u"abc")}});
  HWND before = Rich();
  area->put_Border(VARIANT_TRUE);
  ASSERT_TRUE(Rich());
  EXPECT_NE(Rich(), before);
  EXPECT_TRUE(GetWindowLongW(Rich(), GWL_STYLE) & WS_BORDER);
  EXPECT_EQ(Text(), "abc");
  area->put_Edge(VARIANT_TRUE);
  EXPECT_TRUE(GetWindowLongW(Rich(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  EXPECT_EQ(Text(), "abc");
}

TEST_F(TextAreaTest, TheSaveWritesWhatWasSetInItsOrder) {
  Place();
  auto saved = [&] {
    auto bag = com::Make<com::testing::RecordingBag>();
    EXPECT_EQ(area->Save(bag.get(), TRUE, FALSE), S_OK);
    std::vector<std::string> out;
    for (const auto& [name, value] : bag->written) out.push_back(U8(name) + "=" + U8(core::VariantToText(value)));
    return out;
  };
  area->put_SyncLoad(VARIANT_TRUE);  // the default: not set
  area->put_ApplyRTF(VARIANT_FALSE);  // never saved
  area->put_Border(VARIANT_TRUE);
  EXPECT_TRUE(saved().empty());
  area->put_Language(1);
  area->put_WantReturn(VARIANT_FALSE);
  area->put_ReadOnly(VARIANT_TRUE);
  PutText(u"t");
  area->put_SyncLoad(VARIANT_FALSE);
  EXPECT_EQ(saved(), (std::vector<std::string>{"Text=t", "SyncLoad=0", "ReadOnly=-1", "Language=1", "WantReturn=0"}));
}

TEST_F(TextAreaTest, ThePropertyPageWritesSrcBeforeText) {
  Place({{u"Text", Variant(u"old")}, {u"Language", Variant(0)}});
  auto page = com::Make<CTextAreaPropPage>();
  HWND frame = CreateWindowExW(0, u"Static", u"frame", WS_POPUP, 0, 0, 700, 700, nullptr, nullptr, nullptr, nullptr);
  IUnknown* objects[] = {static_cast<ITextArea*>(area.get())};
  ASSERT_EQ(page->SetObjects(1, objects), S_OK);
  RECT rc{0, 0, 600, 600};
  ASSERT_EQ(page->Activate(frame, &rc, TRUE), S_OK);
  HWND dialog = GetWindow(frame, GW_CHILD);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(U8(win::WholeWindowText(GetDlgItem(dialog, IDC_TEXT_TEXT))), "old");
  EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_TEXT_LANGUAGE, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_TEXT_SYNCLOAD), BST_CHECKED);
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);
  HWND text = GetDlgItem(dialog, IDC_TEXT_TEXT);
  SetWindowTextW(text, u"typed");
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_TEXT_TEXT, EN_CHANGE), reinterpret_cast<LPARAM>(text));
  SendDlgItemMessageW(dialog, IDC_TEXT_LANGUAGE, CB_SETCURSEL, 2, 0);
  EXPECT_EQ(page->IsPageDirty(), S_OK);
  ASSERT_EQ(page->Apply(), S_OK);
  // The empty Src clears the window before Text fills it.
  EXPECT_EQ(Text(), "typed");
  LONG language = 0;
  area->get_Language(&language);
  EXPECT_EQ(language, 1);
  page->Deactivate();
  page->SetObjects(0, nullptr);
  DestroyWindow(frame);
}

}  // namespace
}  // namespace folio::textarea
