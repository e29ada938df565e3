// What the data set reports for the end of a download that failed: the
// status routine of its download callback gets a code (3 for a redirection,
// else an HRESULT) and a text.
#pragma once

#include <string>
#include <string_view>

#include "core/hresult.h"
#include "core/types.h"

namespace folio::dataset {

struct DownloadError {
  int code = 0;            // catalogue number
  std::u16string detail;  // what follows the catalogue text
};

// A redirection: 50075 with the new URL. A text beginning with "TimeOut"
// (ASCII case ignored): 50073 without detail. Anything else: 50017 with the
// text.
DownloadError MapDownloadStatus(long code, std::u16string_view text);

// What a download callback does when its binding stops (OnStopBinding).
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

}  // namespace folio::dataset
