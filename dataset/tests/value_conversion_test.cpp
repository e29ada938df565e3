#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/codepage.h"
#include "dataset/value_format.h"
#include "store_fixture.h"

namespace folio::dataset::testing {
namespace {

TEST(DecimalText, WritesNoExponent) {
  struct Case {
    double value;
    const char16_t* text;
  } cases[] = {
      {0.000025, u"0.000025"},
      {-0.000025, u"-0.000025"},
      {1e-5, u"0.00001"},
      {2.5, u"2.5"},
      {123456789012345678.0, u"123456789012345680"},  // the digits of the nearest double
      {1e15, u"1000000000000000"},
      {-3e20, u"-300000000000000000000"},
      {0, u"0"},
  };
  for (const auto& c : cases) EXPECT_EQ(U8(DecimalText(c.value)), U8(c.text)) << c.value;
  EXPECT_EQ(U8(StandardDoubleText(0.000025)), "2.5E-05");
}

TEST(NumberPrefixes, ParseLikeTheRunTime) {
  EXPECT_EQ(ParseIntegerPrefix(u"  -12abc", INT32_MIN, INT32_MAX), -12);
  EXPECT_EQ(ParseIntegerPrefix(u"abc", INT32_MIN, INT32_MAX), 0);
  EXPECT_EQ(ParseIntegerPrefix(u"99999999999", INT32_MIN, INT32_MAX), INT32_MAX);
  EXPECT_EQ(ParseIntegerPrefix(u"-99999999999999999999", INT64_MIN, INT64_MAX), INT64_MIN);
  EXPECT_DOUBLE_EQ(ParseDoublePrefix(u" 1.5e2x"), 150.0);
  EXPECT_EQ(ParseDoublePrefix(u""), 0.0);
}

// The same bits, and a zero's sign.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Plain numbers ("-12.25") are read a shorter way than the rest: each form
// reads as the full parse reads it.
TEST(NumberPrefixes, EveryFormReadsAlike) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {".5", 0.5},
      {"-.5", -0.5},
      {"5.", 5},
      {"+5", 5},
      {"+-5", -5},
      {"-+5", 0},
      {"5-3", 5},
      {"1.5.3", 1.5},
      {"2.5e1", 25},
      {"2.5E-1x", 0.25},
      {"-0", -0.0},
      {"-0.000", -0.0},
      {"0000000000000001.25", 1.25},
      {"9007199254740993", 9007199254740992.0},  // 16 digits: to the nearest even
      {"999999999999999", 999999999999999.0},
      {"0.1", 0.1},
      {"-123456.789012345", -123456.789012345},
      {"  7.25 rest", 7.25},
      {"\t12,5", 12},
      {".", 0},
      {"-", 0},
      {"abc", 0},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(SameBits(ParseDoublePrefix(std::string_view(c.text)), c.value)) << c.text;
    const std::string text(c.text);
    EXPECT_TRUE(SameBits(ParseDoublePrefix(std::u16string(text.begin(), text.end())), c.value)) << c.text;
  }
}

// Random plain numbers of 1 to 17 digits, the point anywhere: the same
// double as the standard library's correctly rounded parse.
TEST(NumberPrefixes, PlainNumbersRoundAsTheFullParse) {
  std::uint64_t seed = 0x9E3779B97F4A7C15u;
  auto next = [&seed](std::uint64_t n) {
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    return (seed >> 33) % n;
  };
  for (int round = 0; round < 20000; ++round) {
    std::string text = next(2) ? "-" : "";
    const std::size_t digits = 1 + next(17);
    const std::size_t point = next(digits + 2);  // past the digits: none
    for (std::size_t i = 0; i < digits; ++i) {
      if (i == point) text += '.';
      text += static_cast<char>('0' + next(10));
    }
    double expected = 0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    ASSERT_TRUE(SameBits(ParseDoublePrefix(std::string_view(text)), expected)) << text;
  }
}

