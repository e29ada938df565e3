#include "imageset/data_id.h"

namespace folio::imageset {

std::optional<std::u16string> RebuildDataID(std::u16string_view server, std::u16string_view agent,
                                            std::u16string_view marker, std::u16string_view service,
                                            const std::vector<InputVariable>& variables) {
  std::u16string text;
  if (!server.empty() || !agent.empty() || !service.empty()) {
    if (server.empty() || agent.empty() || marker.empty() || service.empty()) return std::nullopt;
    text.append(server).append(u"/").append(agent).append(u"?").append(marker).append(u"=").append(service);
  }
  for (const InputVariable& v : variables) {
    if (v.id.empty()) break;
    text.append(u"&").append(v.id).append(u"=");
    if (v.value.empty()) break;
    text.append(v.value);
  }
  return text;
}

}  // namespace folio::imageset
