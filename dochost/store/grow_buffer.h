// Growable byte buffers (also used for wide text) and the token stack: small
// building blocks of the document host wherever it collects text or
// downloaded bytes. Data blocks come from the COM task allocator and are
// always followed by two zero bytes, so that a byte or a wide text read from
// them is terminated.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/types.h"

namespace folio::dochost {

class GrowBuffer {
 public:
  // growth: the least number of bytes each enlargement adds; limit: the most
  // bytes the buffer may hold (0: no limit).
  explicit GrowBuffer(size_t growth = 0, size_t limit = 0) : m_growth(growth), m_limit(limit) {}
  GrowBuffer(const GrowBuffer&) = delete;
  GrowBuffer& operator=(const GrowBuffer&) = delete;
  GrowBuffer(GrowBuffer&& other) noexcept;
  GrowBuffer& operator=(GrowBuffer&& other) noexcept;
  ~GrowBuffer();

  // Frees the data and takes a new growth step and limit.
  void Reset(size_t growth, size_t limit);
  // False (nothing appended) when the limit would be passed or memory fails.
  bool Append(const void* bytes, size_t count);
  bool AppendWide(const WCHAR* text, size_t count);
  bool AppendWideString(const WCHAR* text);
  // Length 0; the block stays for the next text.
  void Clear();
  // The bytes held (null before the first append).
  const BYTE* Get(size_t* length = nullptr) const {
    if (length) *length = m_length;
    return m_data;
  }
  BYTE* Data() { return m_data; }
  size_t Length() const { return m_length; }
  size_t Capacity() const { return m_capacity; }
  // Drops bytes from the front (what a reader has taken).
  void Consume(size_t count);

 private:
  BYTE* m_data = nullptr;
  size_t m_length = 0;
  size_t m_capacity = 0;
  size_t m_growth;
  size_t m_limit;
};

// A growable UTF-16 text: a grow buffer read and written in characters.
class CGrowBuffer : public GrowBuffer {
 public:
  using GrowBuffer::GrowBuffer;
  bool Append(const WCHAR* text, size_t count) { return AppendWide(text, count); }
  bool Append(std::u16string_view text) { return AppendWide(text.data(), text.size()); }
  // The text; an empty text before the first append.
  const WCHAR* Text() const {
    const BYTE* data = Get();
    return data ? reinterpret_cast<const WCHAR*>(data) : u"";
  }
  std::u16string_view View() const { return {Text(), Chars()}; }
  size_t Chars() const { return Length() / sizeof(WCHAR); }
  void Empty() { Clear(); }
};

// A stack of a fixed number of text items, each with a length, a token number
// and a kind. Mode 0 keeps the caller's pointers (the texts must outlive the
// items); mode 1 copies each text into a grow buffer of its item; mode 2 makes
// a fresh task-allocated copy on every push. Modes above 2 count as 0.
class TokenStack {
 public:
  struct Item {
    const char* text;
    int token;
    int kind;
    size_t length;
  };

  TokenStack(int capacity, int mode, size_t growth = 0, size_t limit = 0);
  TokenStack(const TokenStack&) = delete;
  TokenStack& operator=(const TokenStack&) = delete;
  ~TokenStack();

  bool Push(const char* text, size_t length, int token, int kind);
  // False when empty; each out argument may be null. The text stays valid
  // until the next push.
  bool Pop(const char** text, size_t* length, int* token, int* kind);
  // The top item, or null when empty.
  const Item* Peek() const { return m_top ? &m_items[m_top - 1] : nullptr; }
  // The item below the top (depth 1) and further down; null past the bottom.
  const Item* At(int depth) const { return depth >= 0 && depth < m_top ? &m_items[m_top - 1 - depth] : nullptr; }
  int Count() const { return m_top; }
  int Capacity() const { return m_capacity; }

 private:
  int m_capacity;
  int m_mode;
  int m_top = 0;
  Item* m_items;
  GrowBuffer* m_buffers = nullptr;  // mode 1: one per item
};

}  // namespace folio::dochost
