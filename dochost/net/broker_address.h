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
// One part changed, the other kept; a reader sees the host whole, old or new.
void SetBrokerHost(std::u16string host);
void SetBrokerPort(int port);
// The machine's host name and the first IPv4 address of that name
// ("%d.%d.%d.%d"); empty texts for what cannot be read.
struct MachineAddress {
  std::u16string hostName;
  std::u16string address;
};
MachineAddress ReadMachineAddress();

// "http://" + host + ":" + port: what @/QUILLON_HOST stands for.
std::u16string BrokerUrl();

}  // namespace folio::dochost
