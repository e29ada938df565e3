// Editing a multi-row grid's cell in place: what the editor lets a user
// type, how its text opens, and how each way of ending an edit stores the
// text or not as the page's OnExit answers.
#include <string>
#include <vector>

#include "core/variant.h"
#include "mgrid_editor.h"
#include "mgrid_input_fixture.h"
#include "win/controls.h"
#include "win/send.h"

namespace folio::mgrid {
namespace {

TEST(MGridEditorText, NumericRulesDecimalsAndLimits) {
  struct Case {
    const char16_t* result;
    int decimals;
    bool allowed;
  } cases[] = {
      {u"-12", 2, true},   {u"1-2", 2, false}, {u".", 2, false},     {u"-.", 2, false},
      {u"1.2.", 2, false}, {u"1.23", 2, true}, {u"1.234", 2, false}, {u"1.234", -1, true},
      {u"12", 0, true},    {u"1.", 0, true},   {u"--1", 2, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NumericTextAllowed(c.result, c.decimals), c.allowed) << core::Utf16ToUtf8(c.result) << " " << c.decimals;
  EXPECT_EQ(CutDecimals(u"12.3456", 2), u"12.34");
  EXPECT_EQ(CutDecimals(u"12.3456", 0), u"12");
  EXPECT_EQ(CutDecimals(u"12.3456", -1), u"12.3456");
  EXPECT_EQ(CutToLimit(u"123456", 4, false), u"1234");
  // The point within the limit does not count in a numeric field.
  EXPECT_EQ(CutToLimit(u"12.3456", 4, true), u"12.34");
  EXPECT_EQ(CutToLimit(u"12", -1, false), u"12");
}

class MGridEditingTest : public MGridInputTest {
 protected:
  // Characters typed into the open editor as the keyboard gives them.
  void Type(const std::u16string& text) {
    for (char16_t c : text) SendMessageW(grid->Editor().Window(), WM_CHAR, c, 1);
    Run();
  }
  std::string EditorText() { return core::Utf16ToUtf8(grid->Editor().Text(0)); }
  std::string Cell(LONG row, LONG column) {
    BSTR text = nullptr;
    ds->get_ColumnString(row, column, &text);
    std::string out = core::Utf16ToUtf8(std::u16string_view(text ? text : u"", SysStringLen(text)));
    SysFreeString(text);
    return out;
  }
};

// kBands: A (text, edit) and B (int, edit) in band 0.
TEST_F(MGridEditingTest, TypingStartsAnEditAndTheFilterKeepsNumbersWhole) {
  Start(kBands, 3);
  ASSERT_EQ(grid->put_ColumnPosition(core::Bstr(u"B").get()), S_OK);
  log.clear();
  // A typed character opens the editor with it as the first character.
  SendMessageW(m_hwnd, WM_CHAR, u'7', 1);
  Run();
  ASSERT_TRUE(grid->EditorOpen());
  EXPECT_EQ(GetFocus(), grid->Editor().Window());
  EXPECT_EQ(EditorText(), "7");
  EXPECT_EQ(Only(log, {"g.OnEnter", "g.OnChar"}), (Lines{"g.OnEnter(B,1)", "g.OnChar()"}));
  // An int column takes no decimals and one leading sign.
  Type(u"x-5");
  EXPECT_EQ(EditorText(), "75");
  SendMessageW(grid->Editor().Window(), EM_SETSEL, 0, 0);
  Type(u"-");
  EXPECT_EQ(EditorText(), "-75");
  // Refused characters vanish; Enter stores the text.
  Key(VK_RETURN);
  EXPECT_FALSE(grid->EditorOpen());
  EXPECT_EQ(Cell(1, 2), "-75");
  EXPECT_EQ(GetFocus(), m_hwnd);
}

TEST_F(MGridEditingTest, TheLimitCountsWhatIsNotSelected) {
  Start(kBands, 1);
  ds->put_ColumnString(1, 1, core::Bstr(u"12345").get());
  // A is str(10): with everything selected a key replaces the text.
  ASSERT_EQ(grid->ActivateEdit(), S_OK);
  ASSERT_TRUE(grid->EditorOpen());
  EXPECT_EQ(EditorText(), "12345");
  Type(u"9");
  EXPECT_EQ(EditorText(), "9");
  Type(u"abcdefghijk");
  EXPECT_EQ(EditorText(), "9abcdefghi");
}

TEST_F(MGridEditingTest, EndingAnEditByReasonAndOnExitAnswer) {
  Start(kBands, 3);
  ds->put_ColumnString(1, 1, core::Bstr(u"old").get());
  enum Way { kMove = 1, kFocusAway, kEscape, kEnter };
  struct Case {
    Way way;
    int answer;  // 0: no answer (OnExit counts as 2)
    bool stored, open;
  } cases[] = {
      {kMove, 1, false, true},       {kMove, 2, true, false},       {kMove, 3, false, false},
      {kMove, 0, true, false},       {kFocusAway, 1, false, false}, {kFocusAway, 2, true, false},
      {kFocusAway, 3, false, false}, {kFocusAway, 0, true, false},  {kEscape, 1, false, true},
      {kEscape, 2, false, false},    {kEscape, 0, false, false},    {kEnter, 1, false, true},
      {kEnter, 2, true, false},      {kEnter, 3, false, false},     {kEnter, 0, true, false},
  };
  for (const Case& c : cases) {
    const std::string what = "way " + std::to_string(c.way) + " answer " + std::to_string(c.answer);
    ds->put_ColumnString(1, 1, core::Bstr(u"old").get());
    ASSERT_EQ(grid->put_RowPosition(1), S_OK);
    ASSERT_EQ(grid->put_ColumnPosition(core::Bstr(u"A").get()), S_OK);
    SetFocus(m_hwnd);
    Run();
    if (c.answer)
      Answer(event::kOnExit, Variant(c.answer));
    else
      m_events->sink->answers.erase(event::kOnExit);
    ASSERT_EQ(grid->ActivateEdit(), S_OK);
    ASSERT_TRUE(grid->EditorOpen()) << what;
    SetWindowTextW(grid->Editor().Window(), u"new");
    log.clear();
    switch (c.way) {
      case kMove: Key(VK_DOWN); break;
      case kFocusAway:
        SetFocus(m_window);
        Run();
        break;
      case kEscape: Key(VK_ESCAPE); break;
      case kEnter: Key(VK_RETURN); break;
    }
    EXPECT_EQ(Only(log, {"g.OnExit"}), (Lines{"g.OnExit(A,1,old)"})) << what;
    EXPECT_EQ(Cell(1, 1), c.stored ? "new" : "old") << what;
    EXPECT_EQ(grid->EditorOpen(), c.open) << what;
    if (c.open) {
      EXPECT_EQ(GetFocus(), grid->Editor().Window()) << what;
      EXPECT_EQ(Position(), "A:1") << what;
      m_events->sink->answers.erase(event::kOnExit);
      grid->EndEdit(true, false, false);
    }
    if (c.way == kFocusAway) EXPECT_EQ(Only(log, {"g.OnKillFocus"}), Lines{"g.OnKillFocus()"}) << what;
    if (c.way == kMove && !c.open) EXPECT_EQ(Position(), "C:1") << what;
  }
}

}  // namespace
}  // namespace folio::mgrid
