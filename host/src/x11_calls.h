// Routes desktop_window.cpp's Xlib calls to the table that loads Xlib on
// first use (x11_library.h). Included after every other header; the
// table is there once X11() has answered.
#pragma once

#include "x11_library.h"

#define XChangeProperty (::folio::host::X11()->XChangeProperty)
#define XCheckTypedWindowEvent (::folio::host::X11()->XCheckTypedWindowEvent)
#define XCloseDisplay (::folio::host::X11()->XCloseDisplay)
#define XConvertSelection (::folio::host::X11()->XConvertSelection)
#define XCreateFontCursor (::folio::host::X11()->XCreateFontCursor)
#define XCreateGC (::folio::host::X11()->XCreateGC)
#define XCreateImage (::folio::host::X11()->XCreateImage)
#define XCreateSimpleWindow (::folio::host::X11()->XCreateSimpleWindow)
#define XDefineCursor (::folio::host::X11()->XDefineCursor)
#define XDeleteProperty (::folio::host::X11()->XDeleteProperty)
#define XDestroyWindow (::folio::host::X11()->XDestroyWindow)
#define XFlush (::folio::host::X11()->XFlush)
#define XFree (::folio::host::X11()->XFree)
#define XFreeCursor (::folio::host::X11()->XFreeCursor)
#define XFreeGC (::folio::host::X11()->XFreeGC)
#define XGetSelectionOwner (::folio::host::X11()->XGetSelectionOwner)
#define XGetWindowProperty (::folio::host::X11()->XGetWindowProperty)
#define XInternAtom (::folio::host::X11()->XInternAtom)
#define XLookupString (::folio::host::X11()->XLookupString)
#define XMapWindow (::folio::host::X11()->XMapWindow)
#define XNextEvent (::folio::host::X11()->XNextEvent)
#define XOpenDisplay (::folio::host::X11()->XOpenDisplay)
#define XPeekEvent (::folio::host::X11()->XPeekEvent)
#define XPending (::folio::host::X11()->XPending)
#define XPutImage (::folio::host::X11()->XPutImage)
#define XSelectInput (::folio::host::X11()->XSelectInput)
#define XSendEvent (::folio::host::X11()->XSendEvent)
#define XSetSelectionOwner (::folio::host::X11()->XSetSelectionOwner)
#define XSetWMProtocols (::folio::host::X11()->XSetWMProtocols)
#define XStoreName (::folio::host::X11()->XStoreName)
