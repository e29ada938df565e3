#include <gtest/gtest.h>

#include <vector>

#include "core/char_case.h"
#include "core/codepage.h"
#include "core/hresult.h"
#include "core/wtext.h"

using folio::core::CutToBytes;
using folio::core::ToNarrow;
using folio::core::ToWide;

namespace {

struct RoundTrip {
  UINT codePage;
  std::u16string text;
  std::string bytes;  // as the code page writes it
};

}  // namespace

TEST(CodePage, RoundTripsKoreanJapaneseAndWesternTexts) {
  const RoundTrip cases[] = {
      {949, u"\uD55C\uAE00 OK", "\xC7\xD1\xB1\xDB OK"},          // 한글 OK
      {949, u"\uAC02", "\x81\x41"},                              // an extended (UHC) syllable
      {932, u"\u65E5\u672C\u8A9E", "\x93\xFA\x96\x7B\x8C\xEA"},  // 日本語
      {932, u"\uFF76\uFF85 x", "\xB6\xC5 x"},                    // half-width kana are single bytes
      {932, u"\u8868", "\x95\x5C"},                              // a trail byte that is "\"
      {1252, u"caf\u00E9 \u20AC", "caf\xE9 \x80"},
      {65001, u"\uD55C \U0001F600", "\xED\x95\x9C \xF0\x9F\x98\x80"},
      // The code pages older books state.
      {1251, u"1 \u0440.", "1 \xF0."},                                    // 1 р.
      {1253, u"\u03A9\u03BC\u03AD\u03B3\u03B1", "\xD9\xEC\xDD\xE3\xE1"},  // Ωμέγα
      {1250, u"\u0141\u00F3d\u017A",
       "\xA3\xF3"
       "d\x9F"},  // Łódź
      {10029, u"\u0141adowno\u015B\u0107",
       "\xFC"
       "adowno\xE6\x8D"},  // Ładowność
      {10000, u"\u00C4rger", "\x80rger"},
      {874, u"\u0E44\u0E17\u0E22", "\xE4\xB7\xC2"},
      {936, u"\u4E2D\u6587 a", "\xD6\xD0\xCE\xC4 a"},  // 中文
      {950, u"\u4E2D\u6587 a", "\xA4\xA4\xA4\xE5 a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePage);
    EXPECT_EQ(ToNarrow(c.text, c.codePage), c.bytes);
    EXPECT_EQ(ToWide(c.bytes, c.codePage), c.text);
  }
}

// Plain ASCII is converted by widening and narrowing alone where the code
// page keeps it: the result must be what the table walk gives.
TEST(CodePage, PlainAsciiConvertsAsItselfWhereTheCodePageKeepsIt) {
  std::string bytes;
  std::u16string text;
  for (int c = 0; c < 0x80; ++c) bytes.push_back(static_cast<char>(c)), text.push_back(static_cast<char16_t>(c));
  for (UINT codePage : {949u, 932u, 1252u, 65001u}) {
    SCOPED_TRACE(codePage);
    EXPECT_TRUE(folio::core::ReadsAsciiAsItself(codePage));
    std::string walked(bytes.size() + 8, '\0');
    walked.resize(WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), walked.data(),
                                      static_cast<int>(walked.size()), nullptr, nullptr));
    EXPECT_EQ(walked, bytes);
    EXPECT_EQ(ToNarrow(text, codePage), bytes);
    EXPECT_EQ(ToWide(bytes, codePage), text);
  }
  EXPECT_FALSE(folio::core::ReadsAsciiAsItself(12345));
  EXPECT_EQ(ToNarrow(u"abc", 12345), "");
}

