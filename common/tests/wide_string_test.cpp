#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "common/item_array.h"
#include "common/text_array.h"
#include "common/text_functions.h"
#include "common/tokenizers.h"
#include "common/wide_string.h"
#include "core/codepage.h"
#include "core/taskmem.h"

using namespace folio::common;

namespace {

TEST(CWideString, CopiesShareOneBufferUntilOneChanges) {
  CWideString a(u"hello");
  CWideString b = a;
  CWideString c;
  c = b;
  EXPECT_TRUE(a.SharesBufferWith(b));
  EXPECT_TRUE(a.SharesBufferWith(c));
  b += u"!";
  EXPECT_FALSE(a.SharesBufferWith(b));
  EXPECT_TRUE(a.SharesBufferWith(c));
  EXPECT_EQ(a.view(), u"hello");
  EXPECT_EQ(b.view(), u"hello!");
  c.Delete(0, 1);
  EXPECT_EQ(a.view(), u"hello");
  EXPECT_EQ(c.view(), u"ello");
}

TEST(CWideString, ALockedBufferIsCopiedNotShared) {
  CWideString a(u"abc");
  LPWSTR buffer = a.GetBuffer(10);
  ASSERT_NE(buffer, nullptr);
  EXPECT_TRUE(a.IsLocked());
  CWideString copy = a;
  EXPECT_FALSE(copy.SharesBufferWith(a));
  buffer[1] = u'X';  // writing through the lock does not reach the copy
  EXPECT_EQ(copy.view(), u"abc");
  a.ReleaseBuffer();
  EXPECT_FALSE(a.IsLocked());
  EXPECT_EQ(a.view(), u"aXc");
  CWideString shared = a;
  EXPECT_TRUE(shared.SharesBufferWith(a));
  // A string that is locked itself takes a copy of what it is given.
  CWideString target(u"zz");
  target.GetBuffer(4);
  target = a;
  EXPECT_FALSE(target.SharesBufferWith(a));
  EXPECT_EQ(target.view(), u"aXc");
}

TEST(CWideString, EmptyStringsShareTheStaticBuffer) {
  CWideString a, b(static_cast<LPCWSTR>(nullptr)), c(reinterpret_cast<LPCWSTR>(uintptr_t{101})), d(u"");
  EXPECT_TRUE(a.SharesBufferWith(b));
  EXPECT_TRUE(a.SharesBufferWith(c));  // a resource number is no text
  EXPECT_TRUE(a.SharesBufferWith(d));
  EXPECT_EQ(a.GetLength(), 0);
  EXPECT_EQ(a.c_str()[0], 0);
  CWideString e(u"x");
  e.Delete(0, 1);
  EXPECT_TRUE(e.IsEmpty());
}

TEST(CWideString, EditingMembers) {
  CWideString s(u"abcdef");
  EXPECT_EQ(s.Left(2).view(), u"ab");
  EXPECT_EQ(s.Left(-1).view(), u"");
  EXPECT_EQ(s.Left(99).view(), u"abcdef");
  EXPECT_EQ(s.Right(2).view(), u"ef");
  EXPECT_EQ(s.Right(99).view(), u"abcdef");
  EXPECT_EQ(s.Find(u'c'), 2);
  EXPECT_EQ(s.Find(u'c', 3), -1);
  EXPECT_EQ(s.Find(u'a', 6), -1);
  EXPECT_EQ(s.Find(u'a', -1), -1);
  EXPECT_EQ(s.Insert(-5, u"<"), 7);
  EXPECT_EQ(s.Insert(99, u">"), 8);
  EXPECT_EQ(s.Insert(1, u""), 8);
  EXPECT_EQ(s.view(), u"<abcdef>");
  EXPECT_EQ(s.Delete(-3, 1), 7);
  EXPECT_EQ(s.Delete(5, 99), 5);
  EXPECT_EQ(s.Delete(9, 1), 5);
  EXPECT_EQ(s.Delete(1, 0), 5);
  EXPECT_EQ(s.view(), u"abcde");
  CWideString r(u"a-b-c--");
  EXPECT_EQ(r.Replace(u"-", u"+="), 4);
  EXPECT_EQ(r.view(), u"a+=b+=c+=+=");
  EXPECT_EQ(r.Replace(u"", u"x"), 0);
  EXPECT_EQ(r.Replace(u"+=", nullptr), 4);
  EXPECT_EQ(r.view(), u"abc");
  s += s;  // appending itself
  EXPECT_EQ(s.view(), u"abcdeabcde");
  EXPECT_EQ((CWideString(u"x") + CWideString(u"y")).view(), u"xy");
}

TEST(CWideString, ReplaceSearchesEverySegmentOfTheBuffer) {
  CWideString s;
  LPWSTR buffer = s.GetBuffer(7);
  const char16_t text[] = u"ab\0abx";
  std::copy(text, text + 7, buffer);
  s.ReleaseBuffer(6);
  EXPECT_EQ(s.GetLength(), 6);
  EXPECT_EQ(s.Replace(u"ab", u"Z"), 2);
  EXPECT_EQ(s.GetLength(), 4);
  EXPECT_EQ(std::u16string(s.c_str(), 4), std::u16string(u"Z\0Zx", 4));
}

TEST(CWideString, AnsiCopyFollowsTheText) {
  folio::core::SetSystemAnsiCodePage(949);
  CWideString s("\xB0\xA1");  // 가 in code page 949
  EXPECT_EQ(s.view(), u"\uAC00");
  EXPECT_STREQ(s.GetAnsi(), "\xB0\xA1");
  s += u"a";
  EXPECT_STREQ(s.GetAnsi(), "\xB0\xA1" "a");
}

TEST(CWideString, CopiesOnManyThreadsKeepTheCountRight) {
  CWideString shared(u"shared text");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&shared] {
      for (int i = 0; i < 2000; ++i) {
        CWideString copy = shared;
        CWideString other = copy;
        other += u"!";
        ASSERT_EQ(copy.view(), u"shared text");
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(shared.view(), u"shared text");
}

TEST(TextRoutines, WideAndNarrowHelpers) {
  const char16_t* text = u"a,b;c";
  EXPECT_EQ(TxtChrW(text, u';'), text + 3);
  EXPECT_EQ(TxtChrW(text, 0), text + 5);
  EXPECT_EQ(TxtChrW(text, u'x'), nullptr);
  EXPECT_EQ(TxtStrW(text, u"b;"), text + 2);
  EXPECT_EQ(TxtStrW(text, u""), text);
  EXPECT_EQ(TxtStrW(text, u"cc"), nullptr);
  EXPECT_EQ(TxtIsNumericW(u" -1.5+"), 1);
  EXPECT_EQ(TxtIsNumericW(u"1e5"), 0);
  EXPECT_EQ(TxtIsNumericW(u""), 0);
  EXPECT_EQ(TxtSkipBlanksA(" \t x"), 3);
  WCHAR wide[5];
  EXPECT_EQ(TxtFillW(wide, u'*', 4), 4);
  EXPECT_EQ(std::u16string(wide), u"****");
  EXPECT_EQ(TxtFillW(wide, 0, 4), 0);
  EXPECT_EQ(wide[0], 0);
  char narrow[4] = "abc";
  EXPECT_EQ(TxtFillA(narrow, 'x', 0), 0);
  EXPECT_STREQ(narrow, "");
  LPWSTR out = TxtDupW(u"old");
  TxtDupWithoutCharW(u"1,234,5", u',', &out);
  EXPECT_EQ(std::u16string(out), u"12345");
  TxtDupWithoutCharW(u"", u',', &out);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(TxtLastSegmentLenW(u"a/b\\cde", u"/\\"), 3);
  EXPECT_EQ(TxtLastSegmentLenW(u"abc", u"/"), 0);
  EXPECT_EQ(TxtLeadingIntA("123abc"), 123);
  EXPECT_EQ(TxtLeadingIntA(nullptr), 0);
  EXPECT_EQ(TxtLeadingIntA("12345678901234567890123"), 1234567890123456789LL);  // 19 digits read
  WCHAR converted[3];
  EXPECT_EQ(MultiByteToWide(converted, "abcdef", 3, 1252), 2);
  EXPECT_EQ(std::u16string(converted), u"ab");
  EXPECT_EQ(MultiByteToWide(converted, "abc", 0, 1252), 0);
  EXPECT_EQ(TxtAllocW(0), nullptr);
  EXPECT_EQ(TxtLenA(nullptr), 0);
}

TEST(TextRoutines, SplitSkipDropsTheCharacterOutsideQuotes) {
  CTextArray out;
  EXPECT_EQ(TxtSplitSkipW(u"a-b,'c-d',e\r\nf", out, u",\n", u'-', true, true, false), 4);
  EXPECT_EQ(std::u16string(out.GetAt(0)), u"ab");
  EXPECT_EQ(std::u16string(out.GetAt(1)), u"'c-d'");
  EXPECT_EQ(std::u16string(out.GetAt(2)), u"e");
  EXPECT_EQ(std::u16string(out.GetAt(3)), u"f");
  CTextArray kept;
  EXPECT_EQ(TxtSplitSkipW(u"a,b", kept, u",", 0, false, false, false), 2);
  EXPECT_EQ(std::u16string(kept.GetAt(1)), u",b");
}

TEST(ItemArrays, SwapMoveAndFindOrAdd) {
  int v[5] = {0, 1, 2, 3, 4};
  CItemArray a;
  for (int& x : v) a.Add(&x);
  auto order = [&a] {
    std::string s;
    for (int i = 0; i < a.GetCount(); ++i) s += char('0' + *static_cast<int*>(a.GetAt(i)));
    return s;
  };
  EXPECT_EQ(a.Swap(0, 4), 1);
  EXPECT_EQ(a.Swap(2, 2), 1);
  EXPECT_EQ(a.Swap(0, 5), 0);
  EXPECT_EQ(order(), "41230");
  EXPECT_EQ(a.Move(0, 99), 1);  // clamped to the last index
  EXPECT_EQ(order(), "12304");
  EXPECT_EQ(a.Move(3, 1), 1);
  EXPECT_EQ(order(), "10234");
  EXPECT_EQ(a.Move(5, 0), 0);
  EXPECT_EQ(a.Move(1, -1), 0);  // a negative target is refused
  EXPECT_EQ(order(), "10234");

  CTextArray texts;
  EXPECT_EQ(texts.FindOrAdd(u"a"), 0);
  EXPECT_EQ(texts.FindOrAdd(u"A"), 1);  // code units compared
  EXPECT_EQ(texts.FindOrAdd(u"a"), 0);
  EXPECT_EQ(texts.GetCount(), 2);
}

}  // namespace
