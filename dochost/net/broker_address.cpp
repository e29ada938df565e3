#include "dochost/net/broker_address.h"

#include <netdb.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

#include "core/wtext.h"

namespace folio::dochost {

namespace {

std::mutex g_lock;
BrokerAddress& Address() {
  static BrokerAddress address{kDefaultBrokerHost, kDefaultBrokerPort};
  return address;
}

}  // namespace

BrokerAddress GetBrokerAddress() {
  std::lock_guard<std::mutex> hold(g_lock);
  return Address();
}

void SetBrokerAddress(std::u16string host, int port) {
  std::lock_guard<std::mutex> hold(g_lock);
  Address() = BrokerAddress{std::move(host), port};
}

void SetBrokerHost(std::u16string host) {
  std::lock_guard<std::mutex> hold(g_lock);
  Address().host = std::move(host);
}

void SetBrokerPort(int port) {
  std::lock_guard<std::mutex> hold(g_lock);
  Address().port = port;
}

MachineAddress ReadMachineAddress() {
  MachineAddress machine;
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0 || !name[0]) return machine;
  machine.hostName = core::Utf8ToUtf16(name);
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (::getaddrinfo(name, nullptr, &hints, &found) == 0 && found) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    const auto* b = reinterpret_cast<const unsigned char*>(&in->sin_addr.s_addr);
    char text[16];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
    machine.address = core::Utf8ToUtf16(text);
  }
  if (found) ::freeaddrinfo(found);
  return machine;
}

std::u16string BrokerUrl() {
  BrokerAddress a = GetBrokerAddress();
  return u"http://" + a.host + u":" + core::FormatInt(a.port);
}

}  // namespace folio::dochost
