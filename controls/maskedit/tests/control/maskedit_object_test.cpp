// The mask edit in-process on a real edit window: typing, deleting and
// moving through the window's messages, the clipboard, focus with its veto,
// general mode, the save, and the window's layout, colours and cursor.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "com/com.h"
#include "com/registry.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "gdi/gdi.h"
#include "test_page.h"
#include "test_site.h"
#include "test_support.h"
#include "win/clipboard.h"
#include "win/controls.h"
#include "win/cursor.h"
#include "win/input.h"
#include "win/win.h"
#include "wmaskedit.h"

namespace folio::maskedit {
namespace {

using com::ComPtr;
using core::Variant;

std::string U8(std::u16string_view text) { return core::Utf16ToUtf8(text); }

LRESULT CALLBACK PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class MaskEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = PageProc;
    wc.lpszClassName = u"FolioMaskTestPage";
    RegisterClassExW(&wc);
    m_page = CreateWindowExW(0, u"FolioMaskTestPage", u"", WS_POPUP | WS_VISIBLE, 0, 0, 600, 300, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_TRUE(m_page);
    sink = com::Make<com::testing::EventRecorder>(MaskEditEventsTable(), DIID__IMaskEditEvents, "m", &log);
  }
  void TearDown() override {
    edit->Close(OLECLOSE_NOSAVE);
    edit->SetClientSite(nullptr);
    edit = nullptr;
    DestroyWindow(m_page);
    UnregisterClassW(u"FolioMaskTestPage", nullptr);
    com::PumpMessages();
  }
  // The control in place on the page, its events heard by the sink.
  void Place(std::initializer_list<std::pair<const char16_t*, Variant>> params = {}) {
    auto bag = com::Make<com::testing::RecordingBag>();
    for (const auto& [name, value] : params) bag->given.push_back({name, value});
    site = com::Make<com::testing::PlaceSite>(com::testing::CodePage(1252), true, nullptr);
    site->Colors(0x00EEDDCC, 0x00112233);
    site->Place(m_page, RECT{0, 0, 200, 24});
    ASSERT_EQ(com::testing::QuickActivateOn(static_cast<IMaskEdit*>(edit.get()), site.get(),
                                            static_cast<IDispatch*>(sink.get())),
              S_OK);
    ASSERT_EQ(edit->Load(bag.get(), nullptr), S_OK);
    RECT place{0, 0, 200, 24};
    ASSERT_EQ(edit->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site.get(), 0, m_page, &place), S_OK);
    ASSERT_TRUE(edit->EditWindow());
  }
  HWND Edit() { return edit->EditWindow(); }
  void Focus() {
    SetFocus(Edit());
    com::PumpMessages();
  }
  void Type(const std::u16string& text) {
    for (char16_t c : text) SendMessageW(Edit(), WM_CHAR, c, 1);
  }
  void Key(WPARAM key) { SendMessageW(Edit(), WM_KEYDOWN, key, 1); }
  std::string WindowText() {
    WCHAR buffer[256] = {};
    GetWindowTextW(Edit(), buffer, 256);
    return U8(buffer);
  }
  std::string Text() {
    BSTR text = nullptr;
    edit->get_Text(&text);
    std::string s = U8(core::BstrView(text));
    SysFreeString(text);
    return s;
  }
  void Put(HRESULT (CPaxelWMaskEdit::*put)(BSTR), const char16_t* value) {
    core::Bstr text(value);
    EXPECT_EQ((edit.get()->*put)(text.get()), S_OK);
  }

  com::testing::TempHome m_home;
  com::testing::StaThread m_sta;
  HWND m_page = nullptr;
  ComPtr<CPaxelWMaskEdit> edit = com::Make<CPaxelWMaskEdit>();
  com::testing::EventLog log;
  ComPtr<com::testing::EventRecorder> sink;
  ComPtr<com::testing::PlaceSite> site;
};

TEST_F(MaskEditTest, BackspaceDeletesUnderTheCaretOrBeforeItInOverwriteMode) {
  Place({{u"Format", Variant(u"99-99")}});
  Focus();
  Type(u"12");
  EXPECT_EQ(WindowText(), "12-__");
  Key(VK_BACK);
  EXPECT_EQ(Text(), "12");  // the caret moved onto the 2
  Key(VK_BACK);
  EXPECT_EQ(Text(), "1");
  EXPECT_EQ(WindowText(), "1_-__");

  core::Bstr name(u"overwritemode"), on(u"TRUE");
  edit->DoMethod(name.get(), on.get(), nullptr);
  Key(VK_END);
  Type(u"2");
  Key(VK_BACK);
  EXPECT_EQ(Text(), "1");
}

