// Helpers shared by the tests that download from the loopback test server.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/wtext.h"
#include "net_testserver/test_server.h"

namespace folio::net::testing {

// Bytes of every value, the same for the same seed.
inline std::string Bytes(size_t size, unsigned seed) {
  std::string out(size, '\0');
  for (size_t i = 0; i < size; ++i) {
    seed = seed * 1103515245u + 12345u;
    out[i] = static_cast<char>(seed >> 16);
  }
  return out;
}

// Serves the pieces at the path, each only when the test releases it.
inline std::shared_ptr<Pacer> AnswerPaced(TestServer& server, const std::string& path, std::vector<std::string> pieces) {
  auto pacer = std::make_shared<Pacer>();
  Reply reply = Reply::Text("");
  reply.pieces = std::move(pieces);
  reply.pacer = pacer;
  server.Answer(path, reply);
  return pacer;
}

// A loopback port with nothing listening on it.
inline int ClosedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

// A directory of its own for the running test, removed with it.
class TempDirectory {
 public:
  TempDirectory()
      : m_path(std::filesystem::temp_directory_path() /
               ("folio-net-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::create_directories(m_path);
  }
  ~TempDirectory() { std::filesystem::remove_all(m_path); }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::filesystem::path& Path() const { return m_path; }
  // Writes the file (name relative to the directory) and answers its path.
  std::u16string Write(const std::string& name, const std::string& content) const {
    auto path = m_path / name;
    std::ofstream(path, std::ios::binary) << content;
    return core::Utf8ToUtf16(path.string());
  }

 private:
  std::filesystem::path m_path;
};

}  // namespace folio::net::testing
