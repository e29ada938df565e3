// VarCmp: the one comparison of VARIANTs of any two kinds, as automation
// orders them.
#pragma once

#include "core/variant.h"

// Compares two values as automation compares VARIANTs: VARCMP_LT, _EQ or
// _GT, VARCMP_NULL when either is Null. References are read through.
//   - texts by VarBstrCmp (lcid and flags as it takes them); the empty value
//     beside a text counts as the empty text;
//   - a number (any numeric type, dates and booleans -1 and 0 among them) is
//     less than any text;
//   - numbers by their values, the empty value counting as 0; integers,
//     currency and decimals exactly; a single beside a double with the
//     double rounded to single precision; a real beside a currency rounded
//     to the currency's four places;
//   - objects, arrays and error values: DISP_E_TYPEMISMATCH; types no
//     VARIANT holds: DISP_E_BADVARTYPE.
HRESULT VarCmp(LPVARIANT pvarLeft, LPVARIANT pvarRight, LCID lcid, ULONG dwFlags);
