#include "dataset/task_buffer.h"

#include <cstring>

#include "core/taskmem.h"

namespace folio::dataset {

bool TaskBuffer::Reserve(std::size_t more) {
  if (more >= SIZE_MAX / 2 - m_used) return false;
  const std::size_t needed = m_used + more + 1;
  if (needed <= m_capacity) return true;
  const std::size_t capacity = (needed + m_step - 1) / m_step * m_step;
  auto* grown = static_cast<char*>(CoTaskMemRealloc(m_data, capacity));
  if (!grown) return false;
  m_data = grown;
  m_capacity = capacity;
  return true;
}

bool TaskBuffer::Append(std::string_view bytes) {
  if (!Reserve(bytes.size())) return false;
  if (!bytes.empty()) std::memcpy(m_data + m_used, bytes.data(), bytes.size());
  m_used += bytes.size();
  m_data[m_used] = '\0';
  return true;
}

LPSTR TaskBuffer::Detach() {
  char* block = m_data;
  m_data = nullptr;
  m_used = m_capacity = 0;
  return block;
}

void TaskBuffer::Free() {
  CoTaskMemFree(m_data);
  m_data = nullptr;
  m_used = m_capacity = 0;
}

}  // namespace folio::dataset
