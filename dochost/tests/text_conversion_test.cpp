#include "dochost/store/text_conversion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/codepage.h"
#include "core/taskmem.h"
#include "core/wtext.h"
#include "dochost/store/fixed_item_array.h"
#include "dochost/store/grow_buffer.h"

using namespace folio::dochost;

namespace {

struct TaskFree {
  void operator()(void* p) const { CoTaskMemFree(p); }
};
template <class T>
using Owned = std::unique_ptr<T, TaskFree>;

// 한글 테스트 (CP949) and a Kanji pair that 949 also has.
const char kMixed949[] = "A \xC7\xD1\xB1\xDB \xC5\xD7\xBD\xBA\xC6\xAE, \xC7\xD1\xC0\xDA";
const char16_t kMixedWide[] = u"A \uD55C\uAE00 \uD14C\uC2A4\uD2B8, \uD55C\uC790";

}  // namespace

TEST(XConvString, TenHangulSyllablesMakeThirtyBytesOfUtf8) {
  XConvString conv;
  conv.SetCodePage(CP_UTF8, 0);
  const std::u16string text(10, u'\uAC00');
  Owned<char> bytes(conv.ToMultiByte(text.c_str()));
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::strlen(bytes.get()), 30u);
  EXPECT_EQ(std::string(bytes.get(), 3), "\xEA\xB0\x80");
}

TEST(XConvString, AnsiTextRoundTripsThroughEveryForm) {
  folio::core::SetSystemAnsiCodePage(949);
  XConvString conv;  // code page 0: the system's, 949
  Owned<char16_t> wide(conv.ToWide(kMixed949));
  ASSERT_TRUE(wide);
  EXPECT_EQ(std::u16string(wide.get()), kMixedWide);
  Owned<char> back(conv.ToMultiByte(wide.get()));
  EXPECT_STREQ(back.get(), kMixed949);

  // Kept results live until the converter goes (the sanitizer checks they do not leak).
  EXPECT_EQ(std::u16string(conv.ToWideKept(kMixed949, 4)), u"A \uD55C");
  EXPECT_STREQ(conv.ToMultiByteKept(kMixedWide, 1), "A");

  char16_t into[8];
  EXPECT_EQ(conv.ToWideInto(kMixed949, 4, into, 8), 3);
  EXPECT_EQ(std::u16string(into), u"A \uD55C");
  EXPECT_EQ(conv.ToWideInto(kMixed949, -1, into, 8), 0);  // does not fit
  EXPECT_EQ(into[0], 0);
  char narrow[5];
  EXPECT_EQ(conv.ToMultiByteInto(kMixedWide, 3, narrow, 5), 4);
  EXPECT_STREQ(narrow, "A \xC7\xD1");

  char* utf8 = nullptr;
  int n = conv.AnsiToUtf8(kMixed949, -1, &utf8);
  Owned<char> utf8Owned(utf8);
  EXPECT_EQ(std::string(utf8, n), folio::core::Utf16ToUtf8(kMixedWide));
  char* ansi = nullptr;
  n = conv.Utf8ToAnsi(utf8, n, &ansi);
  Owned<char> ansiOwned(ansi);
  EXPECT_EQ(std::string(ansi, n), kMixed949);

  Owned<char16_t> fromUtf8(conv.Utf8ToWide(utf8));
  EXPECT_EQ(std::u16string(fromUtf8.get()), kMixedWide);
  EXPECT_EQ(conv.ToWide(nullptr), nullptr);
  EXPECT_EQ(conv.CopyNarrow(nullptr), nullptr);
  Owned<char> copy(conv.CopyNarrow("abcdef", 3));
  EXPECT_STREQ(copy.get(), "abc");
}

TEST(XConvString, AnsiToUtf16GivesBothByteOrders) {
  XConvString conv;
  char16_t* out = nullptr;
  EXPECT_EQ(conv.AnsiToUtf16BE("A", -1, &out), 2);
  ASSERT_NE(out, nullptr);
  const auto* bytes = reinterpret_cast<const unsigned char*>(out);
  EXPECT_EQ(bytes[0], 0x00);
  EXPECT_EQ(bytes[1], 0x41);
  CoTaskMemFree(out);
  EXPECT_EQ(conv.AnsiToUtf16LE("\xC7\xD1" "b", -1, &out), 4);
  EXPECT_EQ(std::u16string(out), u"\uD55Cb");
  CoTaskMemFree(out);
}

