#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/codepage.h"
#include "mask_test_support.h"
#include "win/responder.h"

namespace folio::maskedit {
namespace {

using namespace testing;

TEST(MaskDeletion, BackspaceWorksOnThePlaceUnderTheCaret) {
  // The caret covers a place: Backspace deletes what it covers, then steps
  // back; at the first empty place there is nothing to delete yet.
  MaskEngine engine = MaskOf("99-99");
  Type(engine, "12");
  EXPECT_EQ(engine.selStart, 3);
  engine.KeyBackspace();
  engine.CollapseSelection();
  EXPECT_EQ(engine.Value(), "12");
  EXPECT_EQ(engine.selStart, 1);
  engine.KeyBackspace();
  engine.CollapseSelection();
  EXPECT_EQ(engine.Value(), "1");
  EXPECT_EQ(engine.Display(), "1_-__");

  // The conventional Backspace deletes the byte before the caret.
  MaskEngine conventional = MaskOf("99-99");
  conventional.overWriteMode = true;
  Type(conventional, "12");
  conventional.KeyBackspace();
  conventional.CollapseSelection();
  EXPECT_EQ(conventional.Value(), "1");
  EXPECT_EQ(conventional.selStart, 1);
}

TEST(MaskDeletion, LeavesHolesThatKeepLaterPlaces) {
  MaskEngine engine = MaskOf("99-99");
  Type(engine, "1234");
  Caret(engine, 0);
  engine.KeyBackspace();
  EXPECT_EQ(engine.Value(), "_234");
  EXPECT_EQ(engine.Display(), "_2-34");
  EXPECT_EQ(engine.GetText().value_or(""), " 234");
  // Deleting the last byte drops the holes before it too.
  engine.selStart = 3;
  engine.selEnd = 5;
  engine.KeyDelete();
  EXPECT_EQ(engine.Value(), "_2");
  Caret(engine, 1);
  engine.KeyDelete();
  EXPECT_EQ(engine.Value(), "");
}

TEST(MaskDeletion, TypingOverASelectionEmptiesItFirst) {
  MaskEngine engine = MaskOf("99-99");
  Type(engine, "1234");
  engine.selStart = 1;
  engine.selEnd = 4;
  Type(engine, "5");
  EXPECT_EQ(engine.Value(), "15_4");
  EXPECT_EQ(engine.Display(), "15-_4");
  EXPECT_EQ(engine.selStart, 3);
  // A selection of one place is simply typed over.
  engine.selStart = 0;
  engine.selEnd = 1;
  Type(engine, "7");
  EXPECT_EQ(engine.Value(), "75_4");
}

TEST(MaskDeletion, FreeTextNeverSplitsADoubleByteCharacter) {
  MaskEngine engine = MaskOf("", 949);
  const std::string ga("\xB0\xA1", 2);
  std::u16string text = core::ToWide("a" + ga + "b", 949);
  engine.SetText(text.c_str());
  EXPECT_EQ(engine.Value(), "a" + ga + "b");
  // Over the second byte of the character: all of it goes.
  Caret(engine, 2);
  engine.KeyDelete();
  EXPECT_EQ(engine.Value(), "ab");
  engine.SetText(text.c_str());
  Caret(engine, 1);
  Type(engine, "x");
  EXPECT_EQ(engine.Value(), "axb");
  engine.SetText(text.c_str());
  engine.selStart = 0;
  engine.selEnd = 2;
  engine.DeleteSelection();
  EXPECT_EQ(engine.Value(), "b");
}

TEST(MaskShowLiteralOff, ShowsUpToTheNextPlaceWhileFocused) {
  MaskEngine engine = MaskOf("(999) 999");
  engine.showLiteral = false;
  engine.BuildDisplay();
  engine.ExtendPrompt();
  EXPECT_EQ(engine.Display(), "(_");
  Type(engine, "12");
  EXPECT_EQ(engine.Display(), "(12_");
  EXPECT_EQ(engine.TrimOnLeave(engine.Display()), "(12");
  Type(engine, "3");
  EXPECT_EQ(engine.Display(), "(123) _");
  // Without the focus the literals after the last digit stay, prompts go.
  engine.focused = false;
  engine.BuildDisplay();
  EXPECT_EQ(engine.Display(), "(123) ");
  engine.usePartMask = true;
  engine.BuildDisplay();
  EXPECT_EQ(engine.Display(), "(123");
  // A hole shows as a blank once the focus left; leaving cuts the end.
  EXPECT_EQ(engine.TrimOnLeave("(1_3) ___"), "(1 3");
  EXPECT_EQ(engine.TrimOnLeave(""), "");
  EXPECT_EQ(engine.TrimOnLeave("(123) 4567"), "(123) 4567");  // longer than the mask
}

TEST(MaskUndo, RestoresTheSnapshotOfTheLastChange) {
  MaskEngine engine = MaskOf("99-99");
  Type(engine, "12");
  Type(engine, "3");
  engine.RestoreUndo();
  EXPECT_EQ(engine.Value(), "12");
  EXPECT_EQ(engine.Display(), "12-__");
  EXPECT_EQ(engine.selStart, 3);
  Caret(engine, 0);
  engine.KeyBackspace();
  EXPECT_EQ(engine.Value(), "_2");
  engine.RestoreUndo();
  EXPECT_EQ(engine.Value(), "12");
}

struct NumericCase {
  unsigned maxLength;
  int decimals;
  const char* range;
  const char* typed;
  const char* value;
  const char* display;
};

TEST(NumericEntry, TakesDigitsSignAndPointWithinTheLimits) {
  const NumericCase cases[] = {
      {18, 0, nullptr, "1.5", "15", "15"},
      {18, 2, nullptr, "1.234", "1.23", "1.23"},
      {18, -1, nullptr, "1.23456", "1.23456", "1.23456"},
      {3, 0, nullptr, "1234", "123", "123"},
      {3, 0, nullptr, "-1234", "-123", "-123"},
      {3, 2, nullptr, "1234.5", "123.5", "123.5"},
      {18, 2, nullptr, ".5", "0.5", "0.5"},
      {18, 2, nullptr, "-.5", "-0.5", "-0.5"},
      {18, 2, nullptr, "1-", "1", "1"},
      {18, 2, nullptr, "1..2", "1.2", "1.2"},
      {18, 0, nullptr, "1234567", "1234567", "1,234,567"},
      {18, 2, nullptr, "-1234567.25", "-1234567.25", "-1,234,567.25"},
      // With the value 0 only a point follows; a second 0 is refused.
      {18, 2, nullptr, "00", "0", "0"},
      {18, 2, nullptr, "01", "0", "0"},
      {18, 2, nullptr, "0.5", "0.5", "0.5"},
      {18, 2, nullptr, "-00", "-0", "-0"},
      {18, 2, nullptr, "-0.1", "-0.1", "-0.1"},
      // The range forbids what cannot reach it.
      {18, 0, "0~100:5", "-5", "5", "5"},
      {18, 2, "1~9:5", "0", "", ""},
      {18, 2, "1~9:5", ".", "", ""},
      {18, 2, "1~9:5", "5", "5", "5"},
  };
  for (const NumericCase& c : cases) {
    MaskEngine engine(1252);
    engine.hasWindow = engine.focused = true;
    engine.SetMaxLength(c.maxLength);
    engine.maxDecimalPlace = c.decimals;
    if (c.range) {
      std::u16string range = W(c.range);
      engine.SetNumericRange(range.c_str());
      ASSERT_TRUE(engine.RangeSet()) << c.range;
    }
    Type(engine, c.typed);
    EXPECT_EQ(engine.Value(), c.value) << c.typed;
    EXPECT_EQ(engine.Display(), c.display) << c.typed;
  }
}

TEST(NumericEntry, CaretFollowsTheGroupCommas) {
  MaskEngine engine(1252);
  engine.hasWindow = engine.focused = true;
  Type(engine, "1234");
  EXPECT_EQ(engine.Display(), "1,234");
  EXPECT_EQ(engine.selStart, 5);
  // A digit in front: the caret stays after it and after the comma.
  Caret(engine, 0);
  Type(engine, "9");
  EXPECT_EQ(engine.Display(), "91,234");
  EXPECT_EQ(engine.selStart, 1);
  EXPECT_EQ(engine.DataIndexOf(3), 2);
  // Backspace after a comma deletes the digit before the comma.
  Caret(engine, 3);
  engine.KeyBackspace();
  EXPECT_EQ(engine.Value(), "9234");
  EXPECT_EQ(engine.Display(), "9,234");
  // A selection across a comma deletes the digits in it.
  engine.selStart = 0;
  engine.selEnd = 3;
  engine.KeyDelete();
  EXPECT_EQ(engine.Value(), "34");
}

TEST(NumericEntry, OverwriteReplacesAndStepsOverThePoint) {
  MaskEngine engine(1252);
  engine.hasWindow = true;
  engine.maxDecimalPlace = 2;
  engine.overWrite = true;
  Type(engine, "12.34");
  Caret(engine, 0);
  // A digit typed on the point steps over it.
  Type(engine, "567");
  EXPECT_EQ(engine.Value(), "56.34");
  EXPECT_EQ(engine.selStart, 3);
  // Full decimals are typed over, not refused.
  Type(engine, "89");
  EXPECT_EQ(engine.Value(), "56.89");
  EXPECT_EQ(engine.DecimalCounter(), 3);
  Type(engine, "1");
  EXPECT_EQ(engine.Value(), "56.89");
}

TEST(NumericEntry, DeletingThePointMustNotMakeTheIntegerTooLong) {
  MaskEngine engine(1252);
  engine.hasWindow = true;
  engine.SetMaxLength(3);
  engine.maxDecimalPlace = 2;
  Type(engine, "123.45");
  Caret(engine, 3);
  engine.KeyDelete();
  EXPECT_EQ(engine.Value(), "123.45");
  engine.selStart = 2;
  engine.selEnd = 5;
  engine.KeyDelete();
  EXPECT_EQ(engine.Value(), "125");
  EXPECT_EQ(engine.DecimalCounter(), 0);
}

TEST(NumericRange, IsTakenOnlyWhenWellFormed) {
  auto responder = std::make_shared<win::ScriptedResponder>([](const std::string&) {});
  win::SetResponder(responder);
  const struct {
    const char16_t* text;
    bool taken;
  } cases[] = {
      {u"0~100:5", true},  {u" -~+ :0", true}, {u"5~1:3", false}, {u"1~9:20", false},
      {u"~9:5", false},    {u"1~9", false},      {u"", false},      {u"1:9~5", false},
  };
  for (const auto& c : cases) {
    MaskEngine engine(1252);
    EXPECT_TRUE(engine.SetNumericRange(c.text));
    EXPECT_EQ(engine.RangeSet(), c.taken) << core::Utf16ToUtf8(c.text);
  }
  MaskEngine engine(1252);
  EXPECT_FALSE(engine.SetNumericRange(u"-100~100:0"));
  EXPECT_FALSE(engine.RangeSet());
  ASSERT_EQ(responder->Asked().size(), 1u);
  EXPECT_EQ(responder->Asked()[0].caption, u"NumericRange SizeOver");
  engine.numeric = false;
  engine.SetNumericRange(u"0~100:5");
  EXPECT_FALSE(engine.RangeSet());
  win::SetResponder(nullptr);
}

TEST(NumericRange, AValueOutsideBecomesTheDefaultAsAnInteger) {
  const struct {
    const char16_t* range;
    const char16_t* text;
    const char* value;
  } cases[] = {
      {u"0~100:5", u"500", "5"},
      {u"0~100:5", u"50", "50"},
      {u"0~9:2.7", u"50", "2"},   // cut toward zero
      {u"-9~0:-.9", u"5", "0"},
      {u"0~100:5", u"", ""},      // an empty text stays empty
  };
  for (const auto& c : cases) {
    MaskEngine engine(1252);
    engine.hasWindow = true;
    engine.SetNumericRange(c.range);
    engine.SetText(c.text);
    EXPECT_EQ(engine.Value(), c.value) << core::Utf16ToUtf8(c.range) << " " << core::Utf16ToUtf8(c.text);
  }
  // A paste is judged once all of it is in.
  MaskEngine engine(1252);
  engine.hasWindow = true;
  engine.SetNumericRange(u"0~100:5");
  EXPECT_TRUE(engine.Paste("12345"));
  EXPECT_EQ(engine.Value(), "5");
  EXPECT_EQ(engine.Display(), "5");
  // A new range re-enters the value under it.
  MaskEngine later(1252);
  later.hasWindow = true;
  later.SetText(u"77");
  later.SetNumericRange(u"0~50:1");
  EXPECT_EQ(later.Value(), "1");
}

TEST(NumericText, ReadsByClipModeAndFixesATrailingPoint) {
  MaskEngine engine(1252);
  engine.hasWindow = true;
  engine.SetText(u"1234567");
  EXPECT_EQ(engine.GetText().value_or(""), "1234567");
  engine.clipMode = false;
  EXPECT_EQ(engine.GetText().value_or(""), "1,234,567");

  MaskEngine point(1252);
  point.hasWindow = true;
  point.maxDecimalPlace = 2;
  Type(point, "12.");
  EXPECT_TRUE(point.FixTrailingPoint());
  EXPECT_EQ(point.Value(), "12.00");
  EXPECT_FALSE(point.FixTrailingPoint());
  MaskEngine whole(1252);
  whole.hasWindow = true;
  whole.maxDecimalPlace = 2;
  Type(whole, "12.");
  whole.maxDecimalPlace = 0;
  whole.FixTrailingPoint();
  EXPECT_EQ(whole.Value(), "12");
}

TEST(NumericText, WithoutAWindowStoresAsGivenOrFormatted) {
  MaskEngine plain(1252);
  plain.SetText(u"12a.5");
  EXPECT_EQ(plain.Value(), "12a.5");
  EXPECT_EQ(plain.Display(), "");
  // At window creation the value is typed again; the window shows the
  // decimals filled up.
  plain.hasWindow = true;
  plain.maxDecimalPlace = 2;
  plain.visibleMaxDecimal = true;
  EXPECT_EQ(plain.RetypeForWindow(), "12.50");
  EXPECT_EQ(plain.Value(), "12.5");

  MaskEngine formatted(1252);
  formatted.allowNumberFormatForUnActiveEditor = true;
  formatted.maxDecimalPlace = 2;
  formatted.visibleMaxDecimal = true;
  formatted.SetText(u"1234");
  EXPECT_EQ(formatted.Value(), "1234.00");
  EXPECT_EQ(formatted.Display(), "1,234.00");
}

TEST(MaskText, DatesTravelInTheInputFormat) {
  MaskEngine engine = MaskOf("YYYY-MM-DD");
  engine.SetText(u"2012-03-04");
  EXPECT_EQ(engine.Display(), "2012-03-04");
  EXPECT_EQ(engine.GetText().value_or(""), "20120304");
  engine.clipMode = false;
  EXPECT_EQ(engine.GetText().value_or(""), "2012-03-04");
  engine.clipMode = true;

  engine.inputFormatText = true;
  engine.SetInputFormat(u"ddmmyyyy");
  EXPECT_EQ(engine.InputFormat(), "DDMMYYYY");
  EXPECT_EQ(engine.GetText().value_or(""), "04032012");
  engine.SetText(u"05062013");
  EXPECT_EQ(engine.Display(), "2013-06-05");
  EXPECT_EQ(engine.GetText().value_or(""), "05062013");
  // A part left out ends the text before it.
  engine.SetText(u"  062013");
  EXPECT_EQ(engine.Display(), "2013-06-__");
  EXPECT_FALSE(engine.GetText().has_value());

  // Dates are not tested when a script assigns them.
  MaskEngine leap = MaskOf("YYYY-MM-DD");
  leap.SetText(u"20110229");
  EXPECT_EQ(leap.Display(), "2011-02-29");
}

TEST(MaskText, OtherMasksTypeTheTextAndSkipLiterals) {
  MaskEngine engine = MaskOf("(999) 999");
  engine.SetText(u"(123)456");
  EXPECT_EQ(engine.Value(), "123456");
  // A blank is a literal of the mask but a value of its 9 places.
  engine.SetText(u"(123) 456");
  EXPECT_EQ(engine.Value(), "123 45");
  engine.SetText(u"12345");
  EXPECT_EQ(engine.Display(), "(123) 45_");
  EXPECT_EQ(engine.GetText().value_or(""), "12345");
  engine.SetText(u"");
  EXPECT_FALSE(engine.GetText().has_value());
  // A date mask that is not a date layout types its digits one by one.
  MaskEngine stamp = MaskOf("YYYY-MM-DD HH:NN");
  stamp.SetText(u"201203041230");
  EXPECT_EQ(stamp.Display(), "2012-03-04 12:30");
  EXPECT_FALSE(stamp.DateConversion());
  std::vector<char> told;
  MaskEngine script = MaskOf("99-99");
  script.onLastChar = [&](char c) { told.push_back(c); };
  script.SetText(u"1234");
  EXPECT_TRUE(told.empty());
  script.lastCharEventByScript = true;
  script.SetText(u"1234");
  EXPECT_EQ(told, std::vector<char>{'4'});
}

TEST(MaskText, ANewMaskCarriesTheValueOver) {
  MaskEngine engine = MaskOf("YYYY-MM-DD");
  engine.SetText(u"20120304");
  engine.SetFormat(u"DD/MM/YYYY");
  EXPECT_EQ(engine.Display(), "04/03/2012");
  engine.SetFormat(u"YY-MM-DD");
  EXPECT_EQ(engine.InputFormat(), "YYMMDD");
  EXPECT_EQ(engine.Display(), "12-03-04");
  MaskEngine phone = MaskOf("999-999");
  phone.SetText(u"123456");
  phone.SetFormat(u"(999) 999");
  EXPECT_EQ(phone.Display(), "(123) 456");
}

TEST(MaskText, SizeLimitsCountCharactersAndCutOnACharacter) {
  auto responder = std::make_shared<win::ScriptedResponder>([](const std::string&) {});
  win::SetResponder(responder);
  MaskEngine engine = MaskOf("", 949);
  std::u16string text(1024, u'a');
  EXPECT_FALSE(engine.SetText(text.c_str()));
  EXPECT_EQ(responder->Asked().size(), 1u);
  text.pop_back();
  EXPECT_TRUE(engine.SetText(text.c_str()));
  EXPECT_EQ(engine.Value().size(), 1023u);
  // 1023 double-byte characters: 511 of them fit.
  std::u16string korean(1023, u'\uAC00');
  EXPECT_TRUE(engine.SetText(korean.c_str()));
  EXPECT_EQ(engine.Value().size(), 1022u);
  EXPECT_EQ(core::ToWide(engine.Value(), 949), std::u16string(511, u'\uAC00'));
  // Typing at the end of a full buffer changes nothing.
  Caret(engine, 1022);
  engine.dataCaret = 1022;
  Type(engine, "ab");
  EXPECT_EQ(engine.Value().size(), 1023u);
  win::SetResponder(nullptr);
}

TEST(MaskModes, GeneralEditCutsToMaxLengthAndSwitchesBack) {
  MaskEngine engine(1252);
  engine.hasWindow = true;
  engine.SetText(u"123456789012");
  engine.SetGeneralEdit(true);
  EXPECT_EQ(engine.MaxLength(), 100u);
  EXPECT_EQ(engine.Display(), "123456789012");
  engine.SetText(u"anything");
  EXPECT_TRUE(engine.setByScript);
  EXPECT_EQ(engine.GetText().value_or(""), "anything");
  engine.SetGeneralEdit(false);
  EXPECT_EQ(engine.Display(), "123,456,789,012");

  MaskEngine cut(1252);
  cut.SetMaxLength(5);
  cut.SetText(u"1234567");
  cut.SetGeneralEdit(true);
  EXPECT_EQ(cut.Value(), "12345");
  cut.SetMaxLength(5000);
  EXPECT_EQ(cut.MaxLength(), kMaxText);
}

TEST(MaskPaste, TypesEachByteAndReportsAMovedCaret) {
  MaskEngine engine = MaskOf("99-99");
  EXPECT_TRUE(engine.Paste("1a2-3"));
  EXPECT_EQ(engine.Value(), "123");
  EXPECT_EQ(engine.selStart, 4);
  EXPECT_FALSE(engine.Paste("x"));
  engine.selStart = 0;
  engine.selEnd = 2;
  EXPECT_TRUE(engine.Paste("9"));
  EXPECT_EQ(engine.Value(), "9_3");
  // Numeric: the first byte is judged by the typing guards.
  MaskEngine number(1252);
  number.hasWindow = true;
  number.SetText(u"0");
  Caret(number, 0);
  EXPECT_FALSE(number.Paste("05"));
  EXPECT_EQ(number.Value(), "0");
}

TEST(MaskPutSelText, TypesAtTheGivenPlace) {
  MaskEngine engine = MaskOf("99-99");
  engine.SetText(u"1234");
  engine.PutSelText(3, 2, "98");
  EXPECT_EQ(engine.Value(), "1298");
  MaskEngine number(1252);
  number.hasWindow = true;
  number.SetText(u"100");
  number.PutSelText(0, 1, "5");
  EXPECT_EQ(number.Value(), "1500");
  MaskEngine unwindowed = MaskOf("99-99");
  unwindowed.hasWindow = false;
  unwindowed.PutSelText(1, 3, "77");
  EXPECT_EQ(unwindowed.selStart, 1);
  EXPECT_EQ(unwindowed.selEnd, 3);
  EXPECT_EQ(unwindowed.Value(), "");
}

}  // namespace
}  // namespace folio::maskedit
