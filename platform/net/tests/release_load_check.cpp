// Libraries loaded on first use, loaded as the released program loads them:
// this program is built without the sanitizers (whose runtime refuses the
// order in which such a library and its own dependencies bind first), so
// that order is what it runs. It loads libcurl (with the thirty-odd
// libraries it brings) and libcrypto through the program's own tables and
// makes an http transfer over the loopback and a call of libcrypto's.
// Exit status 0 when all works; each fault is said on standard error.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

#include "core/crypto_library.h"
#include "core/system_library.h"
#include "curl_library.h"

namespace {

int g_faults = 0;

void Expect(bool ok, const std::string& what) {
  if (ok) return;
  std::fprintf(stderr, "release_load_check: %s\n", what.c_str());
  ++g_faults;
}

constexpr char kBody[] = "loaded and bound";

// Answers one request on the loopback with kBody.
class OneAnswerServer {
 public:
  OneAnswerServer() {
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(m_listener, 1) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      return;
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Answer(); });
  }
  ~OneAnswerServer() {
    // A transfer that never connected leaves the thread in accept(): wake it.
    if (m_listener >= 0) ::shutdown(m_listener, SHUT_RDWR);
    if (m_thread.joinable()) m_thread.join();
    if (m_listener >= 0) ::close(m_listener);
  }
  int Port() const { return m_port; }

 private:
  void Answer() {
    const int connection = ::accept(m_listener, nullptr, nullptr);
    if (connection < 0) return;
    std::string request;
    char buffer[1024];
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      request.append(buffer, static_cast<size_t>(got));
    }
    const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                               std::to_string(sizeof kBody - 1) + "\r\nConnection: close\r\n\r\n" + kBody;
    (void)::send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
    ::close(connection);
  }

  int m_listener = -1;
  int m_port = 0;
  std::thread m_thread;
};

size_t Collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

void CheckCurl() {
  const folio::net::detail::CurlLibrary* curl = folio::net::detail::Curl();
  Expect(curl != nullptr, "libcurl did not load with its calls");
  if (!curl) return;
  Expect(curl->globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK, "libcurl did not start");
  OneAnswerServer server;
  Expect(server.Port() != 0, "no loopback port to listen on");
  if (server.Port() == 0) return;

  CURL* easy = curl->easyInit();
  CURLM* multi = curl->multiInit();
  std::string body;
  const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/";
  curl->easySetopt(easy, CURLOPT_URL, url.c_str());
  curl->easySetopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
  curl->easySetopt(easy, CURLOPT_WRITEDATA, &body);
  curl->easySetopt(easy, CURLOPT_TIMEOUT, 60L);
  curl->easySetopt(easy, CURLOPT_NOPROXY, "*");  // the loopback, whatever http_proxy says
  curl->multiAddHandle(multi, easy);
  int running = 1;
  while (running) {
    if (curl->multiPerform(multi, &running) != CURLM_OK) break;
    if (running) curl->multiPoll(multi, nullptr, 0, 1000, nullptr);
  }
  CURLcode result = CURLE_RECV_ERROR;
  int queued = 0;
  while (CURLMsg* message = curl->multiInfoRead(multi, &queued))
    if (message->msg == CURLMSG_DONE) result = message->data.result;
  long status = 0;
  curl->easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  Expect(result == CURLE_OK, std::string("the transfer failed: ") + curl->easyStrerror(result));
  Expect(status == 200, "the transfer's status was " + std::to_string(status));
  Expect(body == kBody, "the transfer's body was \"" + body + "\"");
  curl->multiRemoveHandle(multi, easy);
  curl->easyCleanup(easy);
  curl->multiCleanup(multi);
  curl->globalCleanup();
}

void CheckCrypto() {
  const folio::core::CryptoLibrary* crypto = folio::core::Crypto();
  Expect(crypto != nullptr, "libcrypto did not load with its calls");
  if (!crypto) return;
  unsigned char bytes[32] = {};
  Expect(crypto->RAND_bytes(bytes, sizeof bytes) == 1, "libcrypto gave no random bytes");
}

}  // namespace

int main() {
  // Built under a sanitizer this would check the other order, not the
  // released one.
  Expect((folio::core::kSystemLibraryFlags & RTLD_DEEPBIND) != 0,
         "built with a sanitizer: libraries do not load as in the released program");
  CheckCurl();
  CheckCrypto();
  return g_faults == 0 ? 0 : 1;
}
