// Case folding of ANSI texts, as the user interface's text functions do it.
#pragma once

#include "core/types.h"

// Folds the first cchLength bytes of a text in the system ANSI code page to
// lower case in place: capital letters of the Latin, Greek and Cyrillic
// alphabets and the full-width Latin capitals whose small letter is one
// character of the same length; double-byte characters stay together.
// Answers the number of bytes looked at.
DWORD CharLowerBuffA(LPSTR lpsz, DWORD cchLength);

// The same for UTF-16 texts: folds the first cch units of a text to lower
// (CharLowerBuffW) or upper case (CharUpperBuffW) in place, by the same
// letters. Answers the number of units looked at.
DWORD CharLowerBuffW(LPWSTR lpsz, DWORD cchLength);
DWORD CharUpperBuffW(LPWSTR lpsz, DWORD cchLength);
