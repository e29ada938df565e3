// Accelerator tables: keys that become commands (WM_COMMAND with 1 in the
// high word of wParam) before the focus window sees them.
#pragma once

#include "win/messages.h"

inline constexpr BYTE FVIRTKEY = 0x01;
inline constexpr BYTE FNOINVERT = 0x02;
inline constexpr BYTE FSHIFT = 0x04;
inline constexpr BYTE FCONTROL = 0x08;
inline constexpr BYTE FALT = 0x10;

struct ACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};
using LPACCEL = ACCEL*;

// A module's RT_ACCELERATOR resource.
HACCEL LoadAcceleratorsW(HINSTANCE hInstance, LPCWSTR lpTableName);
inline HACCEL LoadAccelerators(HINSTANCE h, LPCWSTR n) { return LoadAcceleratorsW(h, n); }
HACCEL CreateAcceleratorTableW(LPACCEL paccel, int cAccel);
inline HACCEL CreateAcceleratorTable(LPACCEL a, int n) { return CreateAcceleratorTableW(a, n); }
BOOL DestroyAcceleratorTable(HACCEL hAccel);
int CopyAcceleratorTableW(HACCEL hAccelSrc, LPACCEL lpAccelDst, int cAccelEntries);
// A key message matching an entry is sent to hWnd as WM_COMMAND (or
// WM_SYSCOMMAND for system keys); TRUE when it was.
int TranslateAcceleratorW(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg);
inline int TranslateAccelerator(HWND h, HACCEL a, LPMSG m) { return TranslateAcceleratorW(h, a, m); }
