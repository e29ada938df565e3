// Small text functions of the multi-row grid: conversions between the
// page's code page and UTF-16 into arrays of the exact size, a letters-only
// filter for the layout writer and single-character case folding. The
// grid's list of texts is common's CTextArray.
#pragma once

#include "core/types.h"

namespace folio::mgrid {

// A new array (free with TxtFreeNew) keeping only the ASCII letters of the
// text, in order, with its terminator.
char* TxtKeepLettersA(const char* text);
// A to Z mapped to a to z; every other code unchanged.
WCHAR TxtLowerCharW(WCHAR ch);
// The zero-terminated text converted with the code page into a new array of
// the exact size needed (terminator included); null when the conversion
// answers size 0.
char* TxtToAnsiNew(LPCWSTR text, UINT codePage);
WCHAR* TxtToWideNew(const char* text, UINT codePage);
void TxtFreeNew(char* text);
void TxtFreeNew(WCHAR* text);

}  // namespace folio::mgrid
