// The control packet of an answer (packet type 0): an XML document whose
// "DataList" elements name the answer's data sets, separated by ";".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"

namespace folio::common {

enum class DataListRead {
  kRead,        // the names were appended
  kNoDocument,  // no XML document could be made
  kUnreadable,  // the body is no XML document
};

// Appends the names of every "DataList" element of the body (a narrow text
// in the code page) to `names`, in the code page.
DataListRead ReadDataList(std::string_view body, UINT codePage, std::vector<std::string>& names);

}  // namespace folio::common
