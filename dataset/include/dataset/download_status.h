// What the data set reports for the end of a download that failed: the
// status routine of its download callback gets a code (3 for a redirection,
// else an HRESULT) and a text.
#pragma once

#include <string>
#include <string_view>

#include "common/binding_stop.h"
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

// How the download callback reports its binding's stop (common/binding_stop.h).
using common::BindingStop;
using common::OnBindingStopped;

}  // namespace folio::dataset
