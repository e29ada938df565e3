// CWideString: the copy-on-write wide string of the visual controls' number
// and display formatting.
//
// The object holds a pointer to zero-terminated UTF-16 characters; a header
// stands in front of them (reference count, length and capacity in
// characters). Every empty string shares one static buffer that is never
// freed. Copies share a buffer (the count moves with interlocked operations)
// until one of them changes; a buffer handed out for writing with GetBuffer
// is locked (count below 0) and is never shared: a copy made meanwhile gets
// its own characters. An optional ANSI copy of the text (GetAnsi) is owned by
// the object and freed with it or when the text changes.
#pragma once

#include <string_view>

#include "core/types.h"

namespace folio::common {

class CWideString {
 public:
  CWideString();
  // A null pointer, or a value of 0xFFFF or below (a resource number, no
  // text), gives the empty string.
  CWideString(LPCWSTR text);  // NOLINT(google-explicit-constructor): a text is a string
  CWideString(std::u16string_view text);
  // An ANSI text, converted with the system ANSI code page.
  explicit CWideString(LPCSTR text);
  CWideString(const CWideString& other);
  CWideString(CWideString&& other) noexcept;
  ~CWideString();

  CWideString& operator=(const CWideString& other);
  CWideString& operator=(CWideString&& other) noexcept;
  CWideString& operator=(LPCWSTR text);
  CWideString& operator+=(const CWideString& other);
  CWideString& operator+=(LPCWSTR text);
  CWideString& operator+=(WCHAR ch);
  friend CWideString operator+(const CWideString& a, const CWideString& b);

  int GetLength() const;
  bool IsEmpty() const { return GetLength() == 0; }
  operator LPCWSTR() const { return m_chars; }  // NOLINT(google-explicit-constructor)
  LPCWSTR c_str() const { return m_chars; }
  std::u16string_view view() const { return {m_chars, static_cast<size_t>(GetLength())}; }
  WCHAR operator[](int index) const { return m_chars[index]; }

  CWideString Left(int count) const;
  CWideString Right(int count) const;
  CWideString Mid(int start, int count) const;
  // Index of ch from start, -1 when absent or when start is not below the length.
  int Find(WCHAR ch, int start = 0) const;
  // Inserts at index (clamped to 0..length); the new length, -1 when memory runs out.
  int Insert(int index, LPCWSTR text);
  int Insert(int index, WCHAR ch);
  // Removes up to count characters; an index below 0 counts as 0; nothing
  // when count is not above 0 or index is past the end. The new length.
  int Delete(int index, int count = 1);
  // Replaces every occurrence of oldText, in every zero-terminated segment of
  // the buffer; the number of replacements, 0 for an empty oldText, -1 when
  // memory runs out.
  int Replace(LPCWSTR oldText, LPCWSTR newText);
  void Empty();

  // A writable, locked buffer of at least minLength characters (and the
  // terminator) holding the current text. ReleaseBuffer ends the write,
  // taking the length from the terminator (newLength -1) or as given.
  LPWSTR GetBuffer(int minLength);
  void ReleaseBuffer(int newLength = -1);
  bool IsLocked() const;
  // Whether two strings share one buffer (copy-on-write not yet broken).
  bool SharesBufferWith(const CWideString& other) const { return m_chars == other.m_chars; }

  // The text in the system ANSI code page, owned by this object.
  LPCSTR GetAnsi() const;

 private:
  struct Header;
  Header* Data() const;
  // A fresh unshared buffer of n characters (count 1, length n, capacity n);
  // 0 gives the shared empty buffer. False when memory runs out.
  bool AllocBuffer(int n);
  bool AssignCopy(const WCHAR* text, int length);
  // A new buffer holding two runs.
  bool ConcatCopy(const WCHAR* a, int aLength, const WCHAR* b, int bLength);
  void ConcatInPlace(const WCHAR* text, int length);
  // Makes the buffer this object's own (count 1) with room for capacity characters.
  bool PrepareWrite(int capacity);
  void Release();
  void DropAnsi() const;

  WCHAR* m_chars;
  mutable char* m_ansi = nullptr;
};

}  // namespace folio::common
