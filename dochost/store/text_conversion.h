// XConvString: the document host's one converter between its UTF-16 texts
// and the bytes of files, sockets and mapping tables, over the platform's
// code-page functions. A converter is usually a local object: made, used for
// a few conversions, destroyed. Its results come from the COM task allocator:
// the plain forms are the caller's to free, the "Kept" forms are freed by the
// converter when it goes (they must not outlive it).
//
// Counts: a count of -1 measures a zero-terminated input; every result is
// zero-terminated. A null input gives a null result.
#pragma once

#include <vector>

#include "core/types.h"

namespace folio::dochost {

class XConvString {
 public:
  XConvString() = default;
  XConvString(const XConvString&) = delete;
  XConvString& operator=(const XConvString&) = delete;
  virtual ~XConvString();

  // The code page of the conversions (0, the default, is the system's ANSI
  // code page) and the flags handed to the code-page functions.
  void SetCodePage(UINT codePage, DWORD flags);
  UINT CodePage() const { return m_codePage; }

  LPSTR ToMultiByte(LPCWSTR wide, int count = -1);
  LPSTR ToMultiByteKept(LPCWSTR wide, int count = -1);
  LPWSTR ToWide(LPCSTR bytes, int count = -1);
  LPWSTR ToWideKept(LPCSTR bytes, int count = -1);
  LPWSTR Utf8ToWide(LPCSTR bytes, int count = -1);
  // Into the caller's buffer of capacity characters (or bytes), terminator
  // included; answers the characters (bytes) written without the terminator,
  // 0 when the result does not fit (the buffer then holds an empty text).
  int ToWideInto(LPCSTR bytes, int count, LPWSTR destination, int capacity);
  int ToMultiByteInto(LPCWSTR wide, int count, LPSTR destination, int capacity);
  LPWSTR CopyWide(LPCWSTR wide, int count = -1);
  LPSTR CopyNarrow(LPCSTR bytes, int count = -1);

  // The recodings of the local broker. Each answers the length of its result
  // (bytes) and hands the result out in *out (the caller frees it); 0 and
  // null when there is nothing to convert or memory fails.
  int AnsiToUtf8(LPCSTR bytes, int count, LPSTR* out);
  int AnsiToUtf16BE(LPCSTR bytes, int count, LPWSTR* out);
  int AnsiToUtf16LE(LPCSTR bytes, int count, LPWSTR* out);
  int Utf8ToAnsi(LPCSTR bytes, int count, LPSTR* out);

 private:
  void* Keep(void* buffer);
  UINT Resolved() const;

  std::vector<void*> m_kept;
  UINT m_codePage = 0;
  DWORD m_flags = 0;
};

// True when the bytes hold at least one well-formed multi-byte UTF-8
// sequence and nothing that cannot be UTF-8; plain ASCII is not UTF-8 here.
// Never reads past length.
bool IsUtf8(const BYTE* bytes, size_t length);

// What a document's first bytes say of its encoding.
inline constexpr int ENCODING_UNDECIDED = 0;  // fewer than 3 bytes, or EF BB and another byte
inline constexpr int ENCODING_NO_MARK = 1;
inline constexpr int ENCODING_UTF8_MARK = 2;
inline constexpr int ENCODING_UTF16LE_MARK = 3;
inline constexpr int ENCODING_UTF16BE_MARK = 4;
int DetectByteOrderMark(const BYTE* bytes, size_t length);
// The length of the mark of an encoding kind.
int ByteOrderMarkLength(int kind);

// Removes the spaces (U+0020 only) at the end of the text, in place.
void TrimTrailingSpaces(LPWSTR text);

}  // namespace folio::dochost
