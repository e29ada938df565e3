// Xlib, loaded when a window is first shown on the desktop (`folio open`,
// the installer started from it) rather than linked: linked, it and the
// libraries it brings were loaded and relocated by every run, the headless
// ones too.
//
// desktop_window.cpp calls it by the calls' own names through x11_calls.h.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "core/system_library.h"

#define FOLIO_X11_CALLS(X) \
  X(XChangeProperty) X(XCheckTypedWindowEvent) X(XCloseDisplay) X(XConvertSelection) X(XCreateFontCursor) \
  X(XCreateGC) X(XCreateImage) X(XCreateSimpleWindow) X(XDefineCursor) X(XDeleteProperty) X(XDestroyWindow) \
  X(XFlush) X(XFree) X(XFreeCursor) X(XFreeGC) X(XGetSelectionOwner) X(XGetWindowProperty) X(XInternAtom) \
  X(XLookupString) X(XMapWindow) X(XNextEvent) X(XOpenDisplay) X(XPeekEvent) X(XPending) X(XPutImage) \
  X(XResizeWindow) X(XSelectInput) X(XSendEvent) X(XSetErrorHandler) X(XSetSelectionOwner) X(XSetWMProtocols) \
  X(XStoreName) X(XSync) \
  X(XCheckIfEvent) X(XCloseIM) X(XCreateFontSet) X(XCreateIC) X(XDestroyIC) X(XFilterEvent) X(XFreeFontSet) X(XFreeStringList) \
  X(XGetICValues) X(XGetIMValues) X(XOpenIM) X(XRegisterIMInstantiateCallback) X(XSetICFocus) X(XSetICValues) \
  X(XSetIMValues) X(XSetLocaleModifiers) X(XSupportsLocale) X(XUnregisterIMInstantiateCallback) \
  X(XUnsetICFocus) X(XVaCreateNestedList) X(Xutf8LookupString) X(Xutf8ResetIC)

namespace folio::desktop {

struct X11Library {
  FOLIO_X11_CALLS(FOLIO_SYSTEM_LIBRARY_MEMBER)
};

// The table, Xlib loaded on the first call; null, the reason said on
// standard error, when it cannot be loaded.
const X11Library* X11();

}  // namespace folio::desktop
