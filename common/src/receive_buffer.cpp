#include "common/receive_buffer.h"

#include <cstring>

namespace folio::common {

void ReceiveBuffer::Append(const void* data, std::size_t size) {
  if (size == 0) return;
  if (m_front > 0 && m_front >= m_bytes.size() - m_front) {
    // More taken than held: move the rest to the front before growing.
    std::memmove(m_bytes.data(), m_bytes.data() + m_front, m_bytes.size() - m_front);
    m_bytes.resize(m_bytes.size() - m_front);
    m_front = 0;
  }
  const auto* bytes = static_cast<const unsigned char*>(data);
  m_bytes.insert(m_bytes.end(), bytes, bytes + size);
}

void ReceiveBuffer::Consume(std::size_t count) {
  m_front += count < Size() ? count : Size();
  if (m_front == m_bytes.size()) {
    m_bytes.clear();
    m_front = 0;
  }
}

}  // namespace folio::common
