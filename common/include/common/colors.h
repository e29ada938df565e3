// Colour texts of the visual controls and the MIME names of code pages.
//
// Colours are COLORREF values (0x00BBGGRR). 0x1000000 (kNoColor) means "no
// colour"; readers asked for an error marker answer -1 instead.
#pragma once

#include <string>

#include "core/types.h"

namespace folio::common {

inline constexpr COLORREF kNoColor = 0x1000000;

// "#" with up to six hexadecimal digits read in pairs as red, green, blue
// (high nibble first; reading stops at the first other character, so "#FFF"
// fills only the leading nibbles: 0x00F0FF); a text beginning with a digit
// is its leading decimal number; otherwise one of the 142 names of the
// colour table, ASCII case ignored. A null text or an unknown name gives -1
// when wantError is non-zero, else kNoColor.
COLORREF ParseColor(LPCWSTR text, int wantError = 0);

// The stricter reader of format texts and property pages: "#" needs exactly
// six hexadecimal digits (seven characters), a number at most eight digits
// that make the whole text; names as ParseColor. No colour (or a value of
// kNoColor and above) gives kNoColor for mode 0, -1 for mode 1, and for any
// other mode the value read (kNoColor when nothing was read).
COLORREF ParseColorStrict(LPCWSTR text, int mode);

// "#rrggbb" in lower case; the caller frees the BSTR.
BSTR ColorToHexText(COLORREF color);

// "#RRGGBB" in upper case, as property pages write a chosen colour; empty
// for values above 0xFFFFFF.
std::u16string ColorToPageText(COLORREF color);

// The colour table: name and value at index 0..ColorNameCount()-1.
int ColorNameCount();
LPCSTR ColorNameAt(int index, COLORREF* color);

// The MIME charset name of a code page into buffer (at least 16 bytes):
// 932 "Shift-JIS", 949 "KS_C_5601-1987", 50220 and 50221 "ISO-2022-JP",
// 51932 "EUC-JP", 51949 "EUC-KR". Other code pages leave the buffer as it
// was (the caller's default stays). Answers whether it wrote.
bool GetCharsetName(UINT codePage, LPSTR buffer);

}  // namespace folio::common