// Reading each type as text, 32-bit, 64-bit and double.
TEST_F(StoreTest, CellsReadByType) {
  AddStandardColumns();
  Row(u"12abc,7,2.5,20240115,5000000000,http://x,ab");
  struct Case {
    int column;
    const char* text;
    int i32;
    long long i64;
    double real;
  } cases[] = {
      {0, "12abc", 12, 0, 12.0},  {1, "7", 7, 0, 7.0},      {2, "2.5", 2, 0, 2.5},
      {3, "20240115", 20240115, 0, 20240115.0},             {4, "5000000000", 0, 5000000000LL, 5e9},
      {5, "http://x", 0, 0, 0.0}, {6, "ab", 0, 0, 0.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Text(store, 0, c.column), c.text) << c.column;
    EXPECT_EQ(store.CellIntAt(0, c.column), c.i32) << c.column;
    EXPECT_EQ(store.CellInt64At(0, c.column), c.i64) << c.column;
    EXPECT_DOUBLE_EQ(store.CellDoubleAt(0, c.column), c.real) << c.column;
  }
  core::Variant v;
  store.GetCellValue(0, 4, &v);
  EXPECT_EQ(v.vt, VT_I8);
  store.GetCellValue(0, 2, &v);
  EXPECT_EQ(v.vt, VT_R8);
  store.GetCellValue(0, 3, &v);
  EXPECT_EQ(v.vt, VT_BSTR);
}

TEST_F(StoreTest, DecimalCellsShowWithoutExponent) {
  AddStandardColumns();
  Row(u"");
  RowId r = store.GetRow(0);
  store.SetFromDouble(r, 2, 0.000025);
  EXPECT_EQ(Text(store, 0, 2), "0.000025");
  store.SetFromDouble(r, 2, 123456789012345678.0);
  EXPECT_EQ(Text(store, 0, 2), "123456789012345680");
}

// Writing each kind of value into each type; the second write of the same
// value answers 0.
TEST_F(StoreTest, CellsWrittenByTypeAndKind) {
  AddStandardColumns();
  Row(u"");
  RowId r = store.GetRow(0);
  struct Case {
    int column;
    int kind;  // 0 text, 1 int, 2 int64, 3 double
    const char16_t* text;
    long long integer;
    double real;
    int result;
    const char* shown;
  } cases[] = {
      {1, 0, u"12abc", 0, 0, kChanged, "12"},
      {1, 0, u"12abc", 0, 0, kUnchanged, "12"},
      {1, 2, nullptr, 4294967297LL, 0, kOverflow, "12"},  // beyond 32 bits: refused, the cell keeps its value
      {1, 3, nullptr, 0, -7.9, kChanged, "-7"},
      {1, 3, nullptr, 0, 2147483647.9, kChanged, "2147483647"},
      {1, 3, nullptr, 0, -2147483648.5, kChanged, "-2147483648"},
      {1, 3, nullptr, 0, 2147483648.0, kOverflow, "-2147483648"},
      {1, 3, nullptr, 0, std::nan(""), kTypeMismatch, "-2147483648"},
      {1, 3, nullptr, 0, -HUGE_VAL, kOverflow, "-2147483648"},
      {1, 3, nullptr, 0, -7.9, kChanged, "-7"},
      {1, 0, nullptr, 0, 0, kChanged, "0"},              // null text: the empty value
      {0, 1, nullptr, 42, 0, kChanged, "42"},
      {0, 3, nullptr, 0, 0.000025, kChanged, "2.5E-05"},  // no exponent rewriting into text
      {0, 0, u"a300characterslongtext", 0, 0, kChanged, "a300charac"},  // cut to the size
      {2, 0, u"1.25xyz", 0, 0, kChanged, "1.25"},
      {2, 1, nullptr, 3, 0, kChanged, "3"},
      {2, 3, nullptr, 0, std::nan(""), kTypeMismatch, "3"},
      {2, 3, nullptr, 0, HUGE_VAL, kOverflow, "3"},
      {2, 3, nullptr, 0, 1e20, kChanged, "100000000000000000000"},  // any finite number
      {4, 1, nullptr, -5, 0, kChanged, "-5"},             // sign-extended
      {4, 3, nullptr, 0, 1e30, kOverflow, "-5"},
      {4, 3, nullptr, 0, 9223372036854775808.0, kOverflow, "-5"},
      {4, 3, nullptr, 0, -9223372036854775808.0, kChanged, "-9223372036854775808"},
      {4, 3, nullptr, 0, std::nan(""), kTypeMismatch, "-9223372036854775808"},
      {5, 1, nullptr, 1, 0, kNoValue, ""},                // no numbers into a url
      {5, 3, nullptr, 0, 1.0, kNoValue, ""},
      {3, 1, nullptr, 20240115, 0, kChanged, "20240115"},
      {6, 0, u"abcdef", 0, 0, kChanged, "abcd"},
  };
  for (const auto& c : cases) {
    int result = 0;
    switch (c.kind) {
      case 0: result = store.SetFromText(r, c.column, c.text); break;
      case 1: result = store.SetFromInt(r, c.column, static_cast<int>(c.integer)); break;
      case 2: result = store.SetFromInt64(r, c.column, c.integer); break;
      case 3: result = store.SetFromDouble(r, c.column, c.real); break;
    }
    EXPECT_EQ(result, c.result) << "column " << c.column << " kind " << c.kind;
    EXPECT_EQ(Text(store, 0, c.column), c.shown) << "column " << c.column << " kind " << c.kind;
  }
  EXPECT_EQ(store.SetFromText(r, 99, u"x"), kBadColumn);
}

