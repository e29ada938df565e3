// libcups, loaded when the printers are first asked for rather than linked:
// most runs print nothing, and a linked library (with the libraries it
// brings: GnuTLS, Kerberos, Avahi) is loaded and relocated at every start.
#pragma once

#include <cups/cups.h>

#include "core/system_library.h"

#define FOLIO_CUPS_CALLS(X)                                                                                         \
  X(cupsAddOption) X(cupsCancelDestJob) X(cupsCheckDestSupported) X(cupsCopyDestInfo) X(cupsCreateDestJob)          \
  X(cupsDoRequest) X(cupsEncryption) X(cupsFindDestSupported) X(cupsFinishDestDocument) X(cupsFreeDestInfo)         \
  X(cupsFreeDests) X(cupsFreeOptions) X(cupsGetDest) X(cupsGetDestMediaByIndex) X(cupsGetDestMediaCount)            \
  X(cupsGetDestMediaDefault) X(cupsGetDests2) X(cupsGetOption) X(cupsLastErrorString) X(cupsServer)                \
  X(cupsStartDestDocument) X(cupsWriteRequestData) X(httpClose) X(httpConnect2) X(ippAddString) X(ippAddStrings)    \
  X(ippDelete) X(ippFindAttribute) X(ippGetBoolean) X(ippGetInteger) X(ippGetRange) X(ippGetString) X(ippNewRequest) \
  X(ippPort) X(pwgMediaForPWG)

namespace folio::gdi {

struct CupsLibrary {
  FOLIO_CUPS_CALLS(FOLIO_SYSTEM_LIBRARY_MEMBER)
};

// The table, libcups loaded on the first call; null, the reason said on
// standard error, when it cannot be loaded.
const CupsLibrary* Cups();

}  // namespace folio::gdi
