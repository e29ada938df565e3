// XControl: the key-value binding of a transaction request, the first line
// of its control part:
//   ServiceName(I:ServiceDataSetID=ClientDataSetID[,{I|O}:ServiceDataSetID=ClientDataSetID]...)
// Input entries name the tables whose rows the service runs; output entries
// the tables it answers with, under the client's names.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "localdb/ptr_array.h"

namespace folio::localdb {

struct XControlEntry {
  char16_t kind = 0;   // the first character of its kind text: I or O (either case)
  std::u16string left;   // the service's data-set name
  std::u16string right;  // the client's data-set name
};

class XControl {
 public:
  XControl() = default;
  virtual ~XControl() = default;
  XControl(const XControl&) = delete;
  XControl& operator=(const XControl&) = delete;

  // The service name is the text before the first "(" (empty without one);
  // the entries stand between it (or the start) and the first ")" after it
  // (none without one), separated by commas (quote-aware), each "kind:left=
  // right" with blanks and tabs cut around its parts. Entries of another
  // kind, or of another shape, are dropped.
  void Parse(std::u16string_view text);
  void Clear();

  std::u16string serviceName;
  XPtrArray<std::unique_ptr<XControlEntry>> inputs;
  XPtrArray<std::unique_ptr<XControlEntry>> outputs;
};

}  // namespace folio::localdb
