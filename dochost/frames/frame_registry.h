// The records by which every frame window of a process finds every other:
// the frame-window records in FFWH, the folders of host controls and frames
// with their data, the frame index, and the messages and event types that
// frame windows exchange.
#pragma once

#include <string>

#include "core/guid.h"
#include "core/types.h"
#include "core/unknown.h"
#include "core/windef.h"
#include "dochost/store/page_tree.h"

namespace folio::dochost {

// The frame provider's dispatch interface, and its member that releases
// everything a provider holds (the registry calls it when a frame goes).
inline constexpr IID IID_IFrameProvider = folio::core::MakeGuid("A6CA4B81-DAB4-4634-A78D-FED3B12A5F27");
inline constexpr DISPID DISPID_FRAME_RESOURCE_FREE = 50;

// Sent or posted to a frame window: wParam the event type, lParam its
// parameter (a frame name, a key message, or 0).
inline constexpr UINT WM_FRAME_EVENT = 1148;
// Posted to a host control's window: lParam the frame window to destroy.
inline constexpr UINT WM_FRAME_CLOSE = 1146;

// Frame event types.
inline constexpr int FRAME_EVENT_CLOSE = 1;
inline constexpr int FRAME_EVENT_CREATE = 2;
inline constexpr int FRAME_EVENT_ERROR = 3;
inline constexpr int FRAME_EVENT_MINIMIZE = 9;
inline constexpr int FRAME_EVENT_MAXIMIZE = 10;
inline constexpr int FRAME_EVENT_ACTIVATE = 11;
inline constexpr int FRAME_EVENT_DEACTIVATE = 12;
inline constexpr int FRAME_EVENT_RESTORE = 14;
inline constexpr int FRAME_EVENT_SIZE = 15;
inline constexpr int FRAME_EVENT_KEY = 16;
inline constexpr int FRAME_EVENT_NAVIGATE = 17;

// Kinds of the page-tree data of the frame registry.
inline constexpr DWORD KIND_CONTROL_FOLDER = 4;
inline constexpr DWORD KIND_FRAME_FOLDER = 5;
inline constexpr DWORD KIND_FRAME_WINDOW = 6;
inline constexpr DWORD KIND_CLIENT_AREA = 7;
inline constexpr DWORD KIND_PUBLIC_DATA = 8;
inline constexpr DWORD KIND_FRAME_INDEX = 11;
inline constexpr DWORD KIND_ROOT_RECORD = 13;

// What a registered window is.
inline constexpr int FRAME_ROLE_ANCESTOR = 0;  // the window above a host control's window
inline constexpr int FRAME_ROLE_HOST = 1;      // a host control's window
inline constexpr int FRAME_ROLE_FRAME = 2;     // a frame window

// The answers of the registry besides the page tree's codes.
inline constexpr int ENV_TOP_WINDOW = 8;      // register control: the host window has no parent
inline constexpr int ENV_NOT_IN_LIST = 13;    // activation list: the window is not in it

inline constexpr int kFrameIdLength = 80;  // with the terminator

// FFWH, named by the window in lower-case hexadecimal.
struct FrameWindowRecord {
  HWND window;
  PageFolder* folder;
  int role;
  WCHAR frameId[kFrameIdLength];
};

// The data of a host control's folder. The first three fields line up with
// FrameFolderData's: the third is the window of the active child frame.
struct ControlFolderData {
  HWND hostWindow;
  HWND ancestorWindow;
  HWND activeChild;
  IUnknown* provider;   // not held
  IUnknown* reference;  // held; released with the folder
};

// The data of a frame's folder (a child of its creator's folder, named by
// the frame id).
struct FrameFolderData {
  HWND frameWindow;
  HWND secondWindow;  // a second window of the frame with a record of its own, or null
  HWND activeChild;
  IUnknown* provider;     // held
  IDispatch* pageWindow;  // held; the frame page's window object
};

// ROOT's data while browsers run a thread per window: the window activated
// last, in the third field.
struct RootRecord {
  HWND reserved1;
  HWND reserved2;
  HWND lastActivated;
  HWND reserved4;
  HWND reserved5;
};

// The window's name in the registry's folders.
std::u16string WindowKey(HWND window);

// The process page tree's release callback: a control's folder data lets
// its reference go; a frame's leaves the frame index and FFWH, destroys the
// frame window and frees its provider; a frame-index list is freed.
int ReleaseRegistryData(LPCWSTR name, void** data, int size, DWORD kind);

}  // namespace folio::dochost
