#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/codepage.h"
#include "mask_test_support.h"
#include "win/responder.h"

namespace folio::maskedit {
namespace {

using namespace testing;

TEST(MaskFormat, IsStoredUpperCasedExceptHAndInDateOrder) {
  const struct {
    const char* given;
    const char* stored;
  } cases[] = {
      {"yyyy-mm-dd", "YYYY-MM-DD"},
      {"hh:nn", "hh:NN"},
      {"HH:nn:ss", "HH:NN:SS"},
      {"(999) 999", "(999) 999"},
      {"YYYY-MM", "YYYY-MM"},
      {"MM/DD", "MM/DD"},
      {"DD/MM/YYYY", "DD/MM/YYYY"},
      {"MM-DD-YY", "MM-DD-YY"},
      // Orders other than day-month-year, month-day-year, year-month-day
      // leave free text.
      {"DD-YYYY-MM", ""},
      {"MM-YYYY-DD", ""},
      {"YYYY-DD-MM", ""},
  };
  for (const auto& c : cases) {
    MaskEngine engine = MaskOf(c.given);
    EXPECT_EQ(engine.Mask(), c.stored) << c.given;
  }
}

TEST(MaskFormat, SwitchesNumericOffAndFillsAnEmptyInputFormat) {
  MaskEngine engine(1252);
  EXPECT_TRUE(engine.numeric);
  engine.SetFormat(u"");
  EXPECT_TRUE(engine.numeric);
  engine.SetFormat(u"99");
  EXPECT_FALSE(engine.numeric);
  EXPECT_EQ(engine.InputFormat(), "YYYYMMDD");
  engine.SetInputFormat(u"");
  engine.SetFormat(u"hh:nn DD");
  EXPECT_EQ(engine.InputFormat(), "hhNNDD");
}

TEST(MaskFormat, KeepsDoubleByteLiteralsWhole) {
  // A 949 character whose second byte is "y": neither upper-cased nor a
  // year place.
  const std::string korean("\xB0\x79", 2);
  const std::u16string mask = core::ToWide(korean + "99", 949);
  MaskEngine engine(949);
  engine.hasWindow = engine.focused = true;
  engine.SetFormat(mask.c_str());
  engine.numeric = false;
  EXPECT_EQ(engine.Mask(), korean + "99");
  Type(engine, "12");
  EXPECT_EQ(engine.Value(), "12");
  EXPECT_EQ(engine.Display(), korean + "12");
}

TEST(MaskFormat, TooLongIsRefusedWithTheSizeMessage) {
  auto responder = std::make_shared<win::ScriptedResponder>([](const std::string&) {});
  win::SetResponder(responder);
  MaskEngine engine = MaskOf("99");
  std::u16string mask(1025, u'9');
  EXPECT_FALSE(engine.SetFormat(mask.c_str()));
  EXPECT_EQ(engine.Mask(), "99");
  ASSERT_EQ(responder->Asked().size(), 1u);
  EXPECT_EQ(responder->Asked()[0].caption, u"Format SizeOver");
  mask.pop_back();
  EXPECT_TRUE(engine.SetFormat(mask.c_str()));
  // A mask of 1024 places shows 1023 of them: the buffer's size.
  EXPECT_EQ(engine.Display().size(), kMaxText);
  win::SetResponder(nullptr);
}

TEST(MaskPlaces, AcceptTheirClassOfCharacter) {
  const struct {
    const char* mask;
    int upperFlag;
    const char* typed;
    const char* value;
  } cases[] = {
      // The first digit lands after the opening parenthesis.
      {"(999) 999", 0, "1", "1"},
      {"AAA", 1, "abc", "ABC"},
      {"AAA", 1, "a1b", "AB"},
      {"AAA", 2, "ABc", "abc"},
      {"AAA", 0, "aBc", "aBc"},
      {"ZZ", 1, " a", " A"},
      {"ZZ", 2, "A ", "a "},
      {"##", 1, "a1", "A1"},
      {"##", 0, "-x", "x"},
      {"00", 0, "a 1", "1"},
      {"99", 0, " 1", " 1"},
      // '*' is a literal unless the partial mask is on.
      {"9*9", 0, "123", "12"},
  };
  for (const auto& c : cases) {
    MaskEngine engine = MaskOf(c.mask);
    engine.upperFlag = c.upperFlag;
    Type(engine, c.typed);
    EXPECT_EQ(engine.Value(), c.value) << c.mask << " / " << c.typed;
  }
  MaskEngine phone = MaskOf("(999) 999");
  EXPECT_EQ(phone.AcceptChar(0, '1'), '1');
  EXPECT_EQ(phone.AcceptChar(4, '1'), '1');  // ") " skipped
  EXPECT_EQ(phone.AcceptChar(9, '1'), 0);    // past the end
  Type(phone, "1");
  EXPECT_EQ(phone.Display(), "(1__) ___");
}

TEST(MaskPlaces, PartMaskShowsAsterisksButKeepsTheDigits) {
  MaskEngine engine = MaskOf("999-****");
  engine.usePartMask = true;
  Type(engine, "1234567");
  EXPECT_EQ(engine.Display(), "123-****");
  EXPECT_EQ(engine.Value(), "1234567");
  EXPECT_EQ(engine.GetText().value_or(""), "1234567");
}

TEST(MaskPositions, MapBetweenValueAndDisplay) {
  MaskEngine engine = MaskOf("99-99");
  Type(engine, "12");
  EXPECT_EQ(engine.DisplayPosOf(2), 3);
  EXPECT_EQ(engine.DataIndexOf(2), 1);
  EXPECT_EQ(engine.DataIndexOf(3), 2);
  EXPECT_EQ(engine.DataIndexOf(0), 0);
  EXPECT_EQ(engine.DataIndexOf(-5), 0);
  EXPECT_EQ(engine.DataIndexOf(1 << 30), 3);  // past the end: the last place
  EXPECT_EQ(engine.DisplayPosOf(1 << 30), (1 << 30) + 1);
  MaskEngine phone = MaskOf("(999) 999");
  EXPECT_EQ(phone.DataIndexOf(0), 0);
  EXPECT_EQ(phone.DisplayPosOf(0), 1);
  EXPECT_EQ(phone.DisplayPosOf(3), 6);
  MaskEngine free = MaskOf("");
  EXPECT_EQ(free.DataIndexOf(7), 7);
  EXPECT_EQ(free.DisplayPosOf(7), 7);
}

struct DigitCase {
  const char* mask;
  const char* typed;  // typed first, from the start
  int position;       // display position of the digit tested
  char digit;
  bool accepted;
};

void CheckDigits(const std::vector<DigitCase>& cases) {
  for (const DigitCase& c : cases) {
    MaskEngine engine = MaskOf(c.mask);
    Type(engine, c.typed);
    EXPECT_EQ(engine.AcceptChar(c.position, c.digit) != 0, c.accepted)
        << c.mask << " after " << c.typed << ": " << c.digit << " at " << c.position;
  }
}

TEST(MaskDates, MonthAndDayDigitsFollowTheCalendar) {
  CheckDigits({
      {"MM", "", 0, '2', false},
      {"MM", "", 0, '1', true},
      {"MM", "1", 1, '3', false},
      {"MM", "1", 1, '2', true},
      {"MM", "0", 1, '0', false},  // 00 is complete and not a month
      {"MM", "0", 1, '9', true},
      {"M", "", 0, '1', false},    // a lone month letter takes nothing
      {"MMM", "1", 1, '1', false},
      {"DD", "", 0, '4', false},
      {"DD", "", 0, '3', true},
      {"DD", "3", 1, '2', false},
      {"DD", "3", 1, '1', true},
      {"DD", "0", 1, '0', false},
      {"D", "", 0, '1', false},
      // February: the day's tens digit only 0 to 2.
      {"YYYY-MM-DD", "201202", 8, '3', false},
      {"YYYY-MM-DD", "201202", 8, '2', true},
      {"YYYY-MM-DD", "2012022", 9, '9', true},
      {"YYYY-MM-DD", "2011022", 9, '9', false},
      {"YYYY-MM-DD", "2012043", 9, '1', false},  // April has 30 days
      {"YYYY-MM-DD", "2012043", 9, '0', true},
      // Without a year, a day only needs to fit the month.
      {"MM/DD", "043", 4, '1', false},
      {"MM/DD", "022", 4, '9', true},
      {"YY-MM-DD", "", 0, '7', true},
  });
}

TEST(MaskDates, ChangingAnEarlierPartClearsTheLaterOnesUnderDateModify) {
  for (bool modify : {true, false}) {
    MaskEngine engine = MaskOf("YYYY-MM-DD");
    engine.dateModify = modify;
    Type(engine, "20120131");
    Caret(engine, 6);
    Type(engine, "2");
    if (modify) {
      EXPECT_EQ(engine.Value(), "201202");
      EXPECT_EQ(engine.Display(), "2012-02-__");
      EXPECT_EQ(engine.dispCaret, 8);  // the first cleared place
    } else {
      EXPECT_EQ(engine.Value(), "20120131");
      EXPECT_EQ(engine.Display(), "2012-01-31");
    }
  }
  // A year that makes the day impossible clears month and day.
  MaskEngine engine = MaskOf("YYYY-MM-DD");
  Type(engine, "20120229");
  Caret(engine, 3);
  Type(engine, "1");
  EXPECT_EQ(engine.Value(), "2011");
  EXPECT_EQ(engine.Display(), "2011-__-__");
  // An empty place is not changed but filled: an impossible digit stays out.
  MaskEngine empty = MaskOf("YYYY-MM-DD");
  Type(empty, "2011022");
  Type(empty, "9");
  EXPECT_EQ(empty.Value(), "2011022");
}

TEST(MaskTimes, HourMinuteAndSecondDigits) {
  CheckDigits({
      {"HH:NN", "", 0, '3', false},
      {"HH:NN", "", 0, '2', true},
      {"HH:NN", "2", 1, '4', true},   // 24 only while minutes are zero
      {"HH:NN", "2", 1, '5', false},
      {"HH:NN", "1", 1, '9', true},
      {"HH:NN", "24", 3, '1', false},  // after 24 only zeros
      {"HH:NN", "24", 3, '0', true},
      {"HH:NN", "23", 3, '6', false},
      {"HH:NN", "23", 3, '5', true},
      {"HH:NN:SS", "2359", 6, '6', false},
      {"HHH", "", 0, '1', false},
      {"H", "", 0, '1', false},
      {"hh", "", 0, '2', false},
      {"hh", "1", 1, '3', false},
      {"hh", "1", 1, '2', true},
      {"hh", "0", 1, '9', true},
  });
  // hh: the tens digit 1 is refused while the units digit shows 5.
  MaskEngine twelve = MaskOf("hh");
  Type(twelve, "05");
  EXPECT_EQ(twelve.AcceptChar(0, '1'), 0);
  EXPECT_EQ(twelve.AcceptChar(0, '0'), '0');
  // HH: 24 is refused once a minute digit was taken.
  MaskEngine day = MaskOf("HH:NN");
  Type(day, "2015");
  Caret(day, 1);
  Type(day, "4");
  EXPECT_EQ(day.Value(), "2015");
  // Deleting the minutes sets their trackers back: 24 is taken again.
  day.selStart = 3;
  day.selEnd = 5;
  day.KeyDelete();
  Caret(day, 1);
  Type(day, "4");
  EXPECT_EQ(day.Value(), "24");
}

TEST(MaskDates, ConvertBetweenLayouts) {
  const struct {
    const char* source;
    const char* target;
    const char* text;
    const char* result;
  } cases[] = {
      {"YY-MM-DD", "YYYYMMDD", "12-03-04", "  120304"},
      {"YYYYMMDD", "YY/MM/DD", "20120304", "12/03/04"},
      {"YYYY-MM-DD", "DDMMYYYY", "2012-03-04", "04032012"},
      {"DDMMYYYY", "YYYY-MM-DD", "05062013", "2013-06-05"},
      // Missing parts are blanks; the text ends after the last part received.
      {"YYYYMMDD", "YYYY-MM-DD", "201203", "2012-03"},
      {"YYYYMMDD", "YYYY-MM-DD", "2012ab04", "2012-  -04"},
      {"YYYYMMDD", "YYYY-MM-DD", "", "    -  -  "},
      // Time letters stay until a byte reaches them.
      {"YYYYMMDD", "YYYY HH", "2012", "2012"},
      {"HHNN", "HH:NN", "0930", "09:30"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ConvertDateLayout(c.source, c.target, c.text), c.result) << c.source << " -> " << c.target;
  EXPECT_TRUE(IsDateLayoutMask("YYYY-MM-DD"));
  EXPECT_TRUE(IsDateLayoutMask("MM/DD"));
  EXPECT_TRUE(IsDateLayoutMask("(999) 999"));  // no letters at all
  EXPECT_FALSE(IsDateLayoutMask("YYYY-MM-DD HH:NN"));
  EXPECT_FALSE(IsDateLayoutMask("AAA"));
}

TEST(MaskCompleteness, TellsTheLastCharacterOnce) {
  MaskEngine engine = MaskOf("99-99");
  std::vector<char> told;
  engine.onLastChar = [&](char c) { told.push_back(c); };
  Type(engine, "123");
  EXPECT_TRUE(told.empty());
  Type(engine, "4");
  EXPECT_EQ(told, std::vector<char>{'4'});
  // A hole is not complete.
  Caret(engine, 0);
  engine.KeyDelete();
  Caret(engine, 4);
  Type(engine, "4");
  EXPECT_EQ(told.size(), 1u);
}

TEST(MaskPrompt, EmptyIsABlankAndOnlyAsciiIsTaken) {
  MaskEngine engine = MaskOf("99-99");
  EXPECT_TRUE(engine.SetPromptChar(u"#"));
  EXPECT_EQ(engine.Display(), "__-__");
  engine.BuildDisplay();
  EXPECT_EQ(engine.Display(), "##-##");
  EXPECT_FALSE(engine.SetPromptChar(u"\u00e9"));
  EXPECT_EQ(engine.Prompt(), '#');
  EXPECT_TRUE(engine.SetPromptChar(nullptr));
  EXPECT_EQ(engine.Prompt(), ' ');
  EXPECT_TRUE(engine.SetPromptChar(u""));
  engine.BuildDisplay();
  EXPECT_EQ(engine.Display(), "  -  ");
}

}  // namespace
}  // namespace folio::maskedit
