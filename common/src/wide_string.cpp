#include "common/wide_string.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "core/codepage.h"

namespace folio::common {

struct CWideString::Header {
  std::atomic<int> refs;  // below 0: locked, never shared
  int length;
  int capacity;
  WCHAR* Chars() { return reinterpret_cast<WCHAR*>(this + 1); }
};

namespace {

// The shared empty buffer: a header and a terminator, never freed and never
// counted (every routine tests for it by address).
alignas(8) unsigned char g_empty[sizeof(int) * 3 + sizeof(WCHAR) * 2] = {};
WCHAR* EmptyChars() { return reinterpret_cast<WCHAR*>(g_empty + sizeof(int) * 3); }
int Length(const WCHAR* text) {
  int n = 0;
  while (text[n]) ++n;
  return n;
}
bool IsText(LPCWSTR text) { return reinterpret_cast<uintptr_t>(text) > 0xFFFF; }

}  // namespace



CWideString::Header* CWideString::Data() const {
  static_assert(sizeof(Header) == sizeof(int) * 3, "the characters follow three 32-bit integers");
  return reinterpret_cast<Header*>(m_chars) - 1;
}

CWideString::CWideString() : m_chars(EmptyChars()) {}

CWideString::CWideString(LPCWSTR text) : m_chars(EmptyChars()) {
  if (IsText(text)) AssignCopy(text, Length(text));
}

CWideString::CWideString(std::u16string_view text) : m_chars(EmptyChars()) {
  AssignCopy(text.data(), static_cast<int>(text.size()));
}

CWideString::CWideString(LPCSTR text) : m_chars(EmptyChars()) {
  if (!text || !*text) return;
  std::u16string wide = core::ToWide(text, CP_ACP);
  AssignCopy(wide.data(), static_cast<int>(wide.size()));
}

CWideString::CWideString(const CWideString& other) : m_chars(EmptyChars()) { *this = other; }

CWideString::CWideString(CWideString&& other) noexcept : m_chars(other.m_chars) { other.m_chars = EmptyChars(); }

CWideString::~CWideString() {
  Release();
  DropAnsi();
}

void CWideString::Release() {
  if (m_chars != EmptyChars()) {
    Header* h = Data();
    // A locked buffer belongs to this object alone.
    if (h->refs.load() < 0 || h->refs.fetch_sub(1) == 1) std::free(h);
  }
  m_chars = EmptyChars();
}

void CWideString::DropAnsi() const {
  std::free(m_ansi);
  m_ansi = nullptr;
}

bool CWideString::AllocBuffer(int n) {
  Release();
  if (n <= 0) return true;
  auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + (static_cast<size_t>(n) + 1) * sizeof(WCHAR)));
  if (!h) return false;
  new (&h->refs) std::atomic<int>(1);
  h->length = n;
  h->capacity = n;
  h->Chars()[n] = 0;
  m_chars = h->Chars();
  return true;
}

bool CWideString::AssignCopy(const WCHAR* text, int length) {
  DropAnsi();
  if (!AllocBuffer(length)) return false;
  if (length > 0) std::memcpy(m_chars, text, length * sizeof(WCHAR));
  return true;
}

bool CWideString::ConcatCopy(const WCHAR* a, int aLength, const WCHAR* b, int bLength) {
  std::u16string joined;
  joined.reserve(static_cast<size_t>(aLength) + bLength);
  joined.append(a, aLength).append(b, bLength);
  return AssignCopy(joined.data(), static_cast<int>(joined.size()));
}

CWideString& CWideString::operator=(const CWideString& other) {
  if (this == &other || m_chars == other.m_chars) return *this;
  DropAnsi();
  Header* theirs = other.m_chars == EmptyChars() ? nullptr : other.Data();
  if (!theirs) {
    Release();
  } else if (theirs->refs.load() < 0 || (m_chars != EmptyChars() && Data()->refs.load() < 0)) {
    // A locked buffer on either side is never shared: copy the characters.
    std::u16string copy(other.m_chars, theirs->length);
    AssignCopy(copy.data(), static_cast<int>(copy.size()));
  } else {
    theirs->refs.fetch_add(1);
    Release();
    m_chars = other.m_chars;
  }
  return *this;
}

