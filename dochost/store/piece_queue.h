// PieceQueue: bytes waiting for a reader, kept in the pieces they came in.
// A piece handed over as a string is taken over, not copied; bytes handed
// over otherwise are copied at the end of the last piece. The reader copies
// out across pieces, in order. The room of a piece read to its end goes to
// the strings handed back for pieces taken later (a few are kept for that),
// so a writer that hands over one string after another writes into rooms
// it had before.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace folio::dochost {

class PieceQueue {
 public:
  // Copies bytes in at the end.
  void Append(std::string_view bytes);
  // What bytes that are not ASCII become when they are read (a piece's
  // rest from its first byte above 0x7F on).
  using Rework = std::string (*)(std::string_view rest);
  // Takes piece's bytes in at the end, the string itself where there are
  // some: piece is left empty, with the room of a piece read to its end
  // (or as much room as it had). With rework, the piece is read as it is
  // while it is ASCII and as rework makes the rest from there: the bytes
  // are checked as they are copied out, not in a pass of their own.
  void Take(std::string& piece, Rework rework = nullptr);
  bool Empty() const { return m_pieces.empty(); }
  // Copies up to count bytes out, from the first not read yet; the number
  // copied (fewer only where fewer wait).
  size_t Read(void* to, size_t count);

 private:
  struct Piece {
    std::string bytes;
    Rework rework;  // while not read past a byte above 0x7F
  };
  std::deque<Piece> m_pieces;        // in order, none empty
  size_t m_readFrom = 0;             // what was read of the first piece
  std::vector<std::string> m_spare;  // the rooms of pieces read to their end, empty
};

}  // namespace folio::dochost
