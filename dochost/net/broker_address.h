// The local broker's address, process-wide: the mapping table names it as
// @/QUILLON_HOST, the document-host control's `port` and `BrokerType` set it,
// and the broker listens on it. Translation threads read it while a control
// may set it, so it is kept under a lock.
#pragma once

#include <string>

#include "core/types.h"

namespace folio::dochost {

inline constexpr char16_t kDefaultBrokerHost[] = u"127.0.0.1";
inline constexpr int kDefaultBrokerPort = 50001;

// The "Location" of every answer the broker or the agent makes up itself
// (browsers ignore it with status 200).
inline constexpr char kBrokerPlaceholderUrl[] = "http://127.0.0.1/quillon/";

struct BrokerAddress {
  std::u16string host;
  int port;
};

BrokerAddress GetBrokerAddress();
void SetBrokerAddress(std::u16string host, int port);
// "http://" + host + ":" + port: what @/QUILLON_HOST stands for.
std::u16string BrokerUrl();

}  // namespace folio::dochost