CWideString& CWideString::operator=(CWideString&& other) noexcept {
  if (this != &other) {
    Release();
    DropAnsi();
    m_chars = other.m_chars;
    other.m_chars = EmptyChars();
  }
  return *this;
}

CWideString& CWideString::operator=(LPCWSTR text) {
  std::u16string copy = IsText(text) ? std::u16string(text) : std::u16string();
  AssignCopy(copy.data(), static_cast<int>(copy.size()));
  return *this;
}

int CWideString::GetLength() const { return m_chars == EmptyChars() ? 0 : Data()->length; }

bool CWideString::IsLocked() const { return m_chars != EmptyChars() && Data()->refs.load() < 0; }

void CWideString::ConcatInPlace(const WCHAR* text, int length) {
  if (length <= 0) return;
  DropAnsi();
  int old = GetLength();
  if (m_chars != EmptyChars() && Data()->refs.load() == 1 && old + length <= Data()->capacity) {
    std::memmove(m_chars + old, text, length * sizeof(WCHAR));
    Data()->length = old + length;
    m_chars[old + length] = 0;
    return;
  }
  std::u16string mine(m_chars, old);
  ConcatCopy(mine.data(), old, text, length);
}

CWideString& CWideString::operator+=(const CWideString& other) {
  std::u16string copy(other.view());  // other may be this very string
  ConcatInPlace(copy.data(), static_cast<int>(copy.size()));
  return *this;
}

CWideString& CWideString::operator+=(LPCWSTR text) {
  if (IsText(text)) {
    std::u16string copy(text);
    ConcatInPlace(copy.data(), static_cast<int>(copy.size()));
  }
  return *this;
}

CWideString& CWideString::operator+=(WCHAR ch) {
  ConcatInPlace(&ch, 1);
  return *this;
}

CWideString operator+(const CWideString& a, const CWideString& b) {
  CWideString joined;
  joined.ConcatCopy(a.m_chars, a.GetLength(), b.m_chars, b.GetLength());
  return joined;
}

CWideString CWideString::Left(int count) const {
  if (count < 0) count = 0;
  if (count >= GetLength()) return *this;
  return CWideString(std::u16string_view(m_chars, count));
}

CWideString CWideString::Right(int count) const {
  int length = GetLength();
  if (count < 0) count = 0;
  if (count >= length) return *this;
  return CWideString(std::u16string_view(m_chars + length - count, count));
}

CWideString CWideString::Mid(int start, int count) const {
  int length = GetLength();
  if (start < 0) start = 0;
  if (start > length) start = length;
  if (count < 0 || count > length - start) count = length - start;
  return CWideString(std::u16string_view(m_chars + start, count));
}

int CWideString::Find(WCHAR ch, int start) const {
  int length = GetLength();
  if (start < 0 || start >= length) return -1;
  for (int i = start; i < length; ++i)
    if (m_chars[i] == ch) return i;
  return -1;
}

bool CWideString::PrepareWrite(int capacity) {
  int length = GetLength();
  if (m_chars != EmptyChars()) {
    Header* h = Data();
    int refs = h->refs.load();
    if ((refs == 1 || refs < 0) && capacity <= h->capacity) return true;
  }
  if (capacity < length) capacity = length;
  auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + (static_cast<size_t>(capacity) + 1) * sizeof(WCHAR)));
  if (!h) return false;
  bool locked = IsLocked();
  new (&h->refs) std::atomic<int>(locked ? -1 : 1);
  h->length = length;
  h->capacity = capacity;
  std::memcpy(h->Chars(), m_chars, (static_cast<size_t>(length) + 1) * sizeof(WCHAR));
  Release();
  m_chars = h->Chars();
  return true;
}