TEST_F(StoreTest, NullDateFollowsTheEmptyDateRule) {
  AddStandardColumns();
  Row(u"");
  RowId r = store.GetRow(0);
  EXPECT_EQ(store.SetFromText(r, 3, nullptr), kChanged);  // empty stays empty, answer 1
  EXPECT_EQ(Text(store, 0, 3), "");
  store.SetFromText(r, 3, u"00000101");
  EXPECT_EQ(store.SetFromText(r, 3, nullptr), kUnchanged);
  EXPECT_EQ(Text(store, 0, 3), "00000101");
  store.SetFromText(r, 3, u"20240101");
  EXPECT_EQ(store.SetFromText(r, 3, nullptr), kChanged);
  EXPECT_EQ(Text(store, 0, 3), "");
}

TEST_F(StoreTest, LongTextsAreCutToTheColumnSize) {
  store.AddColumn(u"s", kTypeString, kPropNormal, 255, 0);
  Row(u"");
  std::u16string text(300, u'x');
  store.SetFromText(store.GetRow(0), 0, text.c_str());
  EXPECT_EQ(store.CellTextAt(0, 0).size(), 255u);
  // Never half of a surrogate pair.
  store.AddColumn(u"t", kTypeString, kPropNormal, 3, 0);
  Row(u"");
  store.SetFromText(store.GetRow(1), 1, u"ab\U0001F600");
  EXPECT_EQ(store.CellTextAt(1, 1), u"ab");
}

// A Korean text counts two bytes a character in code page 949.
TEST_F(StoreTest, CodePageWritesCountBytesAndNeverSplitACharacter) {
  store.AddColumn(u"s", kTypeString, kPropNormal, 10, 0);
  store.AddColumn(u"odd", kTypeString, kPropNormal, 5, 0);
  store.AddColumn(u"d", kTypeDecimal, kPropNormal, 4, 2);
  Row(u"");
  std::u16string korean = u"\uAC00\uAC01\uAC02\uAC03\uAC04\uAC05\uAC06\uAC07\uAC08\uAC09";
  EXPECT_EQ(store.SetCellStringCP(0, 0, 949, korean.c_str(), false), kChanged);
  EXPECT_EQ(store.CellTextAt(0, 0), korean.substr(0, 5));
  // Five bytes hold two characters and a half: the half is dropped, never kept as a lone lead byte.
  EXPECT_EQ(store.SetCellStringCP(0, 1, 949, korean.c_str(), false), kChanged);
  EXPECT_EQ(store.CellTextAt(0, 1), korean.substr(0, 2));
  // Sign and decimal point take no room.
  EXPECT_EQ(store.SetCellStringCP(0, 2, 949, u"-12.75", false), kChanged);
  EXPECT_EQ(Text(store, 0, 2), "-12.75");
}

