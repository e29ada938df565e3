// Compiled on its own (never in a unity batch with desktop_window.cpp): the
// table's members are named as the calls.
#include "x11_library.h"

namespace folio::desktop {

namespace {

bool Load(X11Library* table) { return FOLIO_SYSTEM_LIBRARY_FILL(table, "libX11.so.6", FOLIO_X11_CALLS); }

}  // namespace

const X11Library* X11() { return core::SystemLibraryTable<X11Library, Load>(); }

}  // namespace folio::desktop
