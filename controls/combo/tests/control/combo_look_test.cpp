// The combo box's look and what reaches it from outside: the XP theme and
// the visual-styles module shared by every combo box, the hot drop button,
// text dropped on the field, the header picture, the height it asks its
// container for, and the script it gives its page.
#include "com/registry.h"
#include "combo_fixture.h"
#include "core/codepage.h"
#include "drag_play.h"
#include "gdi/call_log.h"
#include "gdi/gdi.h"
#include "gdi/uxtheme.h"
#include "shell/process.h"
#include "win/drag_drop.h"
#include "win/input.h"
#include "win/messages.h"

namespace folio::combo::testing {
namespace {

constexpr COLORREF kThemeFrame = RGB(0x7F, 0x9D, 0xB9);

class ComboLookTest : public ComboTest {
 protected:
  void TearDown() override {
    win::SetModalInputSource(nullptr);
    ComboTest::TearDown();
  }
  static void SetSystemVersion(const char16_t* version) {
    ASSERT_EQ(com::RegSetString(HKEY_LOCAL_MACHINE, kSystemVersionKey, kSystemVersionValue, version), ERROR_SUCCESS);
  }
  // The colour of one pixel of the control's view drawn 200 x 22.
  static COLORREF ViewPixel(CDravoWCombo* combo, int x, int y) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 22);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECTL bounds{0, 0, 200, 22};
    EXPECT_EQ(combo->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr, 0), S_OK);
    const COLORREF color = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return color;
  }
  // Another program's drag of a text onto the middle of the combo box.
  HRESULT DropOn(CDravoWCombo* combo, const std::string& text) {
    RECT box{};
    GetWindowRect(combo->ChildCombo(), &box);
    const POINT at{box.left + 40, (box.top + box.bottom) / 2};
    win::MouseMoveTo(POINT{400, 300});
    win::MouseDown(win::MouseButton::Left, POINT{400, 300});
    Settle();
    m_player.Play({[at] { win::MouseMoveTo(at); }, [at] { win::MouseUp(win::MouseButton::Left, at); }});
    const HRESULT result = common::testing::DragText(text);
    Settle();
    return result;
  }
  common::testing::DragPlayer m_player;
};

TEST_F(ComboLookTest, TheXPLookNeedsWindowsXPAndTheModuleOutlivesAllButTheLastUser) {
  auto first = Shown({}, {0, 0, 200, 22});
  // The system here is 6.1: the look stays classic.
  ASSERT_EQ(Put(first.get(), u"XPStyle", Bool(true)), S_OK);
  EXPECT_EQ(Text(first.get(), u"XPStyle"), "0");
  EXPECT_FALSE(first->Themed());
  EXPECT_NE(ViewPixel(first.get(), 0, 0), kThemeFrame);

  SetSystemVersion(u"5.1");
  const int themesBefore = gdi::OpenThemeCount();
  ASSERT_EQ(Put(first.get(), u"XPStyle", Bool(true)), S_OK);
  EXPECT_EQ(Text(first.get(), u"XPStyle"), "-1");
  // A combo box given the look before its window opens its theme with it.
  auto second = Place({{u"XPStyle", Bool(true)}});
  Show(second.get(), {0, 40, 200, 62});
  ASSERT_TRUE(first->Themed());
  ASSERT_TRUE(second->Themed());
  EXPECT_EQ(gdi::OpenThemeCount(), themesBefore + 2);
  EXPECT_EQ(ViewPixel(second.get(), 0, 0), kThemeFrame);

  // One combo box goes: the other keeps the module and draws its theme.
  first->Close(OLECLOSE_NOSAVE);
  Settle();
  EXPECT_FALSE(first->Themed());
  EXPECT_TRUE(UxThemeLoaded());
  EXPECT_EQ(ViewPixel(second.get(), 0, 0), kThemeFrame);
  // Turning the look off closes the last theme and frees the module.
  ASSERT_EQ(Put(second.get(), u"XPStyle", Bool(false)), S_OK);
  EXPECT_FALSE(second->Themed());
  EXPECT_FALSE(UxThemeLoaded());
  EXPECT_EQ(gdi::OpenThemeCount(), themesBefore);
  EXPECT_NE(ViewPixel(second.get(), 0, 0), kThemeFrame);
}