TEST_F(StoreTest, NarrowWritesAndLinesUseTheCodePage) {
  store.AddColumn(u"s", kTypeString, kPropNormal, 0, 0);
  store.AddColumn(u"n", kTypeInt, kPropNormal, 0, 0);
  std::string narrow = core::ToNarrow(u"\uD55C\uAE00", 949);
  std::string line = "\"" + narrow + "\",42";
  ASSERT_EQ(store.AppendRowTextA(949, line.c_str(), kRowNormal, 0), 0);
  EXPECT_EQ(store.CellTextAt(0, 0), u"\uD55C\uAE00");
  EXPECT_EQ(store.CellIntAt(0, 1), 42);
  EXPECT_EQ(store.SetCellStringA(0, 1, 949, "43", true), kChanged);
  EXPECT_EQ(store.GetSysStatus(0), kRowUpdated);
}

// A narrow line of plain ASCII fills its cells as the same line given wide
// does: texts cut to their size, empty values, constants passed over,
// numbers of every type.
TEST_F(StoreTest, AsciiLinesFillCellsAsWideLinesDo) {
  store.AddColumn(u"s", kTypeString, kPropNormal, 6, 0);
  store.AddColumn(u"k", kTypeString, kPropConst, 4, 0);
  store.AddColumn(u"c", kTypeChar, kPropNormal, 3, 0);
  store.AddColumn(u"d", kTypeDate, kPropNormal, 8, 0);
  store.AddColumn(u"i", kTypeInt, kPropNormal, 0, 0);
  store.AddColumn(u"b", kTypeBigint, kPropNormal, 0, 0);
  store.AddColumn(u"m", kTypeDecimal, kPropNormal, 10, 2);
  const char* lines[] = {
      "abc,XY,20240131,12,9000000000,-12.75", "a long text,ABCD,,-7,1,0.125", ",,,,,",
      "\"q, uoted\",a\\,b,20991231,x1,2e3,1.5e2", "only", ""};
  for (const char* line : lines) {
    ASSERT_GE(store.AppendRowTextA(CP_UTF8, line, kRowNormal, 0), 0) << line;
    const std::u16string wide(line, line + std::strlen(line));
    ASSERT_GE(store.AppendRowTextW(wide.c_str(), kRowNormal, 0), 0) << line;
  }
  for (int row = 0; row + 1 < store.GetRowCount(); row += 2)
    for (int column = 0; column < store.GetColumnCount(); ++column) {
      const std::u16string narrow(store.CellTextAt(row, column));  // (a view valid until the next read)
      EXPECT_EQ(narrow, store.CellTextAt(row + 1, column)) << lines[row / 2] << " " << column;
    }
  EXPECT_EQ(store.CellTextAt(2, 0), u"a long");
  EXPECT_EQ(store.CellIntAt(0, 4), 12);
}

