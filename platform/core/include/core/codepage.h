// Code pages: the narrow encodings pages and servers use (949 Korean,
// 932 Japanese, 1252 Western, 65001 UTF-8), and those older files state
// (936 and 950 Chinese; the Windows code pages 874 and 1250 to 1258; the
// DOS code pages 437, 850, 852 and 866; the Macintosh's 10000, 10007,
// 10029 and 10079), converted as Windows does.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/types.h"

inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_OEMCP = 1;
inline constexpr UINT CP_MACCP = 2;
inline constexpr UINT CP_THREAD_ACP = 3;
inline constexpr UINT CP_UTF8 = 65001;

inline constexpr DWORD MB_PRECOMPOSED = 0x00000001;
inline constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;
inline constexpr DWORD WC_COMPOSITECHECK = 0x00000200;
inline constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x00000400;
inline constexpr DWORD WC_ERR_INVALID_CHARS = 0x00000080;

// Windows semantics: a source length of -1 means zero-terminated (the
// terminator is converted and counted); a destination size of 0 asks for the
// size needed. Returns the count written (or needed), or 0 with the thread's
// last error set (ERROR_INVALID_PARAMETER for an unknown code page,
// ERROR_INSUFFICIENT_BUFFER, ERROR_NO_UNICODE_TRANSLATION).
// Bytes that do not form a character of the code page become "?" (U+FFFD for
// UTF-8) unless MB_ERR_INVALID_CHARS refuses them.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int cbSrc, LPWSTR dst, int cchDst);
// Characters the code page cannot write become the default character ("?"),
// and *usedDefaultChar tells whether that happened. For UTF-8 the default
// character arguments must be null.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int cchSrc, LPSTR dst, int cbDst,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar);

// What a code page is made of: the longest character in bytes, the default
// character, and the lead-byte ranges as pairs of first and last byte,
// ended by a zero pair.
inline constexpr UINT MAX_LEADBYTES = 12;
inline constexpr UINT MAX_DEFAULTCHAR = 2;
struct CPINFO {
  UINT MaxCharSize;
  BYTE DefaultChar[MAX_DEFAULTCHAR];
  BYTE LeadByte[MAX_LEADBYTES];
};
using LPCPINFO = CPINFO*;
// FALSE with ERROR_INVALID_PARAMETER for a code page the platform does not know.
BOOL GetCPInfo(UINT codePage, LPCPINFO info);

BOOL IsDBCSLeadByteEx(UINT codePage, BYTE testChar);
BOOL IsDBCSLeadByte(BYTE testChar);  // in the system ANSI code page
UINT GetACP();
UINT GetOEMCP();
// The system's language follows its ANSI code page: 949 Korean (1042), 932
// Japanese (1041), any other English (1033).
LANGID GetSystemDefaultLangID();
BOOL IsValidCodePage(UINT codePage);

namespace folio::core {

// The system ANSI code page is a setting (FOLIO_ACP in the environment, or
// set here); without one it follows the locale (LocaleCodePage).
void SetSystemAnsiCodePage(UINT codePage);
// The code page of a locale, from LC_ALL, LC_CTYPE and LANG (the first that
// is set counts): Korean ("ko...") 949, Japanese ("ja...") 932, any other
// language, and no locale at all, 1252.
UINT LocaleCodePage(const char* lcAll, const char* lcCtype, const char* lang);
// CP_THREAD_ACP follows the calling thread's code page; 0 resets it to the
// system ANSI code page.
void SetThreadAnsiCodePage(UINT codePage);
// CP_ACP, CP_OEMCP and CP_THREAD_ACP resolved to a real code page.
UINT ResolveCodePage(UINT codePage);

// Whether the code page reads bytes 1 to 0x7F as the same code units and
// writes those units as the same bytes (UTF-8 and the narrow code pages
// here all do): plain ASCII then converts by widening or narrowing alone.
bool ReadsAsciiAsItself(UINT codePage);

// Convenience forms over the calls above.
std::u16string ToWide(std::string_view text, UINT codePage);
// The text when every byte of it belongs to a character of the code page;
// nothing when some do not (no character is ever turned into "?").
std::optional<std::u16string> ToWideExact(std::string_view text, UINT codePage);
std::string ToNarrow(std::u16string_view text, UINT codePage);
// Whether the code page writes the text without a default character (UTF-8
// writes any text made of whole characters; an unknown code page none): a
// writer that may not put question marks in its place asks first.
bool CodePageWrites(std::u16string_view text, UINT codePage);

// The longest prefix of text, at most maxBytes long, that does not end inside
// a character of the code page (never a lone lead byte, never half a UTF-8
// sequence). Returns its length in bytes.
size_t CutToBytes(std::string_view text, size_t maxBytes, UINT codePage);

// Whether `b` can follow a lead byte of the double-byte code page as the
// second byte of one character (949: 0x41-0x5A, 0x61-0x7A, 0x81-0xFE; 932:
// 0x40-0x7E, 0x80-0xFC). A lead byte before any other byte stands alone,
// and that byte is read as itself: a quote, an LF or a separator is never
// swallowed by the byte in front of it. False for other code pages.
bool IsTrailByte(UINT codePage, BYTE b);

}  // namespace folio::core
