// ReceiveBuffer: bytes that came and are not read yet (a download's, or a
// body read in steps). Chunks are appended at the back and what a reader
// has taken is cut off the front without moving the rest each time: the
// space in front is reused once it outweighs what is held.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace folio::common {

class ReceiveBuffer {
 public:
  // Throws std::bad_alloc when memory runs out (the buffer unchanged).
  void Append(const void* data, std::size_t size);
  void Consume(std::size_t count);
  // Room for `total` bytes in all, so that a large packet on its way is
  // not copied again each time the buffer grows.
  void Reserve(std::size_t total) { m_bytes.reserve(m_front + total); }
  void Clear() {
    m_bytes.clear();
    m_bytes.shrink_to_fit();
    m_front = 0;
  }

  std::string_view View() const {
    return {reinterpret_cast<const char*>(m_bytes.data()) + m_front, m_bytes.size() - m_front};
  }
  const unsigned char* Data() const { return m_bytes.data() + m_front; }
  std::size_t Size() const { return m_bytes.size() - m_front; }
  bool Empty() const { return Size() == 0; }

 private:
  std::vector<unsigned char> m_bytes;
  std::size_t m_front = 0;
};

}  // namespace folio::common