// Values of the kinds the store does not hold itself are converted to the
// column's type, not dropped while the write counts as a change.
TEST_F(StoreTest, ScriptValuesOfEveryKindAreConverted) {
  AddStandardColumns();
  Row(u"");
  auto typed = [](VARTYPE vt, auto set) {
    core::Variant v;
    v.vt = vt;
    set(v);
    return v;
  };
  core::Variant boolean(true);
  core::Variant currency = typed(VT_CY, [](VARIANT& v) { v.cyVal.int64 = 123456; });  // 12.3456
  core::Variant unsignedInt = typed(VT_UI4, [](VARIANT& v) { v.ulVal = 4000000000u; });
  double date;
  SYSTEMTIME st{2024, 1, 0, 15, 0, 0, 0, 0};
  SystemTimeToVariantTime(&st, &date);
  core::Variant dateValue = typed(VT_DATE, [&](VARIANT& v) { v.date = date; });
  LONG referenced = 77;
  core::Variant byRef = typed(VT_I4 | VT_BYREF, [&](VARIANT& v) { v.plVal = &referenced; });
  core::Variant text(u"xyz");
  core::Variant textRef = typed(VT_VARIANT | VT_BYREF, [&](VARIANT& v) { v.pvarVal = &text; });
  core::Variant decimal;
  VariantChangeType(&decimal, &currency, 0, VT_DECIMAL);
  core::Variant notNumber(u"abc");

  struct Case {
    int column;
    const VARIANT* value;
    int result;
    const char* shown;
  } cases[] = {
      {1, &boolean, kChanged, "-1"},
      {0, &boolean, kChanged, "-1"},
      {2, &currency, kChanged, "12.3456"},
      {2, &decimal, kUnchanged, "12.3456"},
      {4, &unsignedInt, kChanged, "4000000000"},
      {1, &unsignedInt, kOverflow, "-1"},  // does not fit: refused, the cell keeps its value
      {3, &dateValue, kChanged, "20240115"},
      {0, &dateValue, kChanged, "2024-01-15"},
      {1, &byRef, kChanged, "77"},
      {0, &textRef, kChanged, "xyz"},
      {1, &notNumber, kChanged, "0"},  // a text is parsed as the store parses texts
      {5, &boolean, kNoValue, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(store.SetCellValue(0, c.column, *c.value, false), c.result) << "column " << c.column;
    EXPECT_EQ(Text(store, 0, c.column), c.shown) << "column " << c.column;
  }
  core::Variant empty;
  store.SetCellValue(0, 1, core::Variant(5), false);
  EXPECT_EQ(store.SetCellValue(0, 1, empty, false), kChanged);  // 5 -> 0
  EXPECT_EQ(store.SetCellValue(0, 1, core::Variant::Null(), false), kUnchanged);
  core::Variant dispatchLess;
  dispatchLess.vt = VT_ERROR;
  EXPECT_EQ(store.SetCellValue(0, 1, dispatchLess, false), kTypeMismatch);
}

TEST(TextHelpers, ChangeTextsInPlace) {
  core::Bstr text(u"a\nb\r\nc");
  BSTR raw = text.Detach();
  CPaxelRecord::ExpandLineBreaks(&raw);
  EXPECT_EQ(core::BstrView(raw), u"a\r\nb\r\r\nc");
  SysReAllocString(&raw, u"  \tx ");
  CPaxelRecord::TrimLeadingBlanks(&raw);
  EXPECT_EQ(core::BstrView(raw), u"\tx ");
  SysReAllocString(&raw, u"2024-01-15");
  CPaxelRecord::KeepDateDigits(&raw, u"hh:mm");
  EXPECT_EQ(core::BstrView(raw), u"2024-01-15");
  CPaxelRecord::KeepDateDigits(&raw, u"yyyy-mm-dd");
  EXPECT_EQ(core::BstrView(raw), u"20240115");
  SysFreeString(raw);
}

}  // namespace
}  // namespace folio::dataset::testing

