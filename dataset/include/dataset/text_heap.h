// TextHeap: the texts of a record store's text cells. A cell holds a 32-bit
// handle (0 is the empty text); the text sits in a chunk as its length
// followed by its code units. Chunks never move, so handles stay valid until
// the store compacts the heap; replaced texts are counted as garbage until
// then.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace folio::dataset {

class TextHeap {
 public:
  using Handle = std::uint32_t;

  std::u16string_view Get(Handle h) const {
    if (h == 0) return std::u16string_view(u"", 0);
    const char16_t* p = m_chunks[h >> 16].get() + (h & 0xFFFF);
    return {p + 1, p[0]};
  }
  // Stores a copy; throws std::bad_alloc when memory or handles run out.
  // Texts are at most 65534 code units long (column sizes stay far below).
  Handle Put(std::u16string_view text);
  // The text is no longer referenced by any cell.
  void Release(Handle h) {
    if (h) m_garbage += Get(h).size() + 1;
  }
  void Clear();

  // Worth compacting: more than half of what is held is garbage.
  bool WantsCompaction() const { return m_garbage > (1u << 16) && m_garbage * 2 > m_used; }
  std::size_t Bytes() const { return m_reserved * sizeof(char16_t); }

 private:
  std::vector<std::unique_ptr<char16_t[]>> m_chunks;
  std::uint32_t m_chunkSize = 0;  // capacity of the last chunk, in units
  std::uint32_t m_fill = 0;       // units used in the last chunk
  std::size_t m_used = 0;         // units handed out, garbage included
  std::size_t m_garbage = 0;
  std::size_t m_reserved = 0;
};

}  // namespace folio::dataset
