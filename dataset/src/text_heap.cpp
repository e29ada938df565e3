#include "dataset/text_heap.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace folio::dataset {
namespace {
constexpr std::uint32_t kFirstChunk = 256;
constexpr std::uint32_t kMaxChunk = 1u << 16;  // offsets are 16 bits
constexpr std::size_t kMaxChunks = 1u << 16;
}  // namespace

TextHeap::Handle TextHeap::Put(std::u16string_view text) {
  if (text.empty()) return 0;
  const std::uint32_t need = static_cast<std::uint32_t>(text.size()) + 1;
  if (need > kMaxChunk - 1) throw std::bad_alloc();
  if (m_chunks.empty() || m_fill + need > m_chunkSize) {
    if (m_chunks.size() == kMaxChunks) throw std::bad_alloc();
    std::uint32_t size = m_chunks.empty() ? kFirstChunk : std::min(m_chunkSize * 2, kMaxChunk);
    while (size < need + 1) size *= 2;
    m_chunks.push_back(std::make_unique_for_overwrite<char16_t[]>(size));
    m_chunkSize = size;
    m_fill = m_chunks.size() == 1 ? 1 : 0;  // handle 0 means the empty text
    m_reserved += size;
  }
  Handle h = static_cast<Handle>(((m_chunks.size() - 1) << 16) | m_fill);
  char16_t* p = m_chunks.back().get() + m_fill;
  p[0] = static_cast<char16_t>(text.size());
  std::memcpy(p + 1, text.data(), text.size() * sizeof(char16_t));
  m_fill += need;
  m_used += need;
  return h;
}

void TextHeap::Clear() { *this = TextHeap(); }

}  // namespace folio::dataset
