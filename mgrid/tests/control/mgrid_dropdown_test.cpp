// The drop-down list of combo and lookup cells (where it opens, what it
// offers and chooses, what a choice writes), the input method's mode per
// column, how the editor opens on numbers and limits, and the popup
// events of popup cells.
#include <string>
#include <vector>

#include "core/variant.h"
#include "mgrid_editor.h"
#include "mgrid_input_fixture.h"
#include "test_site.h"
#include "win/controls.h"
#include "win/imm.h"
#include "win/metrics.h"
#include "win/position.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::mgrid {
namespace {

std::u16string Cell(const std::string& id, const std::string& ref, int left, int right, const std::string& child,
                    const std::string& items = "") {
  const std::string place =
      "left=\"" + std::to_string(left) + "\" right=\"" + std::to_string(right) + "\" top=\"0\" bottom=\"20\"";
  return core::Utf8ToUtf16("<COLUMN id=\"" + id + "\" referencecolumnid=\"" + ref + "\"><HEADER " + place + "/><VIEW " +
                           place + "/><CHILD " + child + ">" + items + "</CHILD></COLUMN>");
}

std::string ListText(HWND list, int index) {
  char16_t text[64] = {};
  SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return core::Utf16ToUtf8(text);
}

TEST(MGridListPlace, AListNearTheScreenBottomOpensAboveItsCell) {
  const int screen = GetSystemMetrics(SM_CYSCREEN);
  HWND owner = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(owner);
  {
    CListBox list;
    ASSERT_TRUE(list.Create(owner));
    for (int i = 0; i < 5; ++i) list.AddItem(u"item", 0);
    SendMessageW(list.Window(), LB_SETITEMHEIGHT, 0, 16);
    struct Case {
      int y;
      int top;
    } cases[] = {{100, 100}, {screen - 50, screen - 50 - 82 - 16}, {screen - 82, screen - 82}};
    for (const Case& c : cases) {
      list.Place(30, c.y, 120, 5, 16);
      RECT rect{};
      GetWindowRect(list.Window(), &rect);
      EXPECT_EQ(rect.top, c.top) << c.y;
      EXPECT_EQ(rect.bottom - rect.top, 82) << c.y;
      EXPECT_EQ(rect.right - rect.left, 120) << c.y;
    }
  }
  DestroyWindow(owner);
}

class MGridDropDownTest : public MGridInputTest {
 protected:
  void StartLayout(const std::u16string& columns, int rows) { Start((u"<L>" + columns + u"</L>").c_str(), rows); }
  std::string Text(LONG row, LONG column) {
    BSTR text = nullptr;
    ds->get_ColumnString(row, column, &text);
    std::string out = core::Utf16ToUtf8(std::u16string_view(text ? text : u"", SysStringLen(text)));
    SysFreeString(text);
    return out;
  }
  HWND List() { return grid->List().Window(); }
  LRESULT Chosen() { return SendMessageW(List(), LB_GETCURSEL, 0, 0); }
  // The drop-down button at the current cell's right end.
  void ClickButton() {
    const RECT cell = grid->Geometry().GetCellRect(grid->BandView(), *grid->CurrentColumn(),
                                                   grid->Rows().VisibleIndexOf(grid->CurrentRow()));
    Click(cell.right - 3, (cell.top + cell.bottom) / 2);
  }
};

constexpr const char* kItems =
    R"(<COMBOITEM code="a1" text="One"/><COMBOITEM code="b2" text="Two"/><COMBOITEM code="a1" text="Again"/>)";

TEST_F(MGridDropDownTest, AComboListOffersItsItemsAndWritesTheChosenCode) {
  StartLayout(Cell("X", "A", 0, 100, "type=\"combo\" showitemcount=\"2\"", kItems), 3);
  ds->put_ColumnString(1, 1, core::Bstr(u"a1").get());
  ds->put_ColumnString(2, 1, core::Bstr(u"zz").get());
  ASSERT_EQ(grid->put_ColumnPosition(core::Bstr(u"X").get()), S_OK);
  // Enter opens the list under the cell on the last item of the value's code.
  Key(VK_RETURN);
  ASSERT_TRUE(IsWindowVisible(List()));
  EXPECT_EQ(GetFocus(), List());
  EXPECT_EQ(grid->GetFocusState(), CMGrid::kFocusList);
  EXPECT_EQ(Only(log, {"g.OnDropDown"}), Lines{"g.OnDropDown(X,1)"});
  EXPECT_EQ(SendMessageW(List(), LB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(ListText(List(), 1), "Two");
  EXPECT_EQ(Chosen(), 2);
  RECT list{}, cell = grid->Geometry().GetCellRect(grid->BandView(), *grid->CurrentColumn(), 0);
  GetWindowRect(List(), &list);
  POINT below{cell.left, cell.bottom};
  ClientToScreen(m_hwnd, &below);
  EXPECT_EQ(list.left, below.x);
  EXPECT_EQ(list.top, below.y);
  // Two items of the cell's height, and the border.
  EXPECT_EQ(list.bottom - list.top, 2 * 20 + 2);
  // Up and Enter choose "Two": its code goes into the cell.
  log.clear();
  Key(VK_UP);
  Key(VK_RETURN);
  EXPECT_EQ(Text(1, 1), "b2");
  EXPECT_FALSE(IsWindowVisible(List()));
  EXPECT_EQ(GetFocus(), m_hwnd);
  EXPECT_EQ(grid->GetFocusState(), CMGrid::kFocusGrid);
  EXPECT_EQ(Only(log, {"g.OnCloseUp", "g.OnKillFocus", "g.OnSetFocus"}), Lines{"g.OnCloseUp(X,1)"});

  // A value matching no item opens on the first; Escape writes nothing.
  Key(VK_DOWN);
  ASSERT_EQ(grid->CurrentRow()->row, 2);
  ClickButton();
  ASSERT_TRUE(IsWindowVisible(List()));
  EXPECT_EQ(Chosen(), 0);
  Key(VK_DOWN);
  Key(VK_ESCAPE);
  EXPECT_EQ(Text(2, 1), "zz");
  EXPECT_EQ(GetFocus(), m_hwnd);
  // A click on an item takes it at once.
  ClickButton();
  RECT rect{};
  GetWindowRect(List(), &rect);
  win::MouseClick(win::MouseButton::Left, POINT{rect.left + 10, rect.top + 1 + 20 + 5});
  Run();
  EXPECT_EQ(Text(2, 1), "b2");
  EXPECT_FALSE(IsWindowVisible(List()));
}

TEST_F(MGridDropDownTest, ALookupListShowsTheOtherDataSetsTextsAndWritesItsCode) {
  ComPtr<IDataSet> lookup;
  ASSERT_EQ(com::CreateInstance(CLSID_QvDataSet, &lookup), S_OK);
  ASSERT_EQ(lookup->SetDataHeader(core::Bstr(u"CODE:str(4),NAME:str(10)").get()), S_OK);
  const char16_t* rows[][2] = {{u"k1", u"Seoul"}, {u"k2", u"Busan"}, {u"k3", u"Jeju"}};
  for (LONG r = 1; r <= 3; ++r) {
    lookup->AddRow();
    lookup->put_ColumnString(r, 1, core::Bstr(rows[r - 1][0]).get());
    lookup->put_ColumnString(r, 2, core::Bstr(rows[r - 1][1]).get());
  }
  page->Add(u"lk", lookup.get());
  StartLayout(Cell("L", "A", 0, 100,
                   "type=\"lookup\" lookupdataid=\"lk\" lookupcode=\"CODE\" lookuptext=\"NAME\" showitemcount=\"9\""),
              2);
  ds->put_ColumnString(1, 1, core::Bstr(u"k2").get());
  ASSERT_EQ(grid->put_ColumnPosition(core::Bstr(u"L").get()), S_OK);
  ClickButton();
  ASSERT_TRUE(IsWindowVisible(List()));
  EXPECT_EQ(SendMessageW(List(), LB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(ListText(List(), 2), "Jeju");
  EXPECT_EQ(Chosen(), 1);
  RECT list{};
  GetWindowRect(List(), &list);
  // Nine asked for, three there.
  EXPECT_EQ(list.bottom - list.top, 3 * 20 + 2);
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_EQ(Text(1, 1), "k3");

  // A lookup data set gone from the page opens no list.
  page->Clear();
  page->Add(u"ds", ds.get());
  Key(VK_RETURN);
  EXPECT_FALSE(IsWindowVisible(List()));
  EXPECT_EQ(GetFocus(), m_hwnd);
}

TEST_F(MGridDropDownTest, TheInputMethodFollowsTheColumnAndTheGridSetting) {
  StartLayout(Cell("N", "A", 0, 40, "type=\"edit\" ime=\"native\"") +
                  Cell("E", "A", 40, 80, "type=\"edit\" ime=\"english\"") + Cell("Z", "A", 80, 120, "type=\"edit\"") +
                  Cell("C", "A", 120, 160, "type=\"combo\" ime=\"native\""),
              2);
  const auto mode = [&] {
    DWORD conversion = 0, sentence = 0;
    HIMC context = ImmGetContext(m_hwnd);
    ImmGetConversionStatus(context, &conversion, &sentence);
    ImmReleaseContext(m_hwnd, context);
    return conversion & IME_CMODE_LANGUAGE;
  };
  const auto setMode = [&](DWORD conversion) {
    HIMC context = ImmGetContext(m_hwnd);
    ImmSetConversionStatus(context, conversion, 0);
    ImmReleaseContext(m_hwnd, context);
  };
  struct Case {
    LONG gridIme;
    const char16_t* column;
    DWORD before, after;
  } cases[] = {
      // The column's own mode; Katakana goes with either.
      {0, u"N", 0, IME_CMODE_NATIVE},
      {0, u"E", IME_CMODE_NATIVE | IME_CMODE_KATAKANA, 0},
      // No mode of its own (and a combo's does not count): the grid's.
      {0, u"Z", IME_CMODE_NATIVE, IME_CMODE_NATIVE},
      {2, u"C", IME_CMODE_NATIVE, 0},
      {1, u"Z", 0, IME_CMODE_NATIVE},
      {2, u"N", 0, IME_CMODE_NATIVE},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(com::testing::WriteProperty(grid.get(), u"IME", core::Variant(static_cast<int>(c.gridIme))), S_OK);
    setMode(c.before);
    ASSERT_EQ(grid->put_ColumnPosition(core::Bstr(c.column).get()), S_OK);
    EXPECT_EQ(mode(), c.after) << c.gridIme << " " << core::Utf16ToUtf8(c.column);
  }
  // The focus coming back sets it again.
  setMode(0);
  SetFocus(m_window);
  SetFocus(m_hwnd);
  Run();
  EXPECT_EQ(mode(), IME_CMODE_NATIVE);
  // The editor types in the same mode.
  ASSERT_EQ(com::testing::WriteProperty(grid.get(), u"IME", core::Variant(0)), S_OK);
  ASSERT_EQ(grid->put_ColumnPosition(core::Bstr(u"N").get()), S_OK);
  ASSERT_EQ(grid->ActivateEdit(), S_OK);
  DWORD conversion = 0, sentence = 0;
  HIMC context = ImmGetContext(grid->Editor().Window());
  ImmGetConversionStatus(context, &conversion, &sentence);
  EXPECT_EQ(conversion & IME_CMODE_NATIVE, IME_CMODE_NATIVE);
}

TEST_F(MGridDropDownTest, TheEditorOpensOnNumbersCutToTheirDecimalsAndLimits) {
  ASSERT_EQ(ds->SetDataHeader(core::Bstr(u"A:str(10),B:int,D:decimal(12.4),S:str(6)").get()), S_OK);
  StartLayout(Cell("D2", "D", 0, 40, "type=\"edit\" decimal=\"2\"") +
                  Cell("D0", "D", 40, 80, "type=\"edit\" decimal=\"0\"") + Cell("DN", "D", 80, 120, "type=\"edit\"") +
                  Cell("S20", "S", 120, 160, "type=\"edit\" limitlength=\"20\" inputtype=\"upper\"") +
                  Cell("S3", "S", 160, 200, "type=\"edit\" limitlength=\"3\" inputtype=\"pass\""),
              1);
  ds->put_ColumnString(1, 3, core::Bstr(u"12.3456").get());
  ds->put_ColumnString(1, 4, core::Bstr(u"abcdef").get());
  struct Case {
    const char16_t* column;
    std::string text;
    int decimals, limit;
  } cases[] = {
      {u"D2", "12.34", 2, 12},
      {u"D0", "12", 0, 12},
      {u"DN", "12.3456", 4, 12},
      // The data set's size is the smaller limit.
      {u"S20", "abcdef", -1, 6},
      {u"S3", "abc", -1, 3},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(grid->put_ColumnPosition(core::Bstr(c.column).get()), S_OK);
    ASSERT_EQ(grid->ActivateEdit(), S_OK);
    ASSERT_TRUE(grid->EditorOpen());
    const std::string what = core::Utf16ToUtf8(c.column);
    EXPECT_EQ(core::Utf16ToUtf8(grid->Editor().Text(0)), c.text) << what;
    EXPECT_EQ(grid->Editor().decimals, c.decimals) << what;
    EXPECT_EQ(grid->Editor().limit, c.limit) << what;
    const LONG style = GetWindowLongW(grid->Editor().Window(), GWL_STYLE);
    EXPECT_EQ((style & ES_UPPERCASE) != 0, what == "S20") << what;
    EXPECT_EQ(SendMessageW(grid->Editor().Window(), EM_GETPASSWORDCHAR, 0, 0), what == "S3" ? u'*' : 0) << what;
    Key(VK_ESCAPE);
    ASSERT_FALSE(grid->EditorOpen());
  }
}

TEST_F(MGridDropDownTest, PopupCellsTellThePageWhetherTheButtonWasPressed) {
  StartLayout(Cell("P", "A", 0, 100, "type=\"edit\" subtype=\"popup\"") +
                  Cell("F", "A", 100, 200, "type=\"edit\" subtype=\"popupfix\""),
              2);
  struct Case {
    const char16_t* column;
    bool button;  // a click on the button, else Enter (twice for an editor)
    Lines events;
  } cases[] = {
      {u"P", true, {"g.OnPopup(P,1,1)"}},
      {u"P", false, {"g.OnEnter(P,1)", "g.OnPopup(P,1,0)"}},
      {u"F", true, {"g.OnPopup(F,1,1)"}},
      // No editor opens on a popupfix cell: Enter asks the page at once.
      {u"F", false, {"g.OnPopup(F,1,0)"}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(grid->put_ColumnPosition(core::Bstr(c.column).get()), S_OK);
    log.clear();
    if (c.button) {
      ClickButton();
    } else {
      Key(VK_RETURN);
      if (grid->EditorOpen()) Key(VK_RETURN);
    }
    EXPECT_FALSE(grid->EditorOpen());
    EXPECT_EQ(Only(log, {"g.OnPopup", "g.OnEnter"}), c.events) << core::Utf16ToUtf8(c.column) << c.button;
  }
}

}  // namespace
}  // namespace folio::mgrid
