#include "dochost/store/grow_buffer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "core/taskmem.h"
#include "core/wtext.h"

namespace folio::dochost {

// Two bytes past the capacity hold the terminator of a byte or a wide text.
constexpr size_t kTerminator = 2;

GrowBuffer::GrowBuffer(GrowBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)),
      m_length(std::exchange(other.m_length, 0)),
      m_capacity(std::exchange(other.m_capacity, 0)),
      m_growth(other.m_growth),
      m_limit(other.m_limit) {}

GrowBuffer& GrowBuffer::operator=(GrowBuffer&& other) noexcept {
  if (this != &other) {
    CoTaskMemFree(m_data);
    m_data = std::exchange(other.m_data, nullptr);
    m_length = std::exchange(other.m_length, 0);
    m_capacity = std::exchange(other.m_capacity, 0);
    m_growth = other.m_growth;
    m_limit = other.m_limit;
  }
  return *this;
}

GrowBuffer::~GrowBuffer() { CoTaskMemFree(m_data); }

void GrowBuffer::Reset(size_t growth, size_t limit) {
  CoTaskMemFree(m_data);
  m_data = nullptr;
  m_length = m_capacity = 0;
  m_growth = growth;
  m_limit = limit;
}

bool GrowBuffer::Append(const void* bytes, size_t count) {
  // The limit counts what the buffer holds; the spare room of earlier growth
  // does not count against it.
  if (count > std::numeric_limits<size_t>::max() / 2 - m_length) return false;
  if (m_limit && m_length + count > m_limit) return false;
  if (!m_data || m_capacity - m_length < count) {
    size_t capacity = m_data ? m_capacity + std::max(m_growth, count) : std::max(m_growth, count);
    auto* grown = static_cast<BYTE*>(CoTaskMemRealloc(m_data, capacity + kTerminator));
    if (!grown) return false;
    m_data = grown;
    m_capacity = capacity;
  }
  if (count) std::memcpy(m_data + m_length, bytes, count);
  m_length += count;
  m_data[m_length] = 0;
  m_data[m_length + 1] = 0;
  return true;
}

bool GrowBuffer::AppendWide(const WCHAR* text, size_t count) {
  if (count > std::numeric_limits<size_t>::max() / 4) return false;
  return Append(text, count * sizeof(WCHAR));
}

bool GrowBuffer::AppendWideString(const WCHAR* text) { return AppendWide(text, core::WcsLen(text)); }

void GrowBuffer::Clear() {
  m_length = 0;
  if (m_data) m_data[0] = m_data[1] = 0;
}

void GrowBuffer::Consume(size_t count) {
  count = std::min(count, m_length);
  if (!count) return;
  std::memmove(m_data, m_data + count, m_length - count);
  m_length -= count;
  m_data[m_length] = 0;
  m_data[m_length + 1] = 0;
}

// ---- token stack ----

TokenStack::TokenStack(int capacity, int mode, size_t growth, size_t limit)
    : m_capacity(std::max(capacity, 0)), m_mode(mode >= 0 && mode <= 2 ? mode : 0) {
  m_items = new Item[static_cast<size_t>(m_capacity)]();
  if (m_mode == 1) {
    m_buffers = static_cast<GrowBuffer*>(::operator new(sizeof(GrowBuffer) * static_cast<size_t>(m_capacity)));
    for (int i = 0; i < m_capacity; ++i) new (&m_buffers[i]) GrowBuffer(growth, limit);
  }
}

TokenStack::~TokenStack() {
  if (m_mode == 2)
    for (int i = 0; i < m_capacity; ++i) CoTaskMemFree(const_cast<char*>(m_items[i].text));
  if (m_buffers) {
    for (int i = 0; i < m_capacity; ++i) m_buffers[i].~GrowBuffer();
    ::operator delete(m_buffers);
  }
  delete[] m_items;
}

bool TokenStack::Push(const char* text, size_t length, int token, int kind) {
  if (m_top >= m_capacity) return false;
  Item& item = m_items[m_top];
  switch (m_mode) {
    case 1: {
      GrowBuffer& buffer = m_buffers[m_top];
      buffer.Clear();
      if (!buffer.Append(text, length)) return false;
      item.text = reinterpret_cast<const char*>(buffer.Data());  // Append made a block, even for 0 bytes
      break;
    }
    case 2: {
      auto* copy = static_cast<char*>(CoTaskMemAlloc(length + 1));
      if (!copy) return false;
      if (length) std::memcpy(copy, text, length);
      copy[length] = 0;
      CoTaskMemFree(const_cast<char*>(item.text));
      item.text = copy;
      break;
    }
    default: item.text = text; break;
  }
  item.token = token;
  item.kind = kind;
  item.length = length;
  ++m_top;
  return true;
}

bool TokenStack::Pop(const char** text, size_t* length, int* token, int* kind) {
  if (!m_top) return false;
  const Item& item = m_items[--m_top];
  if (text) *text = item.text;
  if (length) *length = item.length;
  if (token) *token = item.token;
  if (kind) *kind = item.kind;
  return true;
}

}  // namespace folio::dochost
