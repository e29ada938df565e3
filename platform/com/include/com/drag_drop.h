// The two sides of OLE drag and drop: the drop source the dragging window
// gives the drag loop (it decides when the drag ends and shows feedback),
// and the drop target a window registers to be told of drags over it. The
// loop and the window registrations are win/drag_drop.h.
#pragma once

#include "com/data_object.h"
#include "core/hresult.h"
#include "core/windef.h"

inline constexpr DWORD DROPEFFECT_NONE = 0;
inline constexpr DWORD DROPEFFECT_COPY = 1;
inline constexpr DWORD DROPEFFECT_MOVE = 2;
inline constexpr DWORD DROPEFFECT_LINK = 4;
inline constexpr DWORD DROPEFFECT_SCROLL = 0x80000000;

// The Alt key in a drag's key state (the mouse messages' MK_ flags do not
// have it).
inline constexpr DWORD MK_ALT = 0x0020;

inline constexpr HRESULT DRAGDROP_S_DROP = FOLIO_HR(0x00040100);
inline constexpr HRESULT DRAGDROP_S_CANCEL = FOLIO_HR(0x00040101);
inline constexpr HRESULT DRAGDROP_S_USEDEFAULTCURSORS = FOLIO_HR(0x00040102);
inline constexpr HRESULT DRAGDROP_E_NOTREGISTERED = FOLIO_HR(0x80040100);
inline constexpr HRESULT DRAGDROP_E_ALREADYREGISTERED = FOLIO_HR(0x80040101);
inline constexpr HRESULT DRAGDROP_E_INVALIDHWND = FOLIO_HR(0x80040102);

struct IDropSource : IUnknown {
  FOLIO_IID("00000121-0000-0000-C000-000000000046");
  // S_OK goes on, DRAGDROP_S_DROP drops, DRAGDROP_S_CANCEL gives up.
  virtual HRESULT QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState) = 0;
  virtual HRESULT GiveFeedback(DWORD dwEffect) = 0;

 protected:
  ~IDropSource() = default;
};

struct IDropTarget : IUnknown {
  FOLIO_IID("00000122-0000-0000-C000-000000000046");
  // The point is on the screen; the effect comes in as what the source
  // allows and goes back as what the target would do.
  virtual HRESULT DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) = 0;
  virtual HRESULT DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) = 0;
  virtual HRESULT DragLeave() = 0;
  virtual HRESULT Drop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) = 0;

 protected:
  ~IDropTarget() = default;
};

inline constexpr IID IID_IDropSource = IDropSource::iid;
inline constexpr IID IID_IDropTarget = IDropTarget::iid;

// An external strong reference to the object, taken (fLock TRUE) or given
// back (FALSE): each lock holds one reference until its unlock. An unlock
// without a lock does nothing. fLastUnlockReleases is accepted; the
// reference the lock held is always released.
HRESULT CoLockObjectExternal(IUnknown* pUnk, BOOL fLock, BOOL fLastUnlockReleases);
