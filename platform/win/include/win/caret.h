// The caret: one per thread, owned by a window, hidden until shown (hide
// calls count). Drawing it is the drawing layer's; GetGUIThreadInfo tells
// where it is.
#pragma once

#include "win/messages.h"

// A null or (HBITMAP)1 bitmap makes a solid or grey caret of the given size
// (width 0: the border width).
BOOL CreateCaret(HWND hWnd, HBITMAP hBitmap, int nWidth, int nHeight);
BOOL DestroyCaret();
BOOL ShowCaret(HWND hWnd);
BOOL HideCaret(HWND hWnd);
BOOL SetCaretPos(int X, int Y);
BOOL GetCaretPos(LPPOINT lpPoint);
UINT GetCaretBlinkTime();
BOOL SetCaretBlinkTime(UINT uMSeconds);
