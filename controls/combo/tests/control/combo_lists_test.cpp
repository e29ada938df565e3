// The combo box's own lists: their size and place on the screen, opening,
// searching, the keys and the wheel with their events, the key rules of
// the active control, focus and the cursor names.
#include "combo_fixture.h"
#include "gdi/call_log.h"
#include "gdi/gdi.h"
#include "win/imm.h"
#include "win/input.h"
#include "win/controls.h"
#include "win/metrics.h"

namespace folio::combo::testing {
namespace {

constexpr const char16_t* kTwelve =
    u"01^Apple,02^Banana,03^Cherry,04^Date,05^Elder,06^Fig,07^Grape,08^Hazel,09^Kiwi,10^Melon,11^Mango,12^Pear";

class ComboListsTest : public ComboTest {
 protected:
  void TearDown() override {
    win::SetScreenSize(1280, 1024);
    ComboTest::TearDown();
  }
  ComPtr<CDravoWCombo> Fruit(LONG style, std::initializer_list<std::pair<const char16_t*, Variant>> more = {},
                             RECT place = {0, 0, 200, 22}, const char16_t* data = kTwelve) {
    auto combo = Place({{u"ComboStyle", Long(style)},
                        {u"CBData", Str(data)},
                        {u"CBDataColumns", Str(u"CODE,NAME")},
                        {u"ListExprFormat", Str(MultiColumnStyle(style) ? u"CODE^0^40,NAME^0^100" : u"%;NAME")},
                        {u"SearchColumn", Str(u"NAME")}});
    for (auto& [name, value] : more) EXPECT_EQ(Put(combo.get(), name, value), S_OK) << U8(name);
    Show(combo.get(), place);
    return combo;
  }
  static RECT Where(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
  }
  // A key as the page hands it to the active control: its answer.
  static HRESULT Press(CDravoWCombo* combo, WPARAM vk, UINT message = WM_KEYDOWN) {
    MSG msg{};
    msg.hwnd = combo->EditWindow() ? combo->EditWindow() : combo->ChildCombo();
    msg.message = message;
    msg.wParam = vk;
    const HRESULT hr = combo->TranslateAccelerator(&msg);
    Settle();
    return hr;
  }
  static void Type(CDravoWCombo* combo, const char16_t* text) { SetWindowTextW(combo->EditWindow(), text); }
};

TEST_F(ComboListsTest, TheListOpensInsideTheScreenBelowOrAboveTheField) {
  win::SetScreenSize(800, 600);
  auto right = Fruit(3, {}, {700, 10, 900, 32});
  ASSERT_EQ(right->ShowList(), S_OK);
  const RECT list = Where(right->MainList());
  EXPECT_TRUE(IsWindowVisible(right->MainList()));
  EXPECT_EQ(list.right, 800);
  EXPECT_EQ(list.top, Where(right->ChildCombo()).bottom);
  right->Close(OLECLOSE_NOSAVE);

  auto low = Fruit(3, {}, {10, 560, 210, 582});
  ASSERT_EQ(low->ShowList(), S_OK);
  EXPECT_EQ(Where(low->MainList()).bottom, Where(low->ChildCombo()).top);
  EXPECT_EQ(Where(low->MainList()).left, Where(low->ChildCombo()).left);
}

// Whatever height the page gives the control (13pt, 17 pixels, from the
// page script without a font size), the box is as high as the field it
// shows, a drop-down combo box in the control's font, and the list opens at
// the box's bottom edge.
TEST_F(ComboListsTest, TheBoxIsAsHighAsItsFieldAndTheListOpensAtItsBottom) {
  struct Case {
    LONG style;
    int pageHeight;
    double fontSize;  // 0: the default font; else set once the box is shown
  } cases[] = {
      {2, 17, 0}, {3, 17, 0}, {4, 17, 0}, {5, 17, 0}, {2, 17, 14}, {4, 40, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("style " + std::to_string(c.style) + ", " + std::to_string(c.pageHeight) + " px, font " +
                 std::to_string(c.fontSize));
    auto combo = Fruit(c.style, {}, {10, 10, 210, 10 + c.pageHeight});
    if (c.fontSize > 0) ASSERT_EQ(Put(combo.get(), u"FontSize", Variant(c.fontSize)), S_OK);
    const RECT box = Where(combo->Window());
    const RECT field = Where(combo->ChildCombo());
    const auto shown = reinterpret_cast<HFONT>(SendMessageW(combo->ChildCombo(), WM_GETFONT, 0, 0));
    EXPECT_EQ(field.bottom - field.top, win::ComboBoxHeight(shown));
    EXPECT_EQ(box.top, field.top);
    EXPECT_EQ(box.bottom, field.bottom);
    ASSERT_EQ(combo->ShowList(), S_OK);
    EXPECT_EQ(Where(combo->MainList()).top, box.bottom);
    combo->Close(OLECLOSE_NOSAVE);
  }
}

// The box, sized to its field, asks its site for that size where it is:
// when it is made at another height, when it is given another, and when
// its font changes the field's; a size its site gives it already is not
// asked for.
TEST_F(ComboListsTest, TheBoxAsksItsSiteForItsFieldsHeight) {
  auto combo = Fruit(2, {}, {10, 10, 210, 27});
  std::vector<RECT>& asked = m_sites.back()->asked;
  const auto field = [&] { return Where(combo->Window()).bottom - Where(combo->Window()).top; };
  const auto same = [](const RECT& a, RECT b) { return EqualRect(&a, &b) != FALSE; };
  const LONG height = field();
  ASSERT_NE(height, 17);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(same(asked[0], {10, 10, 210, 10 + height}));

  const RECT given{10, 10, 210, 10 + height};
  ASSERT_EQ(combo->SetObjectRects(&given, &given), S_OK);
  EXPECT_EQ(asked.size(), 1u);

  const RECT lower{10, 50, 210, 67};
  ASSERT_EQ(combo->SetObjectRects(&lower, &lower), S_OK);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_TRUE(same(asked[1], {10, 50, 210, 50 + height}));

  ASSERT_EQ(Put(combo.get(), u"FontSize", Variant(14.0)), S_OK);
  ASSERT_GT(field(), height);
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_TRUE(same(asked[2], {10, 50, 210, 50 + field()}));
}

TEST_F(ComboListsTest, ListCountSetsTheHeightAndTheScrollBarTheWidth) {
  auto many = Fruit(3, {{u"ListCount", Long(5)}});
  const int h = many->ItemHeight();
  ASSERT_GT(h, 3);
  ASSERT_EQ(many->ShowList(), S_OK);
  RECT list = Where(many->MainList());
  EXPECT_EQ(list.bottom - list.top, 5 * h + 2);
  EXPECT_EQ(list.right - list.left, 200 + 18);
  many->Close(OLECLOSE_NOSAVE);

  auto few = Fruit(3, {{u"ListCount", Long(5)}}, {0, 0, 200, 22}, u"01^Apple,02^Pear,03^Fig");
  ASSERT_EQ(few->ShowList(), S_OK);
  list = Where(few->MainList());
  EXPECT_EQ(list.bottom - list.top, 3 * h + 2);
  EXPECT_EQ(list.right - list.left, 200);
}

TEST_F(ComboListsTest, EnterSearchesTheTypedText) {
  struct Case {
    const char16_t* typed;
    bool searchSelection;
    LONG indexBefore;
    const char* events;
    LONG indexAfter;
    int searchEntries;  // -1: the search list is not shown
  } cases[] = {
      {u"pe", true, -1, "OnSelChange(),OnSelChange2(),OnSearchSuccess(1),OnKeyDown(13)", 11, -1},
      {u"pe", false, -1, "OnSearchSuccess(1),OnDropDown(),OnKeyDown(13)", -1, 1},
      {u"m", true, -1, "OnSearchSuccess(2),OnDropDown(),OnKeyDown(13)", -1, 2},
      // The field shows "03-Cherry" by EditExprFormat: no name begins so.
      {nullptr, true, 2, "OnSearchSuccess(0),OnKeyDown(13)", 2, -1},
      {u"zz", true, -1, "OnSearchFail(),OnKeyDown(13)", -1, -1},
      {u"", true, -1, "OnKeyDown(13)", -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed ? U8(c.typed) : "chosen");
    auto combo = Fruit(2, {{u"SearchSelection", Bool(c.searchSelection)},
                           {u"EditExprFormat", Str(c.typed ? u"" : u"%-%;CODE;NAME")}});
    if (c.indexBefore >= 0) ASSERT_EQ(Put(combo.get(), u"Index", Long(c.indexBefore)), S_OK);
    if (c.typed) Type(combo.get(), c.typed);
    ComboEvents events(combo.get(), &log);
    log.clear();
    EXPECT_EQ(Press(combo.get(), VK_RETURN), S_FALSE);
    std::string got;
    for (const std::string& e : log) got += (got.empty() ? "" : ",") + e.substr(e.find('.') + 1);
    EXPECT_EQ(got, c.events);
    EXPECT_EQ(Text(combo.get(), u"Index"), std::to_string(c.indexAfter));
    const bool shown = IsWindowVisible(combo->SearchList());
    EXPECT_EQ(shown ? static_cast<int>(SendMessageW(combo->SearchList(), LB_GETCOUNT, 0, 0)) : -1, c.searchEntries);
    combo->Close(OLECLOSE_NOSAVE);
  }
}

TEST_F(ComboListsTest, EscapeKeepsTheItemTheKeysReached) {
  auto combo = Fruit(2, {{u"Index", Long(0)}});
  ComboEvents events(combo.get(), &log);
  EXPECT_EQ(Press(combo.get(), VK_DOWN), S_OK);
  EXPECT_TRUE(IsWindowVisible(combo->MainList()));
  EXPECT_EQ(Text(combo.get(), u"Index"), "1");
  EXPECT_EQ(Press(combo.get(), VK_DOWN), S_OK);
  // Hovering moves the list's highlight only.
  const int h = combo->ItemHeight();
  SendMessageW(combo->MainList(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 6 * h + 2));
  EXPECT_EQ(SendMessageW(combo->MainList(), LB_GETCURSEL, 0, 0), 6);
  EXPECT_EQ(Press(combo.get(), VK_ESCAPE), S_FALSE);
  EXPECT_FALSE(IsWindowVisible(combo->MainList()));
  EXPECT_EQ(Text(combo.get(), u"Index"), "2");
  EXPECT_EQ(Text(combo.get(), u"Text"), "Cherry");
  EXPECT_EQ(log, (EventLog{"combo.OnDropDown()", "combo.OnSelChange()", "combo.OnKeyDown(40)", "combo.OnSelChange()",
                           "combo.OnKeyDown(40)", "combo.OnSelChange2()", "combo.OnCloseUp()", "combo.OnKeyDown(27)"}));
}

TEST_F(ComboListsTest, EnterAfterAChangeClosesWithTheSecondEventFirst) {
  auto combo = Fruit(3, {{u"Index", Long(4)}});
  ComboEvents events(combo.get(), &log);
  ASSERT_EQ(combo->ShowList(), S_OK);
  SendMessageW(combo->MainList(), WM_KEYDOWN, VK_DOWN, 0);
  SendMessageW(combo->MainList(), WM_KEYDOWN, VK_RETURN, 0);
  Settle();
  EXPECT_EQ(log, (EventLog{"combo.OnDropDown()", "combo.OnSelChange()", "combo.OnSelChange2()", "combo.OnCloseUp()"}));
  EXPECT_EQ(Text(combo.get(), u"Index"), "5");
  EXPECT_FALSE(IsWindowVisible(combo->MainList()));
}

TEST_F(ComboListsTest, AClickOnARowPicksItAndAClickOutsideCloses) {
  auto combo = Fruit(3);
  ComboEvents events(combo.get(), &log);
  ASSERT_EQ(combo->ShowList(), S_OK);
  const int h = combo->ItemHeight();
  SendMessageW(combo->MainList(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 3 * h + 1));
  Settle();
  EXPECT_EQ(Text(combo.get(), u"Text"), "Date");
  EXPECT_EQ(log, (EventLog{"combo.OnDropDown()", "combo.OnSelChange()", "combo.OnSelChange2()", "combo.OnCloseUp()"}));
  log.clear();
  ASSERT_EQ(combo->ShowList(), S_OK);
  SendMessageW(combo->MainList(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-50, -50));
  Settle();
  EXPECT_FALSE(IsWindowVisible(combo->MainList()));
  EXPECT_EQ(log, (EventLog{"combo.OnDropDown()", "combo.OnCloseUp()"}));
  EXPECT_EQ(Text(combo.get(), u"Text"), "Date");
}

// A press on the open list's bar, as the mouse makes it, scrolls the list
// and leaves it open with the choice as it was.
TEST_F(ComboListsTest, APressOnTheListsBarScrollsItAndLeavesItOpen) {
  auto combo = Fruit(3, {{u"ListCount", Long(5)}, {u"Index", Long(1)}});
  ComboEvents events(combo.get(), &log);
  ASSERT_EQ(combo->ShowList(), S_OK);
  Settle();
  const HWND list = combo->MainList();
  const RECT window = Where(list);
  const LRESULT top = SendMessageW(list, LB_GETTOPINDEX, 0, 0);
  win::MouseClick(win::MouseButton::Left,
                  POINT{window.right - GetSystemMetrics(SM_CXVSCROLL) / 2 - 1, window.bottom - 4});
  Settle();
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), top + 1);
  EXPECT_TRUE(IsWindowVisible(list));
  EXPECT_EQ(log, (EventLog{"combo.OnDropDown()"}));
  EXPECT_EQ(Text(combo.get(), u"Index"), "1");
}

TEST_F(ComboListsTest, TheWheelOverAClosedListComboChoosesTheNextItem) {
  auto combo = Fruit(3, {{u"Index", Long(1)}});
  SendMessageW(combo->ChildCombo(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
  Settle();
  EXPECT_EQ(Text(combo.get(), u"Index"), "2");
  EXPECT_FALSE(IsWindowVisible(combo->MainList()));
  SendMessageW(combo->ChildCombo(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  Settle();
  EXPECT_EQ(Text(combo.get(), u"Index"), "1");
}

TEST_F(ComboListsTest, TheKeyRulesOfTheActiveControl) {
  auto combo = Fruit(2, {{u"Edit", Str(u"numeric")}});
  ComboEvents events(combo.get(), &log);
  struct Case {
    WPARAM key;
    UINT message;
    HRESULT answer;
    const char* event;  // null: none
  } cases[] = {
      {'A', WM_KEYDOWN, S_OK, nullptr},             // swallowed by the numeric mode
      {'7', WM_KEYDOWN, S_FALSE, "OnKeyDown(55)"},  // left to the container
      {VK_DELETE, WM_KEYDOWN, S_FALSE, "OnKeyDown(46)"},
      {VK_LEFT, WM_KEYDOWN, S_FALSE, "OnKeyDown(37)"},  // the edit moves its caret
      {VK_RETURN, WM_KEYDOWN, S_FALSE, "OnKeyDown(13)"},  // an empty field: no search
      {'7', WM_KEYUP, S_FALSE, "OnKeyUp(55)"},
      {VK_F1, WM_KEYUP, S_FALSE, "OnKeyUp(112)"},
      {VK_SHIFT, WM_KEYUP, S_FALSE, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    log.clear();
    EXPECT_EQ(Press(combo.get(), c.key, c.message), c.answer);
    EXPECT_EQ(log, c.event ? EventLog{std::string("combo.") + c.event} : EventLog{});
  }
  // The list styles send every navigation key to the list.
  auto list = Fruit(3, {{u"Index", Long(0)}});
  EXPECT_EQ(Press(list.get(), VK_DOWN), S_OK);
  EXPECT_EQ(Text(list.get(), u"Index"), "1");
  EXPECT_FALSE(IsWindowVisible(list->MainList()));
}

TEST_F(ComboListsTest, FocusSetsTheInputModeOfLanguageAndEditingClearsTheChoice) {
  auto combo = Fruit(2, {{u"Language", Long(1)}, {u"Index", Long(3)}});
  ComboEvents events(combo.get(), &log);
  SetFocus(combo->Window());
  Settle();
  EXPECT_EQ(GetFocus(), combo->EditWindow());
  HIMC context = ImmGetContext(combo->EditWindow());
  DWORD conversion = 0, sentence = 0;
  ImmGetConversionStatus(context, &conversion, &sentence);
  ImmReleaseContext(combo->EditWindow(), context);
  EXPECT_TRUE(conversion & IME_CMODE_NATIVE);
  EXPECT_EQ(log.front(), "combo.OnSetFocus()");
  log.clear();
  SendMessageW(combo->EditWindow(), WM_CHAR, u'x', 0);
  Settle();
  EXPECT_EQ(Text(combo.get(), u"Index"), "-1");
  EXPECT_NE(std::find(log.begin(), log.end(), "combo.OnEditUpdate()"), log.end());
}

TEST_F(ComboListsTest, CursorNamesReadBackInTheirOwnSpelling) {
  auto combo = Place();
  for (auto [given, read] : {std::pair{u"IBEAM", "IBeam"}, {u"pointer", "Default"}, {u"hand", "Hand"}}) {
    ASSERT_EQ(Put(combo.get(), u"Cursor", Str(given)), S_OK);
    EXPECT_EQ(Text(combo.get(), u"Cursor"), read);
  }
}

}  // namespace
}  // namespace folio::combo::testing

namespace folio::combo::testing {
namespace {

// A row of the main list as the control draws it: its background, the grid
// lines, and each column's value in its own cell.
TEST_F(ComboListsTest, ARowDrawsItsColumnsBetweenGridLines) {
  auto combo = Fruit(3);
  HDC dc = gdi::CreateRecordingDC(300, 100);
  auto logged = std::make_shared<gdi::CallLog>();
  gdi::SetCallLog(dc, logged);
  DRAWITEMSTRUCT dis{};
  dis.CtlType = ODT_LISTBOX;
  dis.CtlID = kMainListId;
  dis.itemID = 1;
  dis.itemAction = ODA_DRAWENTIRE;
  dis.hwndItem = combo->MainList();
  dis.hDC = dc;
  dis.rcItem = {0, 20, 200, 36};
  SendMessageW(combo->Window(), WM_DRAWITEM, kMainListId, reinterpret_cast<LPARAM>(&dis));
  // The cells: the code from 2 + 3 to the column's 40 pixels, the name one
  // pixel past the line between them.
  EXPECT_EQ(logged->Lines(),
            (std::vector<std::string>{
                "FillRect(0,20,200,36) [0,20,200,36] brush=solid/#ffffff",
                "LineTo(0,35,200,35) [0,35,201,36] pen=solid/1/#e3e3e3",
                "DrawText(\"02\",5,20,42,36,0x824) [5,20,21,35] lines=\"02\" color=#000000",
                "LineTo(43,20,43,36) [43,20,44,37] pen=solid/1/#e3e3e3",
                "DrawText(\"Banana\",46,20,143,36,0x824) [46,20,97,35] lines=\"Banana\" color=#000000"}));
  // Selected: the highlight and the focus, no grid lines.
  logged->Clear();
  dis.itemState = ODS_SELECTED;
  SendMessageW(combo->Window(), WM_DRAWITEM, kMainListId, reinterpret_cast<LPARAM>(&dis));
  const std::vector<std::string> selected = logged->Lines();
  ASSERT_EQ(selected.size(), 4u);
  EXPECT_EQ(selected[0], "FillRect(0,20,200,36) [0,20,200,36] brush=solid/#3399ff");
  EXPECT_EQ(selected[1], "DrawFocusRect(0,20,200,36) [0,20,200,36]");
  EXPECT_NE(selected[3].find("color=#ffffff"), std::string::npos);
  DeleteDC(dc);
}

}  // namespace
}  // namespace folio::combo::testing
