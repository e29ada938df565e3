#include "dochost/net/broker_address.h"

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

std::u16string BrokerUrl() {
  BrokerAddress a = GetBrokerAddress();
  return u"http://" + a.host + u":" + core::FormatInt(a.port);
}

}  // namespace folio::dochost
