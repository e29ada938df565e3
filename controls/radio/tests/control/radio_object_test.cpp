// The radio group in place on a page: its buttons, the press protocol and
// its events, the keys, the bindings to an item data set and a value data
// set with their errors, and the save.
#include "gdi/call_log.h"
#include "gdi/gdi.h"
#include "radio/radio_messages.h"
#include "radio_fixture.h"
#include "test_site.h"
#include "win/input.h"
#include "win/responder.h"

namespace folio::radio::testing {
namespace {

RECT RectOf(HWND child) {
  RECT rect{};
  GetWindowRect(child, &rect);
  POINT origin{rect.left, rect.top};
  ScreenToClient(GetParent(child), &origin);
  return {origin.x, origin.y, origin.x + rect.right - rect.left, origin.y + rect.bottom - rect.top};
}

std::string Where(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

TEST_F(RadioTest, ItemsBecomeOwnerDrawnButtonsInTheirGridCells) {
  auto radio = Shown({{u"Format", Str(u"A^One,B^Two")}, {u"Cols", Long(2)}});
  ASSERT_EQ(radio->Buttons().size(), 2u);
  for (LONG n = 1; n <= 2; ++n) {
    HWND button = radio->Buttons()[static_cast<size_t>(n - 1)]->m_hWnd;
    EXPECT_EQ(GetDlgCtrlID(button), n);
    EXPECT_EQ(GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK, static_cast<LONG>(BS_OWNERDRAW));
  }
  EXPECT_EQ(Where(RectOf(radio->Buttons()[0]->m_hWnd)), "0,0,100,40");
  EXPECT_EQ(Where(RectOf(radio->Buttons()[1]->m_hWnd)), "100,0,200,40");
  // A new size moves the buttons; they are not made again.
  HWND first = radio->Buttons()[0]->m_hWnd;
  const RECT wider{0, 0, 300, 60};
  ASSERT_EQ(radio->SetObjectRects(&wider, &wider), S_OK);
  EXPECT_EQ(radio->Buttons()[0]->m_hWnd, first);
  EXPECT_EQ(Where(RectOf(radio->Buttons()[1]->m_hWnd)), "150,0,300,60");
}

// Packed items are as wide as their labels; without a font to measure with
// (the page gives none) they keep only the circle's margin when moved.
TEST_F(RadioTest, PackedItemsFollowTheirLabelsWidths) {
  auto radio = Shown({{u"Format", Str(u"1^a,2^much longer,3^c")}, {u"Cols", Long(3)}, {u"AutoMargin", Bool(true)}},
                     {0, 0, 300, 30});
  ASSERT_EQ(radio->Buttons().size(), 3u);
  ASSERT_EQ(radio->Font(), nullptr);
  const RECT first = RectOf(radio->Buttons()[0]->m_hWnd), second = RectOf(radio->Buttons()[1]->m_hWnd);
  EXPECT_EQ(first.left, 0);
  EXPECT_EQ(second.left, first.right);
  EXPECT_GT(second.right - second.left, 3 * (first.right - first.left - 22));
  const RECT moved{0, 0, 300, 60};
  ASSERT_EQ(radio->SetObjectRects(&moved, &moved), S_OK);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(Where(RectOf(radio->Buttons()[i]->m_hWnd)), Where(RECT{static_cast<LONG>(22 * i), 0, static_cast<LONG>(22 * i + 22), 60}));
}

TEST_F(RadioTest, APressReportsTheChoiceOnceAndEveryClick) {
  auto radio = Shown({{u"Format", Str(u"A^One,B^Two")}, {u"Cols", Long(2)}});
  RadioEvents events(radio.get(), &log);
  Click(radio.get(), 2);
  EXPECT_EQ(log, (EventLog{"radio.OnSelChange()", "radio.OnClick()"}));
  EXPECT_EQ(radio->Selected(), 2);
  EXPECT_EQ(GetFocus(), radio->Buttons()[1]->m_hWnd);
  EXPECT_EQ(Text(radio.get(), u"CodeValue"), "B");
  EXPECT_EQ(Text(radio.get(), u"DataValue"), "Two");
  log.clear();
  Click(radio.get(), 2);
  EXPECT_EQ(log, EventLog{"radio.OnClick()"});
  // The focus goes and comes back to the chosen button, which has reported
  // its choice already: a press now is only a click.
  SetFocus(m_page);
  SetFocus(radio->Window());
  Settle();
  EXPECT_EQ(GetFocus(), radio->Buttons()[1]->m_hWnd);
  log.clear();
  Click(radio.get(), 2);
  EXPECT_EQ(log, EventLog{"radio.OnClick()"});
  // Another item is a new choice.
  log.clear();
  Click(radio.get(), 1);
  EXPECT_EQ(log, (EventLog{"radio.OnSelChange()", "radio.OnClick()"}));
}

TEST_F(RadioTest, ADisabledItemIgnoresPresses) {
  auto radio = Shown({{u"Format", Str(u"A^One,B^Two^disabled")}, {u"Cols", Long(2)}});
  RadioEvents events(radio.get(), &log);
  Click(radio.get(), 1);
  log.clear();
  const HWND focused = GetFocus();
  Click(radio.get(), 2);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(GetFocus(), focused);
  EXPECT_EQ(radio->Selected(), 1);
}

TEST_F(RadioTest, ArrowKeysMoveTheChoiceAndEveryKeyButTabStaysWithTheControl) {
  auto radio = Shown({{u"Format", Str(u"1^a,2^b,3^c,4^d")}, {u"Cols", Long(2)}});
  RadioEvents events(radio.get(), &log);
  struct Step {
    WPARAM key;
    LONG after;
    bool reported;
  };
  const Step steps[] = {
      {VK_LEFT, -1, false}, {VK_RIGHT, 1, true}, {VK_LEFT, 1, false}, {VK_DOWN, 4, true},
      {VK_RIGHT, 4, false}, {VK_DOWN, 4, false}, {VK_LEFT, 3, true},  {VK_UP, 1, true},
      {VK_UP, 1, false},    {'A', 1, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::to_string(step.key) + " to " + std::to_string(step.after));
    log.clear();
    Key(radio.get(), step.key);
    EXPECT_EQ(radio->Selected(), step.after);
    EXPECT_EQ(log, step.reported ? EventLog{"radio.OnSelChange()"} : EventLog{});
    if (step.after > 0) EXPECT_EQ(GetFocus(), radio->Buttons()[static_cast<size_t>(step.after - 1)]->m_hWnd);
  }
  // Tab is left to the container: without a control site it is not taken.
  MSG tab{radio->Window(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
  EXPECT_EQ(radio->TranslateAccelerator(&tab), S_FALSE);
}

// The drawing of one item on a recording DC: the background, the circle
// in its states and the label.
TEST_F(RadioTest, AnItemIsDrawnInItsStateAndTheControls) {
  auto radio = Shown({{u"Format", Str(u"A^One,B^Two,C^Three^disabled")}, {u"Cols", Long(3)}}, {0, 0, 300, 40});
  Click(radio.get(), 1);
  radio->put_Enable(VARIANT_FALSE);
  HDC dc = gdi::CreateRecordingDC(300, 40);
  auto logged = std::make_shared<gdi::CallLog>();
  gdi::SetCallLog(dc, logged);
  auto circles = [&](int n, UINT state) {
    logged->Clear();
    radio->DrawItem(dc, RECT{0, 0, 100, 40}, n, state, true);
    std::vector<std::string> out;
    for (const auto& call : logged->Calls())
      if (call.name == "DrawFrameControl" || call.name == "DrawFocusRect") out.push_back(call.name + "(" + call.args + ")");
    return out;
  };
  // The chosen item keeps its mark, not greyed, while the control is off;
  // the others are greyed.
  EXPECT_EQ(circles(1, 0), (std::vector<std::string>{"DrawFrameControl(5,13,19,27,4,0x104)",
                                                     "DrawFrameControl(5,13,19,27,4,0x404)"}));
  EXPECT_EQ(circles(2, 0), (std::vector<std::string>{"DrawFrameControl(5,13,19,27,4,0x104)",
                                                     "DrawFrameControl(5,13,19,27,4,0x104)"}));
  radio->put_Enable(VARIANT_TRUE);
  // Pressed and focused: the pressed look, then the focus around the circle
  // only.
  EXPECT_EQ(circles(2, ODS_SELECTED | ODS_FOCUS),
            (std::vector<std::string>{"DrawFrameControl(5,13,19,27,4,0x4)", "DrawFrameControl(5,13,19,27,4,0x104)",
                                      "DrawFocusRect(2,10,21,29)", "DrawFrameControl(5,13,19,27,4,0x4)"}));
  // A disabled item is greyed, its label in the grey-text colour.
  EXPECT_EQ(circles(3, 0).back(), "DrawFrameControl(5,13,19,27,4,0x104)");
  std::string label;
  for (const auto& call : logged->Calls())
    if (call.name == "DrawText") label = call.args;
  EXPECT_EQ(label.rfind("\"Three\",22,0,100,40", 0), 0u) << label;
  // The button keeps where it was painted, for its circle alone.
  EXPECT_EQ(Where(radio->Buttons()[2]->m_rcCircle), "5,13,19,27");
  DeleteDC(dc);
}

// Without a window and with no Format the control shows one sample item.
TEST_F(RadioTest, DrawnWithoutAWindowItShowsTheSample) {
  auto radio = Place();
  HDC dc = gdi::CreateRecordingDC(120, 30);
  auto logged = std::make_shared<gdi::CallLog>();
  gdi::SetCallLog(dc, logged);
  const RECTL bounds{0, 0, 120, 30};
  ASSERT_EQ(radio->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr, 0), S_OK);
  std::vector<std::string> labels;
  for (const auto& call : logged->Calls())
    if (call.name == "DrawText") labels.push_back(call.args.substr(0, call.args.find(',')));
  EXPECT_EQ(labels, std::vector<std::string>{"\"Radio\""});
  // No columns: nothing drawn.
  logged->Clear();
  radio->put_Cols(0);
  EXPECT_EQ(radio->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr, 0), S_FALSE);
  EXPECT_TRUE(logged->Calls().empty());
  DeleteDC(dc);
}

TEST_F(RadioTest, ColsAbove64IsRefusedWithABoxAndNoneRemovesTheItems) {
  auto responder = std::make_shared<win::ScriptedResponder>([](const std::string&) {});
  win::SetResponder(responder);
  auto radio = Shown({{u"Format", Str(u"A^One,B^Two")}, {u"Cols", Long(2)}});
  EXPECT_EQ(Put(radio.get(), u"Cols", Long(65)), S_OK);
  EXPECT_EQ(Get(radio.get(), u"Cols").lVal, 2);
  auto asked = responder->Asked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(U8(asked[0].caption), "Cols SizeOver");
  EXPECT_EQ(U8(asked[0].text), "65 SIZE가 64 이상이 될 수 없습니다.");
  EXPECT_EQ(Put(radio.get(), u"Cols", Long(0)), S_OK);
  EXPECT_EQ(radio->Buttons().size(), 2u);  // the buttons follow at the next Reset
  radio->Reset();
  EXPECT_TRUE(radio->Items().empty());
  EXPECT_TRUE(radio->Buttons().empty());
  win::SetResponder(nullptr);
}

TEST_F(RadioTest, DisableRadioItemMatchesTextOrCodeInAnyCase) {
  auto radio = Shown({{u"Format", Str(u"a^x,B^y,c^b,d^z")}, {u"Cols", Long(4)}}, {0, 0, 400, 40});
  ASSERT_EQ(radio->DisableRadioItem(Bstr(u"b").get()), S_OK);
  EXPECT_EQ(Labels(radio.get()), "x,y-,b-,z");
  ASSERT_EQ(radio->Buttons().size(), 4u);
  EXPECT_EQ(radio->Buttons()[1]->m_disabled, 1);
  EXPECT_EQ(radio->Buttons()[2]->m_disabled, 1);
  EXPECT_EQ(radio->Buttons()[3]->m_disabled, 0);
}

TEST_F(RadioTest, DataValueWithoutAChoiceIsTheLastValueHeld) {
  auto radio = Shown({{u"Format", Str(u"A^One,B^Two")}, {u"Cols", Long(2)}});
  EXPECT_EQ(Put(radio.get(), u"DataValue", Str(u"Two")), S_OK);
  EXPECT_EQ(radio->Selected(), 2);
  EXPECT_EQ(Put(radio.get(), u"DataValue", Str(u"Nine")), S_OK);
  EXPECT_EQ(radio->Selected(), -1);
  EXPECT_EQ(Text(radio.get(), u"DataValue"), "Nine");
  EXPECT_EQ(Put(radio.get(), u"CodeValue", Str(u"A")), S_OK);
  EXPECT_EQ(Text(radio.get(), u"DataValue"), "One");
  EXPECT_EQ(Put(radio.get(), u"CodeValue", Str(u"Z")), S_OK);
  EXPECT_EQ(Text(radio.get(), u"DataValue"), "One");
}

// ---- Data sets -------------------------------------------------------------------

TEST_F(RadioTest, TheChoiceIsWrittenToTheValueRowAndReadBackWhenTheRowMoves) {
  auto values = PageDataSet(u"vals", u"NAME:str(10),CODE:str(10)", u"\"x\",\"A\"\r\n\"y\",\"\"\r\n\"z\",\"B\"\r\n");
  values->put_RowPosition(2);
  auto radio = Shown({{u"Format", Str(u"A^One,B^Two")},
                      {u"Cols", Long(2)},
                      {u"DataID", Str(u"vals")},
                      {u"CodeColumn", Str(u"CODE")},
                      {u"DataColumn", Str(u"NAME")}});
  EXPECT_EQ(radio->Selected(), -1);
  RadioEvents events(radio.get(), &log);
  Click(radio.get(), 2);
  EXPECT_EQ(log, (EventLog{"radio.OnSelChange()", "radio.OnClick()"}));
  EXPECT_EQ(Cell(values.get(), 2, u"CODE"), "B");
  EXPECT_EQ(Cell(values.get(), 2, u"NAME"), "Two");
  values->put_RowPosition(1);
  EXPECT_EQ(radio->Selected(), 1);
  values->put_RowPosition(3);
  EXPECT_EQ(radio->Selected(), 2);
  values->put_NameString(3, Bstr(u"CODE").get(), Bstr(u"Q").get());
  EXPECT_EQ(radio->Selected(), -1);
  EXPECT_EQ(ErrorOf(radio.get()), 0);
}

// A missing column reads as a read-only cell, which turns the control off:
// the choice comes as a button would send it.
TEST_F(RadioTest, MissingValueColumnsAreReportedWhenTheChoiceIsWritten) {
  auto values = PageDataSet(u"vals", u"NAME:str(10)", u"\"x\"\r\n");
  values->put_RowPosition(1);
  struct Case {
    const char16_t* property;
    LONG code;
    const char* detail;
  };
  const Case cases[] = {{u"CodeColumn", kErrCodeColumn, "CodeColumn:NOPE"},
                        {u"DataColumn", kErrDataColumn, "DataColumn:NOPE"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.property));
    auto radio = Shown({{u"Format", Str(u"A^One,B^Two")}, {u"Cols", Long(2)}, {u"DataID", Str(u"vals")},
                        {c.property, Str(u"NOPE")}});
    SendMessageW(radio->Window(), kRadioClick, 1, 0);
    EXPECT_EQ(ErrorOf(radio.get()), c.code);
    const std::string text = ErrorText(radio.get());
    EXPECT_EQ(text.substr(text.size() - std::string(c.detail).size()), c.detail);
    EXPECT_EQ(text.rfind("[RDIO-" + std::to_string(c.code) + "] ", 0), 0u);
  }
}

TEST_F(RadioTest, AMissingDataSetIsReported) {
  auto radio = Shown({{u"Format", Str(u"A^One")}});
  EXPECT_EQ(Put(radio.get(), u"DataID", Str(u"none")), S_OK);
  EXPECT_EQ(ErrorOf(radio.get()), kErrDataID);
  EXPECT_EQ(Put(radio.get(), u"RadioDataID", Str(u"gone")), S_OK);
  EXPECT_EQ(ErrorOf(radio.get()), kErrRadioDataID);
  const std::string text = ErrorText(radio.get());
  EXPECT_EQ(text.substr(text.size() - 16), "RadioDataID=gone");
}

TEST_F(RadioTest, ItemsComeFromTheItemDataSetsRows) {
  auto items = PageDataSet(u"items", u"T:str(10),C:str(5),D:str(1)",
                           u"\"Red\",\"r\",\"\"\r\n\"Green\",\"g\",\"t\"\r\n\"Blue\",\"b\",\"0\"\r\n");
  auto radio = Shown({{u"Cols", Long(3)}, {u"RadioDataID", Str(u"items")}, {u"DataRColumn", Str(u"T")},
                      {u"CodeRColumn", Str(u"C")}, {u"DisabledColumn", Str(u"D")}},
                     {0, 0, 300, 30});
  radio->Reset();
  EXPECT_EQ(Labels(radio.get()), "Red,Green-,Blue");
  EXPECT_EQ(radio->Buttons().size(), 3u);
  EXPECT_EQ(radio->Buttons()[2]->m_code, "b");
  // A changed label shows on its button at once.
  items->put_NameString(3, Bstr(u"T").get(), Bstr(u"Navy").get());
  EXPECT_EQ(radio->Buttons()[2]->m_text, "Navy");
  // Without a code column the codes are the row numbers.
  EXPECT_EQ(Put(radio.get(), u"CodeRColumn", Str(u"")), S_OK);
  radio->Reset();
  EXPECT_EQ(radio->Buttons()[2]->m_code, "3");
  // An empty Format given later wins: no items at the next Reset.
  EXPECT_EQ(Put(radio.get(), u"Format", Str(u"")), S_OK);
  EXPECT_TRUE(radio->Items().empty());
  EXPECT_TRUE(radio->Buttons().empty());
}

TEST_F(RadioTest, AnItemDataSetWithoutItsTextColumnKeepsTheOldItems) {
  PageDataSet(u"items", u"T:str(10)", u"\"Red\"\r\n");
  auto radio = Shown({{u"Format", Str(u"A^One,B^Two")}, {u"Cols", Long(2)}});
  EXPECT_EQ(Put(radio.get(), u"RadioDataID", Str(u"items")), S_OK);
  EXPECT_EQ(ErrorOf(radio.get()), kErrNoDataRColumn);
  EXPECT_EQ(Labels(radio.get()), "One,Two");
}

// ---- Saving ---------------------------------------------------------------------

TEST_F(RadioTest, SaveWritesWhatWasSetInItsOrderButNeverTheMarginOrDisabledColumn) {
  auto radio = Place({{u"AutoMargin", Bool(true)},
                      {u"DisabledColumn", Str(u"D")},
                      {u"CodeValue", Str(u"A")},
                      {u"Enable", Bool(false)},
                      {u"FontSize", Variant(10.0f)},
                      {u"Cols", Long(3)},
                      {u"Format", Str(u"A^One")}});
  auto bag = com::Make<com::testing::RecordingBag>();
  ASSERT_EQ(radio->Save(bag.get(), TRUE, FALSE), S_OK);
  std::vector<std::string> written;
  for (const auto& [name, value] : bag->written) written.push_back(U8(name) + "=" + std::to_string(value.vt));
  EXPECT_EQ(written, (std::vector<std::string>{"Format=8", "Cols=3", "FontSize=4", "Enable=11", "CodeValue=8"}));
}

}  // namespace
}  // namespace folio::radio::testing
