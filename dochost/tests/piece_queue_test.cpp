#include "dochost/store/piece_queue.h"

#include <gtest/gtest.h>

#include <string>

using namespace folio::dochost;

namespace {

// Everything that waits, read in reads of `step` bytes.
std::string ReadAll(PieceQueue& queue, size_t step) {
  std::string all, piece(step, '\0');
  while (!queue.Empty()) {
    const size_t n = queue.Read(piece.data(), piece.size());
    EXPECT_GT(n, 0u);
    all.append(piece, 0, n);
  }
  return all;
}

TEST(PieceQueueTest, BytesComeOutInOrderAcrossPiecesTakenAndCopied) {
  for (size_t step : {1u, 3u, 7u, 64u}) {
    PieceQueue queue;
    std::string taken = "taken one|";
    queue.Append("copied|");
    queue.Take(taken);
    EXPECT_TRUE(taken.empty());
    queue.Append("after it|");  // (at the end of the piece taken)
    taken = "taken two|";
    queue.Take(taken);
    std::string none;
    queue.Take(none);  // nothing to take: no empty piece waits
    queue.Append("");
    EXPECT_EQ(ReadAll(queue, step), "copied|taken one|after it|taken two|") << "reads of " << step;
    // Read to the end, the queue takes bytes again.
    queue.Append("again");
    EXPECT_EQ(ReadAll(queue, step), "again") << "reads of " << step;
  }
}

// Marks where a rest was reworked, and what it was.
std::string Marked(std::string_view rest) { return "[" + std::string(rest) + "]"; }

TEST(PieceQueueTest, APieceIsReworkedFromItsFirstByteAbove0x7F) {
  const std::string ascii(100, 'a');
  const struct {
    std::string piece, read;
  } cases[] = {
      {"plain ASCII", "plain ASCII"},
      {"\xC3\xA9t\xC3\xA9", "[\xC3\xA9t\xC3\xA9]"},
      {"caf\xC3\xA9", "caf[\xC3\xA9]"},
      {ascii + "\x80" + ascii, ascii + "[\x80" + ascii + "]"},  // past whole blocks of it
      {ascii + ascii + "\xFF", ascii + ascii + "[\xFF]"},
  };
  for (const auto& c : cases) {
    for (size_t step : {1u, 3u, 64u, 4096u}) {
      PieceQueue queue;
      std::string piece = c.piece;
      queue.Take(piece, Marked);
      queue.Append("\xE9 as it is");  // not reworked, though it follows a piece that is
      EXPECT_EQ(ReadAll(queue, step), c.read + "\xE9 as it is") << c.piece << ", reads of " << step;
    }
  }
}

TEST(PieceQueueTest, AReadFillsWhatItAsksForWhileBytesWait) {
  PieceQueue queue;
  std::string a = "abc", b = "defg";
  queue.Take(a);
  queue.Take(b);
  char out[8];
  EXPECT_EQ(queue.Read(out, 5), 5u);  // across the two pieces
  EXPECT_EQ(std::string(out, 5), "abcde");
  EXPECT_EQ(queue.Read(out, sizeof out), 2u);  // what waits
  EXPECT_EQ(std::string(out, 2), "fg");
  EXPECT_TRUE(queue.Empty());
  EXPECT_EQ(queue.Read(out, sizeof out), 0u);
}

TEST(PieceQueueTest, AWriterHandingOverStringsWritesIntoRoomsReadToTheirEnd) {
  PieceQueue queue;
  std::string text(1000, 'a');
  const char* first = text.data();
  queue.Take(text);
  // With no room read to its end, the writer gets as much room as it had.
  EXPECT_TRUE(text.empty());
  EXPECT_GE(text.capacity(), 1000u);
  char out[600];
  EXPECT_EQ(queue.Read(out, sizeof out), 600u);
  text.assign(10, 'b');
  queue.Take(text);
  EXPECT_NE(text.data(), first);  // the first piece is not read to its end yet
  EXPECT_EQ(queue.Read(out, 400), 400u);
  text.assign(10, 'c');
  queue.Take(text);
  EXPECT_EQ(text.data(), first);  // its room now
  EXPECT_TRUE(text.empty());
}

}  // namespace
