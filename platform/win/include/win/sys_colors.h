// Changing the system colours (GetSysColor is win/metrics.h's): a test or
// the host sets the colours a desktop theme would give.
#pragma once

#include "core/types.h"
#include "core/windef.h"

// Gives the listed colours new values (the top byte is dropped) and tells
// the top-level windows (WM_SYSCOLORCHANGE); GetSysColor answers them at
// once and the system colour brushes (GetSysColorBrush) take them too.
// FALSE, with nothing changed, for an index outside the table.
BOOL SetSysColors(int cElements, const INT* lpaElements, const COLORREF* lpaRgbValues);
