#include "dochost/store/piece_queue.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace folio::dochost {

namespace {

// Rooms kept for later pieces: a few, none larger than a large piece.
constexpr size_t kSpare = 4;
constexpr size_t kLargestSpare = size_t{1} << 20;

}  // namespace

void PieceQueue::Append(std::string_view bytes) {
  if (bytes.empty()) return;
  if (m_pieces.empty()) {
    if (m_spare.empty()) {
      m_pieces.emplace_back();
    } else {
      m_pieces.push_back(std::move(m_spare.back()));
      m_spare.pop_back();
    }
  }
  m_pieces.back().append(bytes);
}

void PieceQueue::Take(std::string& piece) {
  if (piece.empty()) return;
  const size_t room = piece.capacity();
  m_pieces.push_back(std::move(piece));
  if (m_spare.empty()) {
    piece = std::string();
    piece.reserve(room);
  } else {
    piece = std::move(m_spare.back());
    m_spare.pop_back();
  }
}

size_t PieceQueue::Read(void* to, size_t count) {
  auto* out = static_cast<char*>(to);
  size_t read = 0;
  while (read < count && !m_pieces.empty()) {
    std::string& first = m_pieces.front();
    const size_t n = std::min(count - read, first.size() - m_readFrom);
    std::memcpy(out + read, first.data() + m_readFrom, n);
    read += n;
    m_readFrom += n;
    if (m_readFrom < first.size()) break;
    if (m_spare.size() < kSpare && first.capacity() <= kLargestSpare) {
      first.clear();
      m_spare.push_back(std::move(first));
    }
    m_pieces.pop_front();
    m_readFrom = 0;
  }
  return read;
}

}  // namespace folio::dochost
