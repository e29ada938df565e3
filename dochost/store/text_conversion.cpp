#include "dochost/store/text_conversion.h"

#include <cstring>

#include "core/codepage.h"
#include "core/taskmem.h"
#include "core/wtext.h"

namespace folio::dochost {

namespace {

int Measure(LPCWSTR wide, int count) { return count < 0 ? static_cast<int>(core::WcsLen(wide)) : count; }
int Measure(LPCSTR bytes, int count) { return count < 0 ? static_cast<int>(std::strlen(bytes)) : count; }

// Room for the bytes of count UTF-16 units: a unit needs at most 3 bytes of
// UTF-8 (a surrogate pair, 2 units, needs 4) and at most 2 of any other code
// page the system has.
size_t NarrowRoom(UINT codePage, int count) { return (static_cast<size_t>(count) + 1) * (codePage == CP_UTF8 ? 3 : 2); }

LPSTR Narrow(UINT codePage, DWORD flags, LPCWSTR wide, int count, int* length) {
  const size_t room = NarrowRoom(codePage, count);
  auto* out = static_cast<LPSTR>(CoTaskMemAlloc(room));
  if (!out) return nullptr;
  int n = count ? WideCharToMultiByte(codePage, flags, wide, count, out, static_cast<int>(room - 1), nullptr, nullptr)
                : 0;
  out[n] = 0;
  if (length) *length = n;
  return out;
}

LPWSTR Widen(UINT codePage, DWORD flags, LPCSTR bytes, int count, int* length) {
  auto* out = static_cast<LPWSTR>(CoTaskMemAlloc((static_cast<size_t>(count) + 1) * sizeof(WCHAR)));
  if (!out) return nullptr;
  int n = count ? MultiByteToWideChar(codePage, flags, bytes, count, out, count) : 0;
  out[n] = 0;
  if (length) *length = n;
  return out;
}

}  // namespace

XConvString::~XConvString() {
  for (void* p : m_kept) CoTaskMemFree(p);
}

void XConvString::SetCodePage(UINT codePage, DWORD flags) {
  m_codePage = codePage;
  m_flags = flags;
}

UINT XConvString::Resolved() const { return core::ResolveCodePage(m_codePage); }

void* XConvString::Keep(void* buffer) {
  if (buffer) m_kept.push_back(buffer);
  return buffer;
}

LPSTR XConvString::ToMultiByte(LPCWSTR wide, int count) {
  if (!wide) return nullptr;
  return Narrow(Resolved(), m_flags, wide, Measure(wide, count), nullptr);
}

LPSTR XConvString::ToMultiByteKept(LPCWSTR wide, int count) { return static_cast<LPSTR>(Keep(ToMultiByte(wide, count))); }

LPWSTR XConvString::ToWide(LPCSTR bytes, int count) {
  if (!bytes) return nullptr;
  return Widen(Resolved(), m_flags, bytes, Measure(bytes, count), nullptr);
}

LPWSTR XConvString::ToWideKept(LPCSTR bytes, int count) { return static_cast<LPWSTR>(Keep(ToWide(bytes, count))); }

LPWSTR XConvString::Utf8ToWide(LPCSTR bytes, int count) {
  if (!bytes) return nullptr;
  return Widen(CP_UTF8, m_flags, bytes, Measure(bytes, count), nullptr);
}

int XConvString::ToWideInto(LPCSTR bytes, int count, LPWSTR destination, int capacity) {
  if (!destination || capacity <= 0) return 0;
  destination[0] = 0;
  if (!bytes) return 0;
  count = Measure(bytes, count);
  int n = count ? MultiByteToWideChar(Resolved(), m_flags, bytes, count, destination, capacity - 1) : 0;
  destination[n] = 0;
  return n;
}

int XConvString::ToMultiByteInto(LPCWSTR wide, int count, LPSTR destination, int capacity) {
  if (!destination || capacity <= 0) return 0;
  destination[0] = 0;
  if (!wide) return 0;
  count = Measure(wide, count);
  int n = count ? WideCharToMultiByte(Resolved(), m_flags, wide, count, destination, capacity - 1, nullptr, nullptr)
                : 0;
  destination[n] = 0;
  return n;
}

LPWSTR XConvString::CopyWide(LPCWSTR wide, int count) {
  if (!wide) return nullptr;
  return core::TaskMemString(std::u16string_view(wide, static_cast<size_t>(Measure(wide, count))));
}

LPSTR XConvString::CopyNarrow(LPCSTR bytes, int count) {
  if (!bytes) return nullptr;
  const int n = Measure(bytes, count);
  auto* out = static_cast<LPSTR>(CoTaskMemAlloc(static_cast<size_t>(n) + 1));
  if (!out) return nullptr;
  std::memcpy(out, bytes, static_cast<size_t>(n));
  out[n] = 0;
  return out;
}

int XConvString::AnsiToUtf8(LPCSTR bytes, int count, LPSTR* out) {
  *out = nullptr;
  if (!bytes) return 0;
  int units = 0;
  LPWSTR wide = Widen(CP_ACP, 0, bytes, Measure(bytes, count), &units);
  if (!wide) return 0;
  // Unit by unit: the ANSI code pages have no characters beyond the basic
  // plane, so no surrogate pair ever needs joining.
  auto* utf8 = static_cast<BYTE*>(CoTaskMemAlloc(static_cast<size_t>(units) * 3 + 1));
  int n = 0;
  if (utf8) {
    for (int i = 0; i < units; ++i) {
      const unsigned c = wide[i];
      if (c < 0x80) {
        utf8[n++] = static_cast<BYTE>(c);
      } else if (c < 0x800) {
        utf8[n++] = static_cast<BYTE>(0xC0 | c >> 6);
        utf8[n++] = static_cast<BYTE>(0x80 | (c & 0x3F));
      } else {
        utf8[n++] = static_cast<BYTE>(0xE0 | c >> 12);
        utf8[n++] = static_cast<BYTE>(0x80 | ((c >> 6) & 0x3F));
        utf8[n++] = static_cast<BYTE>(0x80 | (c & 0x3F));
      }
    }
    utf8[n] = 0;
  }
  CoTaskMemFree(wide);
  *out = reinterpret_cast<LPSTR>(utf8);
  return utf8 ? n : 0;
}

int XConvString::AnsiToUtf16LE(LPCSTR bytes, int count, LPWSTR* out) {
  *out = nullptr;
  if (!bytes) return 0;
  int units = 0;
  *out = Widen(CP_ACP, 0, bytes, Measure(bytes, count), &units);
  return *out ? units * 2 : 0;
}

int XConvString::AnsiToUtf16BE(LPCSTR bytes, int count, LPWSTR* out) {
  int length = AnsiToUtf16LE(bytes, count, out);
  for (int i = 0; i < length / 2; ++i) {
    auto* unit = reinterpret_cast<BYTE*>(*out + i);
    std::swap(unit[0], unit[1]);
  }
  return length;
}

int XConvString::Utf8ToAnsi(LPCSTR bytes, int count, LPSTR* out) {
  *out = nullptr;
  if (!bytes) return 0;
  int units = 0;
  LPWSTR wide = Widen(CP_UTF8, 0, bytes, Measure(bytes, count), &units);
  if (!wide) return 0;
  int n = 0;
  *out = Narrow(core::ResolveCodePage(CP_ACP), 0, wide, units, &n);
  CoTaskMemFree(wide);
  return *out ? n : 0;
}

bool IsUtf8(const BYTE* bytes, size_t length) {
  if (!bytes) return false;
  bool multiByte = false;
  for (size_t i = 0; i < length;) {
    const BYTE b = bytes[i];
    if (b < 0x80) {
      ++i;
      continue;
    }
    size_t follow;
    if (b >= 0xC0 && b <= 0xDF)
      follow = 1;
    else if (b >= 0xE0 && b <= 0xEF)
      follow = 2;
    else if (b >= 0xF0 && b <= 0xF7)
      follow = 3;
    else
      return false;
    if (length - i - 1 < follow) return false;
    for (size_t k = 1; k <= follow; ++k)
      if ((bytes[i + k] & 0xC0) != 0x80) return false;
    multiByte = true;
    i += follow + 1;
  }
  return multiByte;
}

int DetectByteOrderMark(const BYTE* bytes, size_t length) {
  if (!bytes || length < 3) return ENCODING_UNDECIDED;
  if (bytes[0] == 0xEF && bytes[1] == 0xBB) return bytes[2] == 0xBF ? ENCODING_UTF8_MARK : ENCODING_UNDECIDED;
  if (bytes[0] == 0xFE && bytes[1] == 0xFF) return ENCODING_UTF16BE_MARK;
  if (bytes[0] == 0xFF && bytes[1] == 0xFE) return ENCODING_UTF16LE_MARK;
  return ENCODING_NO_MARK;
}

int ByteOrderMarkLength(int kind) {
  switch (kind) {
    case ENCODING_UTF8_MARK: return 3;
    case ENCODING_UTF16LE_MARK:
    case ENCODING_UTF16BE_MARK: return 2;
    default: return 0;
  }
}

void TrimTrailingSpaces(LPWSTR text) {
  if (!text) return;
  size_t n = core::WcsLen(text);
  while (n && text[n - 1] == u' ') text[--n] = 0;
}

}  // namespace folio::dochost
