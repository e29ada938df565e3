// URLs: any text parses, alone and against a base, into parts within the
// agent's limits, or is refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dochost/net/http_agent.h"

using namespace folio::dochost;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const size_t split = text.find('\n');
  CHttpAgent agent;
  if (split != std::string::npos) agent.SetBaseUrl(text.substr(0, split));
  const std::string url = split == std::string::npos ? text : text.substr(split + 1);
  HttpUrl parsed;
  if (agent.ParseUrl(url.c_str(), &parsed) == 0) {
    if (parsed.host.size() > kMaxHostText) std::abort();
    (void)PercentDecode(parsed.path);
    (void)DropFileName(parsed.path);
  }
  return 0;
}
