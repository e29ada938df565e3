// HTTP answers: any bytes from a server are read as a head and a body
// (plain, bounded or chunked) without reading past anything; the agent
// answers a status or 0.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "dochost/net/http_agent.h"

using namespace folio::dochost;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return 0;
  int buffer = 1 << 20;
  ::setsockopt(pair[0], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
  if (::send(pair[0], data, size, MSG_NOSIGNAL) != static_cast<ssize_t>(size)) {
    ::close(pair[0]);
    ::close(pair[1]);
    return 0;
  }
  ::shutdown(pair[0], SHUT_WR);
  CHttpAgent agent;
  size_t body = 0;
  const int status = agent.ReadAnswer(pair[1], [&](int, const void* d, size_t length, int kind) {
    if (kind >= HTTP_BODY) {
      if (length && !d) std::abort();
      body += length;
    }
    return 1;
  });
  if (status < 0 || body > size) std::abort();
  ::close(pair[0]);
  ::close(pair[1]);
  return 0;
}
