// The text heap keeps texts of units below 0x100 one byte a unit and the
// others two: every text reads back, compares and moves the same whatever
// its form.
#include "dataset/text_heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/wtext.h"
#include "heap_peak.h"

namespace folio::dataset::testing {
namespace {

std::u16string Repeat(char16_t c, std::size_t n) { return std::u16string(n, c); }

// The word PutRepeatedWord takes a text of one to eight bytes by: the first
// byte lowest.
std::uint64_t WordOf(std::string_view text) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < text.size(); ++i) word |= std::uint64_t(static_cast<unsigned char>(text[i])) << (8 * i);
  return word;
}

// Texts of both forms and of every length class: odd and even byte counts,
// the longest text kept narrow, the first one kept wide by its length, and
// the longest text the heap takes.
std::vector<std::u16string> Texts() {
  return {u"a",
          u"ab",
          u"abc",
          u"\u00FF",
          u"\u0080x",
          u"ab\u00E9",
          u"ab\u0100",
          u"\uD55C\uAE00",
          u"\U0001F600",
          std::u16string(u"a\0b", 3),
          std::u16string(1, u'\0'),
          Repeat(u'x', 0x7FFE),
          Repeat(u'x', 0x7FFF),
          Repeat(u'y', 0x8000),
          Repeat(u'\u4E00', 0x8000),
          Repeat(u'z', 65534),
          Repeat(u'\u4E00', 65534)};
}

int Sign(int v) { return (v > 0) - (v < 0); }

TEST(TextHeapTest, TextsReadBackEqualAndOrderAsTheirUnits) {
  TextHeap heap;
  const std::vector<std::u16string> texts = Texts();
  std::vector<TextHeap::Handle> handles;
  for (const auto& t : texts) handles.push_back(heap.Put(t));
  std::u16string buffer;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(heap.Read(handles[i], buffer), texts[i]);
    const TextHeap::View view = heap.Peek(handles[i]);
    ASSERT_EQ(view.size(), texts[i].size());
    bool latin = texts[i].size() < 0x7FFF;
    for (std::size_t k = 0; k < texts[i].size(); ++k) {
      ASSERT_EQ(view[k], texts[i][k]);
      latin = latin && texts[i][k] < 0x100;
    }
    EXPECT_EQ(view.narrow(), latin);
    EXPECT_TRUE(heap.Equals(handles[i], texts[i]));
    std::u16string other = texts[i];
    other.back() = static_cast<char16_t>(other.back() + 1);
    EXPECT_FALSE(heap.Equals(handles[i], other));
    EXPECT_FALSE(heap.Equals(handles[i], std::u16string_view(texts[i]).substr(1)));
    for (std::size_t j = 0; j < texts.size(); ++j)
      ASSERT_EQ(heap.Compare(handles[i], handles[j]), Sign(texts[i].compare(texts[j]))) << j;
  }
  EXPECT_EQ(heap.Put(u""), 0u);
  EXPECT_TRUE(heap.Equals(0, u""));
  EXPECT_NE(heap.Read(0, buffer).data(), nullptr);
  EXPECT_THROW(heap.Put(Repeat(u'z', 65535)), std::bad_alloc);
}

// Equal texts are equal bytes, whichever way they were stored.
TEST(TextHeapTest, OneFormPerText) {
  TextHeap heap;
  for (const auto& t : Texts()) {
    const auto a = heap.Put(t), b = heap.PutRepeated(0, t), c = heap.PutRepeated(0, t);
    EXPECT_EQ(heap.Peek(a).bytes(), heap.Peek(b).bytes());
    if (t.size() <= 64) EXPECT_EQ(b, c);  // kept once
  }
}

TEST(TextHeapTest, LatinTextsTakeHalfTheRoom) {
  TextHeap narrow, wide;
  for (int i = 0; i < 100000; ++i) {
    const std::u16string n = u"name of row " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26));
    narrow.Put(n);
    wide.Put(n + u"\u0100");
  }
  EXPECT_LT(narrow.Bytes() * 10, wide.Bytes() * 6);
}

