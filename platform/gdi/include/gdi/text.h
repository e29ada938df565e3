// Text output and measurement. Wide texts are UTF-16; narrow (A) texts are
// in the code page of the selected font's character set (949 for HANGUL,
// 932 for SHIFTJIS, 1252 for ANSI, the system ANSI code page for DEFAULT).
#pragma once

#include "gdi/gdi_types.h"

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count);
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count);
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx);
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* dx);
// Lays out and draws (or, with DT_CALCRECT, measures) text in a rectangle.
// Answers the height of the text, or with DT_VCENTER / DT_BOTTOM the
// offset from the rectangle's top to the bottom of the text; 0 on failure.
int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format);
int DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format);
int DrawTextExW(HDC dc, LPWSTR text, int count, LPRECT rect, UINT format, DRAWTEXTPARAMS* params);
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size);
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size);
BOOL GetTextExtentPointW(HDC dc, LPCWSTR text, int count, LPSIZE size);
BOOL GetTextExtentPointA(HDC dc, LPCSTR text, int count, LPSIZE size);
// How many characters fit in `maxExtent` (when `fit` is given) and the
// extent up to each character (when `dx` is given).
BOOL GetTextExtentExPointW(HDC dc, LPCWSTR text, int count, int maxExtent, LPINT fit, LPINT dx, LPSIZE size);
BOOL GetTextExtentExPointA(HDC dc, LPCSTR text, int count, int maxExtent, LPINT fit, LPINT dx, LPSIZE size);
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
int GetTextFaceW(HDC dc, int count, LPWSTR face);
int GetTextFaceA(HDC dc, int count, LPSTR face);
int GetTextCharset(HDC dc);
BOOL GetCharWidth32W(HDC dc, UINT first, UINT last, LPINT widths);
// Enumerates the installed fonts matching the face name and character set
// of `font` (an empty face: one entry per family; DEFAULT_CHARSET: every set
// a face covers). Answers the last value the callback returned, or 1 when
// nothing was enumerated.
int EnumFontFamiliesExW(HDC dc, LPLOGFONTW font, FONTENUMPROCW proc, LPARAM param, DWORD flags);
int EnumFontFamiliesExA(HDC dc, LPLOGFONTA font, FONTENUMPROCA proc, LPARAM param, DWORD flags);

inline BOOL TextOut(HDC dc, int x, int y, LPCWSTR text, int count) { return TextOutW(dc, x, y, text, count); }
inline BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx) {
  return ExtTextOutW(dc, x, y, options, rect, text, count, dx);
}
inline int DrawText(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format) {
  return DrawTextW(dc, text, count, rect, format);
}
inline BOOL GetTextExtentPoint32(HDC dc, LPCWSTR text, int count, LPSIZE size) {
  return GetTextExtentPoint32W(dc, text, count, size);
}
inline BOOL GetTextMetrics(HDC dc, TEXTMETRICW* metrics) { return GetTextMetricsW(dc, metrics); }
inline int EnumFontFamiliesEx(HDC dc, LPLOGFONTW font, FONTENUMPROCW proc, LPARAM param, DWORD flags) {
  return EnumFontFamiliesExW(dc, font, proc, param, flags);
}