TEST_F(ComboLookTest, ThePointerOverAThemedBoxMakesItHotUntilItLeaves) {
  SetSystemVersion(u"5.1");
  auto combo = Shown({{u"XPStyle", Bool(true)}}, {0, 0, 200, 22});
  ASSERT_TRUE(combo->Themed());
  SendMessageW(combo->ChildCombo(), WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
  EXPECT_TRUE(combo->Hot());
  SendMessageW(combo->ChildCombo(), WM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(combo->Hot());
  // Without the look the pointer changes nothing.
  auto plain = Shown({}, {0, 40, 200, 62});
  SendMessageW(plain->ChildCombo(), WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
  EXPECT_FALSE(plain->Hot());
}

TEST_F(ComboLookTest, DroppedTextBecomesTheFieldsTextInTheEditableStyles) {
  auto combo = Shown({{u"ComboStyle", Long(2)}}, {0, 0, 200, 22});
  ComboEvents events(combo.get(), &log);
  EXPECT_EQ(DropOn(combo.get(), "Kiwi"), DRAGDROP_S_DROP);
  EXPECT_EQ(Text(combo.get(), u"Text"), "Kiwi");
  // The new text is the field's edit: the choice is cleared first.
  EXPECT_EQ(log, (EventLog{"combo.OnEditUpdate()", "combo.OnDataDropAfter(Kiwi)"}));
  EXPECT_EQ(Text(combo.get(), u"Index"), "-1");

  // A list style takes no drop.
  auto list = Shown({{u"ComboStyle", Long(3)}}, {0, 40, 200, 62});
  ComboEvents listEvents(list.get(), &log);
  log.clear();
  EXPECT_EQ(DropOn(list.get(), "Kiwi"), DRAGDROP_S_CANCEL);
  EXPECT_TRUE(log.empty());
}

TEST_F(ComboLookTest, ALongDroppedTextIsCutWhereACharacterEnds) {
  // A page without a code page of its own reads in the system's: Korean.
  struct Restore {
    UINT previous = GetACP();
    ~Restore() { core::SetSystemAnsiCodePage(previous); }
  } restore;
  core::SetSystemAnsiCodePage(949);
  auto combo = Shown({{u"ComboStyle", Long(2)}}, {0, 0, 200, 22});
  ComboEvents events(combo.get(), &log);
  // 3100 two-byte characters: the drop takes 6143 bytes, which end inside
  // the 3072nd.
  const std::string hangul = core::ToNarrow(u"\uAC00", 949);
  ASSERT_EQ(hangul.size(), 2u);
  std::string text;
  for (int i = 0; i < 3100; ++i) text += hangul;
  EXPECT_EQ(DropOn(combo.get(), text), DRAGDROP_S_DROP);
  ASSERT_EQ(log.size(), 2u);
  std::string expected = "combo.OnDataDropAfter(";
  for (int i = 0; i < 3071; ++i) expected += "\xEA\xB0\x80";
  EXPECT_EQ(log.back(), expected + ")");
  std::u16string field(4000, u'\0');
  field.resize(static_cast<size_t>(GetWindowTextW(combo->EditWindow(), field.data(), 4000)));
  EXPECT_EQ(field, std::u16string(3071, u'\uAC00'));
}

TEST_F(ComboLookTest, TheHeaderPictureHasItsCaptionsBetweenLines) {
  auto combo = Shown({{u"ComboStyle", Long(3)},
                      {u"CBData", Str(u"01^Apple,02^Pear")},
                      {u"CBDataColumns", Str(u"CODE,NAME")},
                      {u"ListExprFormat", Str(u"CODE^0^40,NAME^0^100")},
                      {u"ShowHeader", Bool(true)},
                      {u"HeaderColumnName", Str(u"Code;Name")},
                      {u"HeaderBackColor", Str(u"#FFFF00")},
                      {u"HeaderTextColor", Str(u"#0000FF")},
                      {u"HeaderHeight", Long(30)},
                      {u"HeaderBorderStyle", Long(4)}},
                     {0, 0, 200, 22});
  ASSERT_EQ(combo->ShowList(), S_OK);
  // The header's row, half the header height, between the field and the list.
  RECT header{}, list{}, box{};
  GetWindowRect(combo->HeaderList(), &header);
  GetWindowRect(combo->MainList(), &list);
  GetWindowRect(combo->ChildCombo(), &box);
  EXPECT_TRUE(IsWindowVisible(combo->HeaderList()));
  EXPECT_EQ(header.top, box.bottom);
  EXPECT_EQ(header.bottom - header.top, 15);
  EXPECT_EQ(list.top, box.bottom + 16);
  ASSERT_TRUE(combo->HeaderFont());

  HENHMETAFILE picture = combo->HeaderPicture();
  ASSERT_TRUE(picture);
  RECT client{};
  GetClientRect(combo->HeaderList(), &client);
  {
    // Played on a recording device: the yellow inside, each caption in blue
    // clipped to its cell, the grey line between the cells, then the
    // sunken edge's eight strokes.
    HDC recording = gdi::CreateRecordingDC(client.right, client.bottom);
    auto logged = std::make_shared<gdi::CallLog>();
    gdi::SetCallLog(recording, logged);
    ASSERT_TRUE(PlayEnhMetaFile(recording, picture, &client));
    DeleteDC(recording);
    std::vector<std::string> lines = logged->Lines();
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], "PatBlt(1,1,195,11,0xF00021) [1,1,196,12] brush=solid/#ffff00");
    EXPECT_NE(lines[1].find("\"Code\",rect=2,2,42,11) "), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("color=#0000ff"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2], "LineTo(42,2,42,11) [42,2,43,12] pen=solid/1/#6d6d6d");
    EXPECT_NE(lines[3].find("\"Name\",rect=43,2,136,11) "), std::string::npos) << lines[3];
    for (size_t i = 4; i < lines.size(); ++i) EXPECT_EQ(lines[i].rfind("PatBlt(", 0), 0u) << lines[i];
  }
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  ASSERT_TRUE(PlayEnhMetaFile(dc, picture, &client));
  DeleteEnhMetaFile(picture);
  // The sunken edge around it, the yellow inside, the captions in blue in
  // their cells (the name's from one pixel past the line at 42), and the
  // grey line between the cells.
  EXPECT_EQ(GetPixel(dc, 0, 0), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(GetPixel(dc, 3, client.bottom / 2), RGB(0xFF, 0xFF, 0x00));
  EXPECT_EQ(GetPixel(dc, 42, client.bottom / 2), GetSysColor(COLOR_GRAYTEXT));
  int code = 0, name = 0, beyond = 0;
  for (int y = 2; y < client.bottom - 2; ++y)
    for (int x = 2; x < client.right - 2; ++x) {
      const COLORREF c = GetPixel(dc, x, y);
      if (GetBValue(c) < 0x80 || GetRValue(c) > 0x80) continue;  // blue, not yellow
      (x < 42 ? code : x < 136 ? name : beyond) += 1;
    }
  EXPECT_GT(code, 5);
  EXPECT_GT(name, 5);
  EXPECT_EQ(beyond, 0);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST_F(ComboLookTest, TheContainerIsAskedForTheFontsHeightAndATallOneSizesTheList) {
  auto combo = Place({{u"FontName", Str(u"Arial")}, {u"FontSize", Variant(12.0)}});
  SIZEL extent{com::PixelsToHimetric(200), com::PixelsToHimetric(120)};
  ASSERT_EQ(combo->SetExtent(DVASPECT_CONTENT, &extent), S_OK);
  SIZEL asked{};
  ASSERT_EQ(combo->GetExtent(DVASPECT_CONTENT, &asked), S_OK);
  EXPECT_EQ(combo->DropHeight(), 120);
  EXPECT_EQ(com::HimetricToPixels(asked.cx), 200);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, combo->ControlFont());
  TEXTMETRICW metrics{};
  ASSERT_TRUE(GetTextMetricsW(dc, &metrics));
  SelectObject(dc, old);
  DeleteDC(dc);
  EXPECT_EQ(com::HimetricToPixels(asked.cy), metrics.tmHeight + 8);
  EXPECT_GT(metrics.tmHeight, 12);
}

TEST_F(ComboLookTest, ThePageScriptIsOneLineOfStatementsInFixedWidthSlots) {
  const std::u16string script = CDravoWCombo::TridentInfoScript();
  ASSERT_EQ(script.size(), 26u * 112u);
  EXPECT_EQ(U8(script.substr(0, 36)), "function vorla_ie_trident_info() {  ");
  EXPECT_EQ(U8(script.substr(112, 20)), "\t\tvar rv = -1;var ua");
  EXPECT_EQ(U8(script.substr(9 * 112, 36)), "\tfor (i=0;i<objList.length ;i++)\t{  ");
  EXPECT_EQ(U8(script.substr(25 * 112, 3)), " } ");
  EXPECT_EQ(script.find(u'\n'), std::u16string::npos);
}

}  // namespace
}  // namespace folio::combo::testing