TEST(TextBytes, IsUtf8NeverReadsPastItsLength) {
  const struct {
    std::vector<unsigned char> bytes;
    bool utf8;
  } cases[] = {
      {{'a', 'b', 'c'}, false},
      {{0xED, 0x95, 0x9C}, true},               // one Hangul syllable
      {{0xB0}, false},                          // a continuation byte first
      {{0xC3, 0xA9, 'x'}, true},                // a two-byte sequence
      {{0xF0, 0x9F, 0x98, 0x80}, true},         // a four-byte sequence
      {{0xED, 0x95}, false},                    // cut by the length
      {{0xF0, 0x9F, 0x98}, false},              // cut by the length
      {{'a', 0xC7, 0xD1}, false},               // CP949 Hangul
      {{0xED, 0x95, 0x9C, 0xC7, 0xD1}, false},  // mixed
  };
  for (const auto& c : cases) {
    // An exact heap block: a read past it is a sanitizer error.
    std::unique_ptr<unsigned char[]> block(new unsigned char[c.bytes.size()]);
    std::memcpy(block.get(), c.bytes.data(), c.bytes.size());
    EXPECT_EQ(IsUtf8(block.get(), c.bytes.size()), c.utf8) << c.bytes.size();
  }
}

TEST(TextBytes, ByteOrderMarksAndTrailingSpaces) {
  const struct {
    std::string bytes;
    int kind;
  } cases[] = {
      {"ab", ENCODING_UNDECIDED},
      {"\xEF\xBB\xBF<", ENCODING_UTF8_MARK},
      {"\xEF\xBB<", ENCODING_UNDECIDED},
      {std::string("\xFE\xFF\0", 3), ENCODING_UTF16BE_MARK},
      {"\xFF\xFE<", ENCODING_UTF16LE_MARK},
      {"<?x", ENCODING_NO_MARK},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DetectByteOrderMark(reinterpret_cast<const BYTE*>(c.bytes.data()), c.bytes.size()), c.kind);

  char16_t text[] = u"a b  \t  ";
  TrimTrailingSpaces(text);
  EXPECT_EQ(std::u16string(text), u"a b  \t");
}

TEST(FixedItemArray, OneSlotAlwaysStaysFree) {
  FixedItemArray array;
  ASSERT_TRUE(array.Setup(sizeof(int), 2, 0));
  int a = 7, b = 8;
  EXPECT_TRUE(array.Append(&a));
  EXPECT_FALSE(array.Append(&b));
  EXPECT_EQ(array.ItemCount(), 1);
  EXPECT_EQ(*static_cast<int*>(array.ItemAt(0)), 7);
  EXPECT_EQ(array.ItemAt(1), nullptr);
  EXPECT_EQ(array.ItemAt(-1), nullptr);

  ASSERT_TRUE(array.Setup(sizeof(int), 2, 3));
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(array.Append(&i));
  EXPECT_EQ(array.ItemCount(), 10);
  EXPECT_EQ(*static_cast<int*>(array.ItemAt(9)), 9);
}

TEST(GrowBuffer, GrowsByItsStepKeepsATerminatorAndHonoursItsLimit) {
  GrowBuffer buffer(4, 10);
  EXPECT_EQ(buffer.Get(), nullptr);
  EXPECT_TRUE(buffer.Append("abc", 3));
  EXPECT_EQ(buffer.Capacity(), 4u);
  EXPECT_TRUE(buffer.Append("de", 2));
  EXPECT_EQ(buffer.Capacity(), 8u);
  EXPECT_STREQ(reinterpret_cast<const char*>(buffer.Get()), "abcde");
  EXPECT_FALSE(buffer.Append("123456", 6));  // 11 bytes would pass the limit
  EXPECT_TRUE(buffer.Append("12345", 5));
  buffer.Clear();
  EXPECT_EQ(buffer.Length(), 0u);
  EXPECT_STREQ(reinterpret_cast<const char*>(buffer.Get()), "");

  GrowBuffer wide(0, 0);
  EXPECT_TRUE(wide.AppendWideString(u"\uD55Cx"));
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(wide.Get())), u"\uD55Cx");
  EXPECT_EQ(wide.Length(), 4u);
  wide.Consume(2);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(wide.Get())), u"x");
}

TEST(TokenStack, ModesKeepPointersOrCopies) {
  char text[] = "abc";
  for (int mode : {0, 1, 2, 5}) {
    TokenStack stack(2, mode, 0, 0);
    EXPECT_TRUE(stack.Push(text, 3, 10, 20));
    EXPECT_TRUE(stack.Push("d", 1, 11, 21));
    EXPECT_FALSE(stack.Push("e", 1, 12, 22));
    EXPECT_EQ(stack.Count(), 2);
    const char* popped = nullptr;
    size_t length = 0;
    int token = 0, kind = 0;
    EXPECT_TRUE(stack.Pop(&popped, &length, &token, &kind));
    EXPECT_EQ(std::string(popped, length), "d");
    EXPECT_EQ(token, 11);
    EXPECT_EQ(kind, 21);
    const TokenStack::Item* top = stack.Peek();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->text == text, mode == 0 || mode == 5) << mode;
    EXPECT_TRUE(stack.Pop(nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(stack.Pop(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(stack.Peek(), nullptr);
  }
}