int CWideString::Insert(int index, LPCWSTR text) {
  int length = GetLength();
  int count = IsText(text) ? Length(text) : 0;
  if (count == 0) return length;
  if (index < 0) index = 0;
  if (index > length) index = length;
  std::u16string copy(text, count);  // the text may lie inside this buffer
  DropAnsi();
  if (!PrepareWrite(length + count)) return -1;
  std::memmove(m_chars + index + count, m_chars + index, (static_cast<size_t>(length - index) + 1) * sizeof(WCHAR));
  std::memcpy(m_chars + index, copy.data(), count * sizeof(WCHAR));
  Data()->length = length + count;
  return length + count;
}

int CWideString::Insert(int index, WCHAR ch) {
  const WCHAR text[2] = {ch, 0};
  return ch ? Insert(index, text) : GetLength();
}

int CWideString::Delete(int index, int count) {
  int length = GetLength();
  if (index < 0) index = 0;
  if (count <= 0 || index >= length) return length;
  if (count > length - index) count = length - index;
  DropAnsi();
  if (!PrepareWrite(length)) return length;
  std::memmove(m_chars + index, m_chars + index + count, (static_cast<size_t>(length - index - count) + 1) * sizeof(WCHAR));
  Data()->length = length - count;
  return length - count;
}

int CWideString::Replace(LPCWSTR oldText, LPCWSTR newText) {
  int oldLength = IsText(oldText) ? Length(oldText) : 0;
  if (oldLength == 0) return 0;
  int newLength = IsText(newText) ? Length(newText) : 0;
  int length = GetLength();
  // The buffer may hold several zero-terminated segments (a locked buffer
  // written with embedded zeros): search each of them.
  std::u16string result;
  int replaced = 0;
  for (int i = 0; i < length;) {
    if (m_chars[i] != 0 && i + oldLength <= length &&
        std::memcmp(m_chars + i, oldText, oldLength * sizeof(WCHAR)) == 0) {
      result.append(newText ? newText : u"", newLength);
      i += oldLength;
      ++replaced;
    } else {
      result.push_back(m_chars[i++]);
    }
  }
  if (replaced == 0) return 0;
  bool locked = IsLocked();
  if (!AssignCopy(result.data(), static_cast<int>(result.size()))) return -1;
  if (locked && m_chars != EmptyChars()) Data()->refs.store(-1);
  return replaced;
}

void CWideString::Empty() {
  DropAnsi();
  Release();
}

LPWSTR CWideString::GetBuffer(int minLength) {
  DropAnsi();
  int length = GetLength();
  if (minLength < length) minLength = length;
  if (m_chars == EmptyChars() || Data()->refs.load() != 1 || Data()->capacity < minLength) {
    if (minLength == 0) minLength = 1;  // the empty buffer is never written
    bool wasEmpty = m_chars == EmptyChars();
    if (wasEmpty) {
      if (!AllocBuffer(minLength)) return nullptr;
      m_chars[0] = 0;
      Data()->length = 0;
    } else if (!PrepareWrite(minLength)) {
      return nullptr;
    }
    if (Data()->refs.load() > 1) return nullptr;
  }
  Data()->refs.store(-1);
  return m_chars;
}

void CWideString::ReleaseBuffer(int newLength) {
  if (m_chars == EmptyChars()) return;
  Header* h = Data();
  if (newLength < 0 || newLength > h->capacity) {
    newLength = 0;
    while (newLength < h->capacity && m_chars[newLength]) ++newLength;
  }
  m_chars[newLength] = 0;
  h->length = newLength;
  h->refs.store(1);
  DropAnsi();
}

LPCSTR CWideString::GetAnsi() const {
  if (!m_ansi) {
    std::string narrow = core::ToNarrow(view(), CP_ACP);
    m_ansi = static_cast<char*>(std::malloc(narrow.size() + 1));
    if (!m_ansi) return "";
    std::memcpy(m_ansi, narrow.c_str(), narrow.size() + 1);
  }
  return m_ansi;
}

}  // namespace folio::common