// A text written straight into its record keeps the units of the bytes its
// writer answers and no more: the room of a refused or empty write, and
// what is left of a short one, is the next text's, as if only what was kept
// had been put. The writer may fill the whole room it is given.
TEST(TextHeapTest, NarrowWritesKeepOnlyWhatTheyAnswer) {
  const std::string text = "abcdefghijklmnopq";
  const struct {
    std::size_t n;
    std::ptrdiff_t answer;  // negative: refused
  } cases[] = {{17, -1}, {1, -1}, {17, 0}, {8, 0}, {17, 3}, {17, 17}, {16, 16}, {1, 1}, {9, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.n << " bytes, " << c.answer << " kept");
    const std::string kept = c.answer > 0 ? text.substr(0, static_cast<std::size_t>(c.answer)) : "";
    TextHeap heap, plain;
    heap.Put(std::string_view("before"));
    plain.Put(std::string_view("before"));
    TextHeap::Handle h = 0;
    const bool taken = heap.PutNarrow(
        c.n,
        [&](unsigned char* out) {
          std::memset(out, '#', (c.n + 7) & ~std::size_t(7));
          std::memcpy(out, text.data(), std::min(c.n, text.size()));
          return c.answer;
        },
        h);
    ASSERT_EQ(taken, c.answer >= 0);
    const TextHeap::Handle same = kept.empty() ? 0 : plain.Put(std::string_view(kept));
    if (taken) EXPECT_EQ(h, same);
    const TextHeap::Handle next = heap.Put(std::string_view("next")), plainNext = plain.Put(std::string_view("next"));
    EXPECT_EQ(next, plainNext);
    std::u16string buffer;
    if (taken) {
      EXPECT_EQ(heap.Read(h, buffer), std::u16string(kept.begin(), kept.end()));
      EXPECT_EQ(heap.Peek(h).bytes(), plain.Peek(same).bytes());
    }
    EXPECT_EQ(heap.Read(next, buffer), u"next");
  }
}

// A refused write that opened a chunk gives the room in it back too.
TEST(TextHeapTest, ARefusedWriteAtTheEndOfAChunkLeavesItsRoomToTheNext) {
  auto write = [](std::ptrdiff_t answer) {
    return [answer](unsigned char* out) {
      std::memset(out, 'x', 24);
      return answer;
    };
  };
  const std::string filler(500, 'f');  // most of the first chunk
  TextHeap heap, plain;
  heap.Put(std::string_view(filler));
  plain.Put(std::string_view(filler));
  TextHeap::Handle refused = 0, h = 0, alone = 0;
  EXPECT_FALSE(heap.PutNarrow(17, write(-1), refused));
  ASSERT_TRUE(heap.PutNarrow(17, write(17), h));
  ASSERT_TRUE(plain.PutNarrow(17, write(17), alone));
  EXPECT_EQ(h, alone);
  std::u16string buffer;
  EXPECT_EQ(heap.Read(h, buffer), std::u16string(17, u'x'));
}

// A lane's table of texts seen is as large as what it keeps: a table of
// thousands of columns and one row (a text or two a column) takes a little
// for each, not room for thousands of texts; a lane of many repeated texts
// still finds them as its table grows.
TEST(TextHeapTest, LanesTakeRoomByWhatTheyKeep) {
  if (folio::testing::HeapPeak::Available()) {
    folio::testing::HeapPeak peak;
    TextHeap wide;
    for (int lane = 0; lane < 10000; ++lane) {
      wide.PutRepeatedWord(lane, "y", 'y');
      wide.PutRepeated(lane, std::string_view("no"));
    }
    EXPECT_LT(peak.Bytes(), 10000u * 1024) << peak.Bytes();
  }
  // 300 texts (the table grows past 16 slots to 4096 on the way), put
  // three times over: each is kept once, but for the few whose slot
  // another text took meanwhile.
  TextHeap heap;
  std::vector<TextHeap::Handle> first;
  std::size_t found = 0;
  for (int round = 0; round < 3; ++round)
    for (int i = 0; i < 300; ++i) {
      const std::string text = "code " + std::to_string(i);
      const TextHeap::Handle h = i % 2 ? heap.PutRepeated(0, std::string_view(text))
                                       : heap.PutRepeatedWord(0, std::to_string(i), WordOf(std::to_string(i)));
      if (round == 0) first.push_back(h);
      else found += h == first[static_cast<std::size_t>(i)];
      std::u16string buffer;
      EXPECT_EQ(heap.Read(h, buffer), core::Utf8ToUtf16(i % 2 ? text : std::to_string(i)));
    }
  EXPECT_GT(found, 2u * 300 * 3 / 4);
}

// The largest text fits as the heap's first one, and compaction (Keep into
// a fresh heap) copies every form as it is.
TEST(TextHeapTest, KeptTextsMoveWhole) {
  const std::vector<std::u16string> texts = Texts();
  for (std::size_t first = 0; first < texts.size(); ++first) {
    SCOPED_TRACE(first);
    TextHeap heap;
    std::vector<TextHeap::Handle> handles{heap.Put(texts[first])};
    for (const auto& t : texts) handles.push_back(heap.Put(t));
    TextHeap fresh;
    std::u16string buffer;
    for (std::size_t i = 0; i < handles.size(); ++i) {
      heap.Release(handles[i]);
      const auto moved = fresh.Keep(heap, handles[i]);
      ASSERT_EQ(fresh.Read(moved, buffer), i == 0 ? texts[first] : texts[i - 1]) << i;
    }
    EXPECT_TRUE(heap.WantsCompaction());
    EXPECT_FALSE(fresh.WantsCompaction());
  }
}

}  // namespace
}  // namespace folio::dataset::testing
