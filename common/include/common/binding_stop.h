// What a download callback reports when its binding stops: the end of the
// data, or a failure for the owner's status routine.
#pragma once

#include <string>

#include "core/hresult.h"
#include "core/types.h"

namespace folio::common {

// What the callback does when its binding stops (OnStopBinding).
struct BindingStop {
  enum Report {
    kNothing,    // the download already ended
    kEndOfData,  // the data routine gets its final call (no data)
    kStatus,     // the status routine gets `code` and `text`
  } report = kNothing;
  HRESULT code = S_OK;
  std::u16string text;
};

// A time-out reports "TimeOut". A binding that failed (other than by the
// owner's own abort) reports its HRESULT and text to the status routine, so
// that the failure reaches the owner once, with what went wrong; a text-less
// failure reads as its HRESULT in hexadecimal. Otherwise an active download
// gets its final data call.
BindingStop OnBindingStopped(HRESULT result, LPCWSTR text, bool timedOut, bool active);

}  // namespace folio::common