TEST(CodePage, UnmappableCharactersBecomeQuestionMarks) {
  BOOL used = FALSE;
  const std::u16string text = u"a\uD55Cb";  // Hangul has no place in 1252
  char out[16];
  int n = WideCharToMultiByte(1252, 0, text.data(), 3, out, sizeof out, nullptr, &used);
  EXPECT_EQ(std::string(out, n), "a?b");
  EXPECT_TRUE(used);

  n = WideCharToMultiByte(949, 0, u"\u0E01", 1, out, sizeof out, "*", &used);  // Thai in Korean
  EXPECT_EQ(std::string(out, n), "*");
  EXPECT_TRUE(used);

  n = WideCharToMultiByte(949, 0, u"abc", 3, out, sizeof out, nullptr, &used);
  EXPECT_EQ(n, 3);
  EXPECT_FALSE(used);

  // UTF-8 takes no default character.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, out, sizeof out, "?", nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(CodePage, BrokenNarrowInputIsReplacedOrRefused) {
  // A lone lead byte at the end, and a lead byte followed by a byte that is no trail.
  EXPECT_EQ(ToWide("ab\xC7", 949), u"ab?");
  EXPECT_EQ(ToWide("\xC7\x31x", 949), u"?1x");
  EXPECT_EQ(ToWide("a\xFF\xFE", CP_UTF8), u"a\uFFFD\uFFFD");
  EXPECT_EQ(ToWide("\xE2\x82", CP_UTF8), u"\uFFFD");

  WCHAR out[8];
  EXPECT_EQ(MultiByteToWideChar(949, MB_ERR_INVALID_CHARS, "ab\xC7", 3, out, 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xC0\x80", 2, out, 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
}

TEST(CodePage, FollowsTheWindowsCallingRules) {
  // -1: zero-terminated, the terminator converted and counted.
  EXPECT_EQ(MultiByteToWideChar(949, 0, "abc", -1, nullptr, 0), 4);
  WCHAR wide[4];
  EXPECT_EQ(MultiByteToWideChar(949, 0, "abc", -1, wide, 4), 4);
  EXPECT_EQ(wide[3], 0);
  // Too small a buffer.
  EXPECT_EQ(MultiByteToWideChar(949, 0, "abc", -1, wide, 3), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  char narrow[3];
  EXPECT_EQ(WideCharToMultiByte(949, 0, u"\uD55C\uAE00", 2, narrow, 3, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(WideCharToMultiByte(949, 0, u"\uD55C\uAE00", -1, nullptr, 0, nullptr, nullptr), 5);
  // Unknown code pages and bad arguments.
  EXPECT_EQ(MultiByteToWideChar(12345, 0, "a", 1, wide, 4), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(MultiByteToWideChar(949, 0, nullptr, 1, wide, 4), 0);
  EXPECT_FALSE(IsValidCodePage(50001));
  EXPECT_TRUE(IsValidCodePage(949) && IsValidCodePage(932) && IsValidCodePage(1252) && IsValidCodePage(CP_UTF8));
}

TEST(CodePage, SystemAndThreadCodePagesAreSettings) {
  UINT saved = GetACP();
  folio::core::SetSystemAnsiCodePage(932);
  EXPECT_EQ(GetACP(), 932u);
  EXPECT_EQ(ToNarrow(u"\u65E5", CP_ACP), "\x93\xFA");
  folio::core::SetThreadAnsiCodePage(1252);
  EXPECT_EQ(ToNarrow(u"\u00E9", CP_THREAD_ACP), "\xE9");
  EXPECT_EQ(ToNarrow(u"\u65E5", CP_ACP), "\x93\xFA");
  folio::core::SetThreadAnsiCodePage(0);
  EXPECT_EQ(folio::core::ResolveCodePage(CP_THREAD_ACP), 932u);
  folio::core::SetSystemAnsiCodePage(12345);  // refused, unchanged
  EXPECT_EQ(GetACP(), 932u);
  // The system's language goes with its code page.
  EXPECT_EQ(GetSystemDefaultLangID(), 0x0411);
  folio::core::SetSystemAnsiCodePage(949);
  EXPECT_EQ(GetSystemDefaultLangID(), 1042);
  folio::core::SetSystemAnsiCodePage(1252);
  EXPECT_EQ(GetSystemDefaultLangID(), 0x0409);
  folio::core::SetSystemAnsiCodePage(saved);
}

TEST(CodePage, TheSystemCodePageFollowsTheLocale) {
  using folio::core::LocaleCodePage;
  EXPECT_EQ(LocaleCodePage(nullptr, nullptr, "ko_KR.UTF-8"), 949u);
  EXPECT_EQ(LocaleCodePage(nullptr, nullptr, "ja_JP.eucJP"), 932u);
  EXPECT_EQ(LocaleCodePage(nullptr, nullptr, "en_US.UTF-8"), 1252u);
  EXPECT_EQ(LocaleCodePage(nullptr, nullptr, "C.UTF-8"), 1252u);
  EXPECT_EQ(LocaleCodePage(nullptr, nullptr, nullptr), 1252u);
  // LC_ALL before LC_CTYPE before LANG; an empty one does not count.
  EXPECT_EQ(LocaleCodePage("ja_JP", "ko_KR", "en_US"), 932u);
  EXPECT_EQ(LocaleCodePage("", "ko_KR", "en_US"), 949u);
  EXPECT_EQ(LocaleCodePage(nullptr, "", "ko"), 949u);
}

TEST(CodePage, WhatACodePageWritesWithoutADefaultCharacter) {
  constexpr std::u16string_view korean = u"\uAE40\uCCA0\uC218";
  EXPECT_TRUE(folio::core::CodePageWrites(u"abc", 1252));
  EXPECT_TRUE(folio::core::CodePageWrites(u"", 1252));
  EXPECT_TRUE(folio::core::CodePageWrites(korean, 949));
  EXPECT_FALSE(folio::core::CodePageWrites(korean, 1252));
  EXPECT_FALSE(folio::core::CodePageWrites(u"\xD800", CP_UTF8));  // half a surrogate pair is no character
  EXPECT_FALSE(folio::core::CodePageWrites(u"abc", 12345));         // a code page the platform does not know
  // The system code page follows its setting.
  const UINT system = GetACP();
  folio::core::SetSystemAnsiCodePage(1252);
  EXPECT_FALSE(folio::core::CodePageWrites(korean, CP_ACP));
  folio::core::SetSystemAnsiCodePage(949);
  EXPECT_TRUE(folio::core::CodePageWrites(korean, CP_ACP));
  folio::core::SetSystemAnsiCodePage(system);
}

TEST(CodePage, LeadBytes) {
  struct Case {
    UINT cp;
    BYTE b;
    bool lead;
  } cases[] = {{949, 0x81, true}, {949, 0xC7, true}, {949, 0xFE, true},  {949, 0x80, false}, {949, 0x41, false},
               {932, 0x81, true}, {932, 0x9F, true}, {932, 0xA0, false}, {932, 0xB6, false}, {932, 0xE0, true},
               {932, 0xFC, true}, {932, 0xFD, false}, {1252, 0xE9, false}, {CP_UTF8, 0xED, false}};
  for (const auto& c : cases) EXPECT_EQ(IsDBCSLeadByteEx(c.cp, c.b) != 0, c.lead) << c.cp << " " << int(c.b);
}

TEST(CodePage, CuttingNeverSplitsACharacter) {
  struct Text {
    UINT cp;
    std::u16string text;
  } texts[] = {{949, u"a\uD55C\uAE00b\uAC02 cd\uAC00"},
               {932, u"\u65E5\uFF76x\u8868\u672C\u8A9E"},
               {CP_UTF8, u"a\uD55C\U0001F600b\u00E9"}};
  for (const auto& t : texts) {
    std::string bytes = ToNarrow(t.text, t.cp);
    for (size_t max = 0; max <= bytes.size() + 1; ++max) {
      size_t cut = CutToBytes(bytes, max, t.cp);
      ASSERT_LE(cut, std::min(max, bytes.size()));
      // The prefix is whole characters: it converts without a replacement,
      // and one more byte would either overflow max or split a character.
      std::u16string back = ToWide(bytes.substr(0, cut), t.cp);
      EXPECT_EQ(back.find_first_of(u"?\uFFFD"), std::u16string::npos) << t.cp << " max " << max;
      EXPECT_EQ(ToNarrow(back, t.cp), bytes.substr(0, cut));
      EXPECT_GE(cut + 4, std::min(max, bytes.size()));
    }
  }
  EXPECT_EQ(CutToBytes("abcdef", 3, 1252), 3u);
  // A trail byte that looks like a lead byte: 0xB1 0xDB is one character.
  EXPECT_EQ(CutToBytes("\xC7\xD1\xB1\xDB", 3, 949), 2u);
}

TEST(CodePage, InfoGivesTheLeadByteRanges) {
  CPINFO info;
  ASSERT_TRUE(GetCPInfo(949, &info));
  EXPECT_EQ(info.MaxCharSize, 2u);
  EXPECT_EQ(std::vector<int>(info.LeadByte, info.LeadByte + 4), (std::vector<int>{0x81, 0xFE, 0, 0}));
  ASSERT_TRUE(GetCPInfo(932, &info));
  EXPECT_EQ(std::vector<int>(info.LeadByte, info.LeadByte + 6), (std::vector<int>{0x81, 0x9F, 0xE0, 0xFC, 0, 0}));
  ASSERT_TRUE(GetCPInfo(1252, &info));
  EXPECT_EQ(info.MaxCharSize, 1u);
  EXPECT_EQ(info.LeadByte[0], 0);
  ASSERT_TRUE(GetCPInfo(CP_UTF8, &info));
  EXPECT_EQ(info.MaxCharSize, 4u);
  ASSERT_TRUE(GetCPInfo(936, &info));
  EXPECT_EQ(std::vector<int>(info.LeadByte, info.LeadByte + 4), (std::vector<int>{0x81, 0xFE, 0, 0}));
  EXPECT_FALSE(GetCPInfo(37, &info));  // EBCDIC is none of the platform's
}

TEST(CodePage, CharLowerBuffFoldsCapitalsAndKeepsDoubleByteCharacters) {
  const UINT saved = GetACP();
  struct Case {
    UINT codePage;
    std::string text, lower;
  } cases[] = {
      {1252, "C:\\Data\\\xC0\xC9.XLSX", "c:\\data\\\xE0\xE9.xlsx"},
      {1252, "\xD7\x8A", "\xD7\x9A"},  // the multiplication sign stays, S caron folds
      // 0x81 0x41 is one Korean syllable whose trail byte is 'A': it stays;
      // the full-width A (0xA3 0xC1) becomes the full-width a (0xA3 0xE1).
      {949, "\x81\x41" "B\xA3\xC1", "\x81\x41" "b\xA3\xE1"},
      // 0x83 0x5C is one katakana whose trail byte is a backslash.
      {932, "\x83\x5CZ", "\x83\x5Cz"},
  };
  for (const Case& c : cases) {
    folio::core::SetSystemAnsiCodePage(c.codePage);
    std::string text = c.text;
    EXPECT_EQ(CharLowerBuffA(text.data(), static_cast<DWORD>(text.size())), text.size());
    EXPECT_EQ(text, c.lower) << c.codePage;
  }
  std::string part = "ABC";
  CharLowerBuffA(part.data(), 2);
  EXPECT_EQ(part, "abC");
  folio::core::SetSystemAnsiCodePage(saved);
}
