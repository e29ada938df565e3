// The property frame: a modal dialog with a tab for each property page,
// over the objects it edits, with OK, Cancel and Apply.
//
// The frame creates each page by CLSID (pages that cannot be made are left
// out; none at all fails the call), gives it a page site and the objects,
// and activates a page the first time its tab is chosen (the first page, or
// the first one whose EditProperty accepts dispidInitialProperty). Apply is
// enabled while a page is dirty; Apply applies every dirty page, OK does the
// same and closes the frame, Cancel closes it and applies nothing. A page
// whose Apply fails keeps the frame open on that page (the page tells the
// person why). When the frame closes, every page is deactivated and lets go
// of its site and objects.
//
// Headless, the frame waits like any modal dialog: the responder is asked
// (win/responder.h), and may act on the pages as a person would before it
// answers. The functions below tell it what a person sees of the frame.
#pragma once

#include "com/property_pages.h"
#include "win/messages.h"

HRESULT OleCreatePropertyFrame(HWND hwndOwner, UINT x, UINT y, LPCOLESTR lpszCaption, ULONG cObjects,
                               IUnknown** ppUnk, ULONG cPages, CLSID* pPageClsID, LCID lcid, DWORD dwReserved,
                               LPVOID pvReserved);
HRESULT OleCreatePropertyFrameIndirect(LPOCPFIPARAMS lpParams);

namespace folio::win {

// The frame's own controls.
inline constexpr int kPropertyFrameTabs = 0x3020;
inline constexpr int kPropertyFrameApply = 0x3021;

// Whether the window is an open property frame.
bool IsPropertyFrame(HWND hwnd);
int PropertyFramePageCount(HWND frame);
// The chosen tab (-1 when the window is no frame).
int PropertyFrameCurrentPage(HWND frame);
// The dialog of the chosen page (null when it could not be activated).
HWND PropertyFramePageWindow(HWND frame);

}  // namespace folio::win