namespace folio::dataset::testing {
namespace {

// The word-at-a-time scan of a travelling text must find what a byte-by-byte
// reading finds: the bytes before the first NUL, or none when one of them is
// not plain ASCII, wherever in a word the NUL or the high byte falls.
TEST(PlainAscii, APrefixIsFoundAsByteByByte) {
  auto oneByOne = [](std::string_view bytes, std::string_view* text) {
    size_t n = 0;
    for (; n < bytes.size() && bytes[n] != '\0'; ++n)
      if (static_cast<unsigned char>(bytes[n]) >= 0x80) return false;
    *text = bytes.substr(0, n);
    return true;
  };
  std::vector<std::string> cases = {"", std::string(1, '\0'), "abc", std::string("abc\0", 4), std::string("\0abc", 4),
                                    std::string("abc\0\xC3\xA9", 6), "caf\xC3\xA9", std::string(8, '\x7F'),
                                    std::string("\x01\x01\x01\x01\x01\x01\x01\0\x01", 9)};
  std::uint64_t seed = 7;
  auto next = [&] { return seed = seed * 6364136223846793005ull + 1442695040888963407ull, seed >> 33; };
  for (int i = 0; i < 4000; ++i) {
    std::string s(next() % 40, 'a');
    for (char& c : s) c = static_cast<char>(' ' + next() % 90);
    if (!s.empty() && next() % 2) s[next() % s.size()] = '\0';
    if (!s.empty() && next() % 3 == 0) s[next() % s.size()] = static_cast<char>(0x80 + next() % 0x80);
    cases.push_back(s);
  }
  for (const std::string& bytes : cases) {
    std::string_view expected, got;
    const bool wanted = oneByOne(bytes, &expected);
    ASSERT_EQ(PlainAsciiPrefix(bytes, &got), wanted) << ::testing::PrintToString(bytes);
    if (wanted) ASSERT_EQ(got, expected) << ::testing::PrintToString(bytes);
    if (bytes.empty()) continue;
    // Copied as a value in a record: a head before it and more values
    // after it, of bytes that would end the text or make it not ASCII.
    const std::string record = std::string("\x80\0\x80\0\x80\0\x80\0", 8) + bytes + std::string("\0\x80", 2);
    const std::size_t room = (bytes.size() + 7) / 8 * 8;
    std::vector<unsigned char> out(room + 8, 0xEE);
    const std::ptrdiff_t copied = CopyPlainAscii(std::string_view(record).substr(8, bytes.size()), out.data());
    ASSERT_EQ(copied >= 0, wanted) << ::testing::PrintToString(bytes);
    if (wanted)
      ASSERT_EQ(std::string_view(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(copied)), expected)
          << ::testing::PrintToString(bytes);
    for (std::size_t i = room; i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE) << ::testing::PrintToString(bytes);
  }
}

// A loaded decimal takes the plain forms a shorter way: every text reads as
// ParseDoublePrefix reads it, to the bit, whatever its length, sign, point,
// digits and what follows it.
TEST(NumberPrefixes, PlainFirstReadsAsTheNumberParse) {
  std::vector<std::string> cases = {"0", "-0", "-0.00", ".5", "5.", ".", "-", "-.5", "+5", " 5", "1e5", "1.5.3",
                                    "123456.25", "99999999.0125", "999999999999999", "9999999999999999",
                                    "1234567.12345678", "-12345678901234.5", "00000000000000001", "7\x01",
                                    std::string("12\0", 3), std::string("\0", 1), "12-3", "4 5", std::string("\xFA") + "9"};
  std::uint64_t seed = 11;
  auto next = [&](std::uint64_t n) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return (seed >> 33) % n;
  };
  for (int i = 0; i < 40000; ++i) {
    std::string s = next(3) ? "" : "-";
    const std::size_t digits = next(19);
    const std::size_t point = next(digits + 2);
    for (std::size_t d = 0; d < digits; ++d) {
      if (d == point) s += '.';
      s += static_cast<char>('0' + next(10));
    }
    if (next(2)) s += '\0';
    if (next(8) == 0) s += "+-.e 9\xFA\x7F"[next(9)];
    cases.push_back(s);
  }
  for (const std::string& text : cases) {
    // Bytes after it that would go on with the number.
    const std::string record = std::string(8, '\x05') + text + "99.9";
    const std::string_view bytes = std::string_view(record).substr(8, text.size());
    ASSERT_TRUE(SameBits(ParsePlainFirst(bytes), ParseDoublePrefix(bytes))) << ::testing::PrintToString(text);
  }
}

}  // namespace
}  // namespace folio::dataset::testing
