// Routes desktop_window.cpp's Xlib calls to the table that loads Xlib on
// first use (x11_library.h). Included after every other header; the
// table is there once X11() has answered.
#pragma once

#include "x11_library.h"

#define XChangeProperty (::folio::desktop::X11()->XChangeProperty)
#define XCheckTypedWindowEvent (::folio::desktop::X11()->XCheckTypedWindowEvent)
#define XCloseDisplay (::folio::desktop::X11()->XCloseDisplay)
#define XConvertSelection (::folio::desktop::X11()->XConvertSelection)
#define XCreateFontCursor (::folio::desktop::X11()->XCreateFontCursor)
#define XCreateGC (::folio::desktop::X11()->XCreateGC)
#define XCreateImage (::folio::desktop::X11()->XCreateImage)
#define XCreateSimpleWindow (::folio::desktop::X11()->XCreateSimpleWindow)
#define XDefineCursor (::folio::desktop::X11()->XDefineCursor)
#define XDeleteProperty (::folio::desktop::X11()->XDeleteProperty)
#define XDestroyWindow (::folio::desktop::X11()->XDestroyWindow)
#define XFlush (::folio::desktop::X11()->XFlush)
#define XFree (::folio::desktop::X11()->XFree)
#define XFreeCursor (::folio::desktop::X11()->XFreeCursor)
#define XFreeGC (::folio::desktop::X11()->XFreeGC)
#define XGetSelectionOwner (::folio::desktop::X11()->XGetSelectionOwner)
#define XGetWindowProperty (::folio::desktop::X11()->XGetWindowProperty)
#define XInternAtom (::folio::desktop::X11()->XInternAtom)
#define XLookupString (::folio::desktop::X11()->XLookupString)
#define XMapWindow (::folio::desktop::X11()->XMapWindow)
#define XNextEvent (::folio::desktop::X11()->XNextEvent)
#define XOpenDisplay (::folio::desktop::X11()->XOpenDisplay)
#define XPeekEvent (::folio::desktop::X11()->XPeekEvent)
#define XPending (::folio::desktop::X11()->XPending)
#define XPutImage (::folio::desktop::X11()->XPutImage)
#define XResizeWindow (::folio::desktop::X11()->XResizeWindow)
#define XSelectInput (::folio::desktop::X11()->XSelectInput)
#define XSendEvent (::folio::desktop::X11()->XSendEvent)
#define XSetErrorHandler (::folio::desktop::X11()->XSetErrorHandler)
#define XSetSelectionOwner (::folio::desktop::X11()->XSetSelectionOwner)
#define XSetWMProtocols (::folio::desktop::X11()->XSetWMProtocols)
#define XStoreName (::folio::desktop::X11()->XStoreName)
