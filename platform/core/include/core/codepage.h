// Code pages: the narrow encodings pages and servers use (949 Korean,
// 932 Japanese, 1252 Western, 65001 UTF-8), converted as Windows does.
#pragma once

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

BOOL IsDBCSLeadByteEx(UINT codePage, BYTE testChar);
BOOL IsDBCSLeadByte(BYTE testChar);  // in the system ANSI code page
UINT GetACP();
UINT GetOEMCP();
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

// Convenience forms over the calls above.
std::u16string ToWide(std::string_view text, UINT codePage);
std::string ToNarrow(std::u16string_view text, UINT codePage);

// The longest prefix of text, at most maxBytes long, that does not end inside
// a character of the code page (never a lone lead byte, never half a UTF-8
// sequence). Returns its length in bytes.
size_t CutToBytes(std::string_view text, size_t maxBytes, UINT codePage);

}  // namespace folio::core
