// The DataID of an image set, as its property page builds it from its
// fields: server "/" agent "?" marker "=" service, then "&" id "=" value
// for each input variable. Reading one back is the shared reader
// (common/data_id_parts.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folio::imageset {

struct InputVariable {
  std::u16string id;
  std::u16string value;
};

// The text of the fields; nothing when the page leaves the DataID as it
// is: some but not all of server, agent, marker and service given (with
// server, agent and service all empty the base is empty). The variables
// end before the first row without id, and after the first row without
// value ("&id=" is still written for it).
std::optional<std::u16string> RebuildDataID(std::u16string_view server, std::u16string_view agent,
                                            std::u16string_view marker, std::u16string_view service,
                                            const std::vector<InputVariable>& variables);

}  // namespace folio::imageset
