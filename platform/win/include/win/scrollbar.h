// Scroll bars: the standard ones of a window (WS_HSCROLL / WS_VSCROLL), the
// scroll bar control (SB_CTL), and the flat scroll bars of the common
// controls, which keep the same state as the standard ones. Setting a range
// or page shows a standard bar when it can scroll and hides it (or, with
// SIF_DISABLENOSCROLL, disables it) when it cannot.
#pragma once

#include "core/hresult.h"
#include "win/messages.h"

using LPINT = int*;

inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;
inline constexpr int SB_CTL = 2;
inline constexpr int SB_BOTH = 3;

// WM_HSCROLL / WM_VSCROLL request codes
inline constexpr WORD SB_LINEUP = 0;
inline constexpr WORD SB_LINELEFT = 0;
inline constexpr WORD SB_LINEDOWN = 1;
inline constexpr WORD SB_LINERIGHT = 1;
inline constexpr WORD SB_PAGEUP = 2;
inline constexpr WORD SB_PAGELEFT = 2;
inline constexpr WORD SB_PAGEDOWN = 3;
inline constexpr WORD SB_PAGERIGHT = 3;
inline constexpr WORD SB_THUMBPOSITION = 4;
inline constexpr WORD SB_THUMBTRACK = 5;
inline constexpr WORD SB_TOP = 6;
inline constexpr WORD SB_LEFT = 6;
inline constexpr WORD SB_BOTTOM = 7;
inline constexpr WORD SB_RIGHT = 7;
inline constexpr WORD SB_ENDSCROLL = 8;

inline constexpr UINT SIF_RANGE = 0x0001;
inline constexpr UINT SIF_PAGE = 0x0002;
inline constexpr UINT SIF_POS = 0x0004;
inline constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
inline constexpr UINT SIF_TRACKPOS = 0x0010;
inline constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

inline constexpr UINT ESB_ENABLE_BOTH = 0x0000;
inline constexpr UINT ESB_DISABLE_BOTH = 0x0003;
inline constexpr UINT ESB_DISABLE_LEFT = 0x0001;
inline constexpr UINT ESB_DISABLE_RIGHT = 0x0002;
inline constexpr UINT ESB_DISABLE_UP = 0x0001;
inline constexpr UINT ESB_DISABLE_DOWN = 0x0002;
inline constexpr UINT ESB_DISABLE_LTUP = ESB_DISABLE_LEFT;
inline constexpr UINT ESB_DISABLE_RTDN = ESB_DISABLE_RIGHT;

// The scroll bar control
inline constexpr DWORD SBS_HORZ = 0x0000;
inline constexpr DWORD SBS_VERT = 0x0001;
inline constexpr UINT SBM_SETPOS = 0x00E0;
inline constexpr UINT SBM_GETPOS = 0x00E1;
inline constexpr UINT SBM_SETRANGE = 0x00E2;
inline constexpr UINT SBM_GETRANGE = 0x00E3;
inline constexpr UINT SBM_ENABLE_ARROWS = 0x00E4;
inline constexpr UINT SBM_SETRANGEREDRAW = 0x00E6;
inline constexpr UINT SBM_SETSCROLLINFO = 0x00E9;
inline constexpr UINT SBM_GETSCROLLINFO = 0x00EA;

struct SCROLLINFO {
  UINT cbSize;
  UINT fMask;
  int nMin;
  int nMax;
  UINT nPage;
  int nPos;
  int nTrackPos;
};
using LPSCROLLINFO = SCROLLINFO*;
using LPCSCROLLINFO = const SCROLLINFO*;

namespace folio::win {

// A held arrow or track part repeats its request: first after
// kScrollFirstDelay milliseconds, then every kScrollRepeatDelay while it
// stays held. A selection dragged past an edit's edge, or a choice past a
// dropped list's, scrolls on the second rhythm.
inline constexpr UINT kScrollFirstDelay = 400;
inline constexpr UINT kScrollRepeatDelay = 50;

}  // namespace folio::win

// Answers the new position.
int SetScrollInfo(HWND hwnd, int nBar, LPCSCROLLINFO lpsi, BOOL redraw);
BOOL GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO lpsi);
// Answers the previous position.
int SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw);
int GetScrollPos(HWND hWnd, int nBar);
BOOL SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw);
BOOL GetScrollRange(HWND hWnd, int nBar, LPINT lpMinPos, LPINT lpMaxPos);
BOOL ShowScrollBar(HWND hWnd, int wBar, BOOL bShow);
BOOL EnableScrollBar(HWND hWnd, UINT wSBflags, UINT wArrows);

// Flat scroll bars
inline constexpr int WSB_PROP_CYVSCROLL = 0x00000001;
inline constexpr int WSB_PROP_CXHSCROLL = 0x00000002;
inline constexpr int WSB_PROP_CYHSCROLL = 0x00000004;
inline constexpr int WSB_PROP_CXVSCROLL = 0x00000008;
inline constexpr int WSB_PROP_CXHTHUMB = 0x00000010;
inline constexpr int WSB_PROP_CYVTHUMB = 0x00000020;
inline constexpr int WSB_PROP_VBKGCOLOR = 0x00000040;
inline constexpr int WSB_PROP_HBKGCOLOR = 0x00000080;
inline constexpr int WSB_PROP_VSTYLE = 0x00000100;
inline constexpr int WSB_PROP_HSTYLE = 0x00000200;
inline constexpr int WSB_PROP_WINSTYLE = 0x00000400;
inline constexpr int WSB_PROP_PALETTE = 0x00000800;
inline constexpr int FSB_FLAT_MODE = 2;
inline constexpr int FSB_ENCARTA_MODE = 1;
inline constexpr int FSB_REGULAR_MODE = 0;

BOOL InitializeFlatSB(HWND hWnd);
HRESULT UninitializeFlatSB(HWND hWnd);
BOOL FlatSB_EnableScrollBar(HWND hWnd, int wSBflags, UINT wArrows);
BOOL FlatSB_ShowScrollBar(HWND hWnd, int code, BOOL fShow);
BOOL FlatSB_GetScrollRange(HWND hWnd, int code, LPINT lpMinPos, LPINT lpMaxPos);
BOOL FlatSB_GetScrollInfo(HWND hWnd, int code, LPSCROLLINFO lpsi);
int FlatSB_GetScrollPos(HWND hWnd, int code);
BOOL FlatSB_GetScrollProp(HWND hWnd, int propIndex, LPINT pValue);
int FlatSB_SetScrollPos(HWND hWnd, int code, int pos, BOOL fRedraw);
int FlatSB_SetScrollInfo(HWND hWnd, int code, LPSCROLLINFO psi, BOOL fRedraw);
int FlatSB_SetScrollRange(HWND hWnd, int code, int min, int max, BOOL fRedraw);
BOOL FlatSB_SetScrollProp(HWND hWnd, UINT index, INT_PTR newValue, BOOL fRedraw);