TEST_F(MaskEditTest, RightStopsAtTheFirstEmptyPlace) {
  Place({{u"Format", Variant(u"99-99")}});
  Focus();
  Type(u"12");
  Key(VK_HOME);
  DWORD start = 0, end = 0;
  SendMessageW(Edit(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  for (int i = 0; i < 5; ++i) Key(VK_RIGHT);
  SendMessageW(Edit(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 3u);
  EXPECT_EQ(end, 3u);
}

TEST_F(MaskEditTest, TheKeyboardPasteDropsItsCharacterAMenuPasteDoesNot) {
  Place({{u"Format", Variant(u"99-99")}});
  Focus();
  if (OpenClipboard(nullptr)) {
    EmptyClipboard();
    const std::u16string text = u"34";
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
    std::memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(char16_t));
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
  }
  HWND control = nullptr;
  edit->GetWindow(&control);
  // Ctrl+V: the command pastes and the character that follows is dropped.
  SendMessageW(control, WM_COMMAND, MAKEWPARAM(kCmdPaste, 1), 0);
  SendMessageW(Edit(), WM_CHAR, 0x16, 1);
  Type(u"5");
  EXPECT_EQ(Text(), "345");
  // From a menu: WM_PASTE alone, nothing swallowed (typing goes over).
  Key(VK_HOME);
  SendMessageW(Edit(), WM_PASTE, 0, 0);
  Type(u"9");
  EXPECT_EQ(Text(), "349");
}

TEST_F(MaskEditTest, LeavingClearsAnImpossibleDateAScriptGave) {
  Place({{u"Format", Variant(u"YYYY-MM-DD")}});
  Put(&CPaxelWMaskEdit::put_Text, u"20110229");
  EXPECT_EQ(Text(), "20110229");
  Focus();
  SetFocus(m_page);
  com::PumpMessages();
  EXPECT_EQ(Text(), "");
  EXPECT_EQ(WindowText(), "____-__-__");
}

TEST_F(MaskEditTest, WithoutLiteralsTheFieldShowsTheNextPlaceOnlyWhileFocused) {
  Place({{u"Format", Variant(u"(999) 999")}, {u"ShowLiteral", Variant(u"FALSE")}});
  Focus();
  Type(u"12");
  EXPECT_EQ(WindowText(), "(12_");
  SetFocus(m_page);
  com::PumpMessages();
  EXPECT_EQ(WindowText(), "(12");
  core::Variant modified;
  ASSERT_EQ(com::GetProperty(static_cast<IMaskEdit*>(edit.get()), dispid::kModified, &modified), S_OK);
  EXPECT_EQ(modified.vt, VT_BOOL);
  EXPECT_EQ(modified.boolVal, VARIANT_TRUE);
}

TEST_F(MaskEditTest, AKillFocusHandlerAnsweringFalseKeepsTheFocus) {
  Place({{u"Format", Variant(u"99")}});
  sink->answers[event::kOnKillFocus] = Variant(false);
  Focus();
  SetFocus(m_page);
  com::PumpMessages();
  EXPECT_EQ(GetFocus(), Edit());
  sink->answers.clear();
  SetFocus(m_page);
  com::PumpMessages();
  EXPECT_EQ(GetFocus(), m_page);
  EXPECT_EQ(std::count(log.begin(), log.end(), "m.OnKillFocus()"), 2);
}

TEST_F(MaskEditTest, GeneralModeCutsAScriptToMaxLengthAndRefusesALongPaste) {
  Place({{u"GeneralEdit", Variant(true)}, {u"MaxLength", Variant(5)}});
  Put(&CPaxelWMaskEdit::put_Text, u"abcdefg");
  EXPECT_EQ(WindowText(), "abcde");
  EXPECT_EQ(Text(), "abcde");
  Focus();
  SendMessageW(Edit(), EM_SETSEL, 0, 5);
  SendMessageW(Edit(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"xy"));
  EXPECT_EQ(WindowText(), "xy");
  SendMessageW(Edit(), EM_SETSEL, 2, 2);
  SendMessageW(Edit(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"1234567"));
  EXPECT_EQ(WindowText(), "xy");
}

TEST_F(MaskEditTest, SelectedTextIsReadAndWrittenOnlyInsideTheText) {
  Place({{u"GeneralEdit", Variant(true)}});
  Put(&CPaxelWMaskEdit::put_Text, u"abcde");
  auto selText = [&](INT start, INT length, bool clip) {
    BSTR text = nullptr;
    if (clip)
      edit->GetSelClipText(start, length, &text);
    else
      edit->GetSelText(start, length, &text);
    std::string s = text ? U8(core::BstrView(text)) : "(null)";
    SysFreeString(text);
    return s;
  };
  EXPECT_EQ(selText(-3, 5, false), "ab");
  EXPECT_EQ(selText(3, 100, false), "de");
  EXPECT_EQ(selText(10, 2, false), "(null)");
  core::Bstr xyz(u"xyz");
  edit->PutSelText(10, 5, xyz.get());
  EXPECT_EQ(WindowText(), "abcde");
  edit->PutSelText(3, 5, xyz.get());
  EXPECT_EQ(WindowText(), "abcxy");
  edit->PutSelText(-2, 2, xyz.get());
  EXPECT_EQ(WindowText(), "xycxy");

  // Outside general mode the clip text is the value under the places.
  edit->put_GeneralEdit(VARIANT_FALSE);
  Put(&CPaxelWMaskEdit::put_Format, u"99-99");
  Put(&CPaxelWMaskEdit::put_Text, u"1234");
  EXPECT_EQ(selText(3, 10, true), "34");
  EXPECT_EQ(selText(0, 2, true), "12");
}

TEST_F(MaskEditTest, RangeErrorsAreExceptionsWithTheirDescription) {
  Place();
  EXPECT_EQ(edit->put_MaxDecimalPlace(-2), DISP_E_EXCEPTION);
  ComPtr<IErrorInfo> info;
  ASSERT_EQ(GetErrorInfo(0, info.put()), S_OK);
  BSTR description = nullptr;
  info->GetDescription(&description);
  EXPECT_EQ(U8(core::BstrView(description)), "0, -1, positive");
  SysFreeString(description);
  INT places = 9;
  edit->get_MaxDecimalPlace(&places);
  EXPECT_EQ(places, 0);
  EXPECT_EQ(edit->put_MaxDecimalPlace(-1), S_OK);
  EXPECT_EQ(edit->put_UpperFlag(-1), DISP_E_EXCEPTION);
  EXPECT_EQ(edit->put_UpperFlag(3), DISP_E_EXCEPTION);
  EXPECT_EQ(edit->put_UpperFlag(2), S_OK);
}

TEST_F(MaskEditTest, SaveWritesTheSetPropertiesInItsOrderAndTypes) {
  auto bag = com::Make<com::testing::RecordingBag>();
  bag->given = {{u"RightMargin", Variant(u"4")}, {u"ClipMode", Variant(u"0")}, {u"Format", Variant(u"99-99")},
                {u"Text", Variant(u"1234")},     {u"SelectedYear", Variant(u"1999")}, {u"Cursor", Variant(u"hand")}};
  ASSERT_EQ(edit->Load(bag.get(), nullptr), S_OK);
  auto saved = com::Make<com::testing::RecordingBag>();
  ASSERT_EQ(edit->Save(saved.get(), TRUE, FALSE), S_OK);
  std::vector<std::string> names;
  for (auto& [name, value] : saved->written)
    names.push_back(U8(name) + ":" + std::to_string(value.vt) + ":" + U8(core::VariantToText(value)));
  // Numeric went off with the Format, not by its own put: not saved.
  EXPECT_EQ(names, (std::vector<std::string>{"Text:8:12-34", "Format:8:99-99", "ClipMode:11:0",
                                             "SelectedYear:8:19", "Cursor:8:Hand", "RightMargin:2:4"}));
  BSTR year = nullptr;
  edit->get_SelectedYear(&year);
  EXPECT_EQ(U8(core::BstrView(year)), "1900");
  SysFreeString(year);
  // -1 is not a margin to keep.
  auto other = com::Make<CPaxelWMaskEdit>();
  other->put_RightMargin(-1);
  auto nothing = com::Make<com::testing::RecordingBag>();
  ASSERT_EQ(other->Save(nothing.get(), TRUE, FALSE), S_OK);
  EXPECT_TRUE(nothing->written.empty());
}

TEST_F(MaskEditTest, TheLineSitsByVAlignAndBorder) {
  const struct {
    int vAlign;
    bool border;
    int height;
    RECT client;
  } cases[] = {
      {0, false, 40, {0, 0, 200, 40}},  {0, true, 40, {2, 3, 198, 38}},   {1, false, 40, {0, 13, 200, 27}},
      {1, true, 40, {2, 13, 198, 27}},  {1, false, 41, {0, 13, 200, 28}}, {1, true, 41, {2, 14, 198, 28}},
      {2, false, 40, {0, 26, 200, 40}}, {2, true, 40, {2, 24, 198, 38}},
      // Too low for the border's room: only the middle placement moves.
      {0, true, 16, {0, 2, 200, 14}},   {1, true, 16, {0, 4, 200, 14}},
  };
  for (const auto& c : cases) {
    LineLayout layout = LayOutLine(RECT{0, 0, 200, c.height}, c.height, 14, c.vAlign, c.border);
    EXPECT_EQ(layout.client.left, c.client.left) << c.vAlign << c.border << c.height;
    EXPECT_EQ(layout.client.top, c.client.top) << c.vAlign << c.border << c.height;
    EXPECT_EQ(layout.client.right, c.client.right) << c.vAlign << c.border << c.height;
    EXPECT_EQ(layout.client.bottom, c.client.bottom) << c.vAlign << c.border << c.height;
  }
  LineLayout middle = LayOutLine(RECT{0, 0, 200, 40}, 40, 14, 1, false);
  EXPECT_EQ(middle.bandAbove.bottom, 13);
  EXPECT_EQ(middle.bandBelow.top, 27);
}

TEST_F(MaskEditTest, ColoursFollowTheStateAndTheCursorItsName) {
  Place();
  EditColors writable = edit->ColorsNow();
  EXPECT_EQ(writable.back, 0x00EEDDCCu);  // the page's ambient colours
  EXPECT_EQ(writable.text, 0x00112233u);
  edit->put_ReadOnly(VARIANT_TRUE);
  Put(&CPaxelWMaskEdit::put_ReadOnlyBackColor, u"yellow");
  EditColors readOnly = edit->ColorsNow();
  EXPECT_EQ(readOnly.back, 0x0000FFFFu);
  EXPECT_EQ(readOnly.text, 0u);  // "black"
  Put(&CPaxelWMaskEdit::put_ReadOnlyBackColor, u"");
  EXPECT_EQ(edit->ColorsNow().back, 0x00EEDDCCu);
  edit->put_Enable(VARIANT_FALSE);
  Put(&CPaxelWMaskEdit::put_DisabledBackColor, u"");
  EXPECT_EQ(edit->ColorsNow().back, 0x00C0C0C0u);

  const std::pair<const char16_t*, const char*> cursors[] = {
      {u"HAND", "Hand"}, {u"cross", "Cross"}, {u"no", "No"}, {u"Help", "Help"}, {u"wait", "Wait"},
      {u"starting", "Starting"}, {u"arrow", "Arrow"}, {u"beam", "IBeam"}};
  for (const auto& [given, read] : cursors) {
    Put(&CPaxelWMaskEdit::put_Cursor, given);
    BSTR name = nullptr;
    edit->get_Cursor(&name);
    EXPECT_EQ(U8(core::BstrView(name)), read);
    SysFreeString(name);
  }
}

TEST_F(MaskEditTest, AFractionalFontSizeIsACellHeightCutToItsWholePart) {
  Place({{u"FontName", Variant(u"Arial")}, {u"FontSize", Variant(12.7)}});
  LOGFONTW font{};
  ASSERT_TRUE(GetObjectW(edit->EditFont(), sizeof font, &font));
  EXPECT_EQ(font.lfHeight, 12);
  EXPECT_EQ(U8(font.lfFaceName), "Arial");
}

TEST_F(MaskEditTest, ChangingTheBorderRecreatesTheWindowAndKeepsTheValue) {
  Place({{u"Format", Variant(u"99-99")}, {u"Text", Variant(u"1234")}});
  HWND before = Edit();
  edit->put_Border(VARIANT_FALSE);
  EXPECT_NE(Edit(), before);
  EXPECT_EQ(WindowText(), "12-34");
  EXPECT_EQ(Text(), "1234");
}

}  // namespace
}  // namespace folio::maskedit

namespace folio::maskedit {
namespace {

bool KeyExists(const std::u16string& path) { return com::RegKeyExists(HKEY_CLASSES_ROOT, path); }

TEST(MaskEditRegistration, DeclaresItselfSafeForScriptingAndInitialising) {
  com::testing::TempHome home;
  ASSERT_EQ(com::RegisterServerClass(common::FrameControlRegistration(MaskEditIdentity()), u"/lib/libQvMaskEdit.so"),
            S_OK);
  const std::u16string key = u"CLSID\\{4AEAFD66-8D65-41AC-B1D1-57E7FF2A734F}";
  EXPECT_TRUE(KeyExists(key + u"\\Implemented Categories\\{7DD95801-9882-11CF-9FA9-00AA006C42C4}"));
  EXPECT_TRUE(KeyExists(key + u"\\Implemented Categories\\{7DD95802-9882-11CF-9FA9-00AA006C42C4}"));
  EXPECT_TRUE(KeyExists(u"MaskEdit.QvMaskEdit.1\\CLSID"));
  EXPECT_TRUE(KeyExists(key + u"\\Control"));
}

}  // namespace
}  // namespace folio::maskedit
