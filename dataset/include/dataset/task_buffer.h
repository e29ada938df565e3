// TaskBuffer: a growing byte buffer in COM task-allocator memory, handed to
// a caller without a copy. It grows in steps and always keeps room for a
// NUL after the bytes written, which the size does not count.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/types.h"

namespace folio::dataset {

class TaskBuffer {
 public:
  explicit TaskBuffer(std::size_t step = 8192) : m_step(step ? step : 1) {}
  TaskBuffer(const TaskBuffer&) = delete;
  TaskBuffer& operator=(const TaskBuffer&) = delete;
  ~TaskBuffer() { Free(); }

  // Appends bytes; false (the buffer unchanged) when memory runs out.
  bool Append(std::string_view bytes);
  bool Append(char byte) { return Append(std::string_view(&byte, 1)); }
  // Room for `more` bytes and the NUL, grown in whole steps.
  bool Reserve(std::size_t more);

  const char* data() const { return m_data; }
  std::size_t size() const { return m_used; }
  std::size_t capacity() const { return m_capacity; }
  std::string_view view() const { return {m_data ? m_data : "", m_used}; }

  // Hands the block to the caller, who frees it with CoTaskMemFree.
  LPSTR Detach();
  // Gives the buffer up: no block, used and capacity 0.
  void Free();

 private:
  char* m_data = nullptr;
  std::size_t m_used = 0;
  std::size_t m_capacity = 0;
  std::size_t m_step;
};

}  // namespace folio::dataset
