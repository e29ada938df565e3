// The local broker on a real page run by `folio run`: the page creates it
// from an OBJECT tag and starts it; while the page runs, curl gets the
// wrapper page and the data-island script from it.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "curl_client.h"
#include "folio_process.h"

namespace {

using folio::dochost::testing::Answer;
using folio::dochost::testing::Curl;
using folio::host::testing::Finished;
using folio::host::testing::ReadFile;
using folio::host::testing::RunProgram;
using folio::host::testing::SpawnProgram;
using folio::host::testing::TempHome;
using folio::host::testing::WriteFile;

// A page has nothing to set the broker's port with but the host control,
// so the page's broker listens on the default port. Runs of this test on
// one machine take turns through a lock file.
constexpr int kDefaultPort = 50001;

class PortTurn {
 public:
  PortTurn() {
    m_fd = ::open("/tmp/folio-broker-50001.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (m_fd >= 0)
      while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~PortTurn() {
    if (m_fd >= 0) ::close(m_fd);
  }

 private:
  int m_fd = -1;
};

bool PortFree(int port) {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int on = 1;
  ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  const bool free = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(s);
  return free;
}

constexpr char kPage[] = R"(<html><body>
<object id="broker" classid="clsid:B1030121-330C-434F-B45C-3125B27BD32C"></object>
<script>
broker.StartBroker(location.href, 0, "");
setInterval(function () {}, 50);
</script>
</body></html>
)";

}  // namespace

TEST(BrokerPageTest, APageStartsTheBrokerAndCurlReachesIt) {
  TempHome home;
  Finished registered = RunProgram(FOLIO_PROGRAM, {"regsvr", FOLIO_SERVER_Quillon}, home.dir());
  ASSERT_EQ(registered.exitCode, 0) << registered.err;
  const std::string page = WriteFile(home.dir(), "broker.html", kPage);

  PortTurn turn;
  if (!PortFree(kDefaultPort)) GTEST_SKIP() << "port 50001 is taken by another program";
  const pid_t folio = SpawnProgram(FOLIO_PROGRAM, {"run", page, "--timeout", "60"}, {"FOLIO_HOME=" + home.dir()},
                                   home.dir() + "/run.out", home.dir() + "/run.err");
  ASSERT_GT(folio, 0);
  const std::string base = "http://127.0.0.1:" + std::to_string(kDefaultPort);

  // The broker listens once the page's script ran.
  Answer wrapper;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  do {
    wrapper = Curl({base + "/?cmd=FOLIO;wnd=12;url=http://srv/a.fol"});
    if (wrapper.exit == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < deadline);
  const Answer script = Curl({base + "/?cmd=DEFAULT_SCRIPT"});

  ::kill(folio, SIGTERM);
  int status = 0;
  while (::waitpid(folio, &status, 0) < 0 && errno == EINTR) {
  }

  ASSERT_EQ(wrapper.exit, 0) << ReadFile(home.dir() + "/run.err");
  EXPECT_NE(wrapper.body.find("<script>_agency_.RegFrameProvider('12')</script>\r\n"), std::string::npos)
      << wrapper.body;
  EXPECT_NE(wrapper.body.find("<iframe src='" + base + "/http://srv/a.fol' width=100% height=100%>"),
            std::string::npos)
      << wrapper.body;
  EXPECT_EQ(script.exit, 0);
  EXPECT_NE(script.head.find("Content-Type: application/x-javascript\r\n"), std::string::npos) << script.head;
  EXPECT_EQ(script.body.find("function _aurelin_static_instance_print(_reference_static_instance_id, "
                             "_target_dataset_id) {\n"),
            0u)
      << script.body;
  // Once the page is gone, so is the broker.
  EXPECT_EQ(Curl({base + "/?cmd=DEFAULT_SCRIPT"}).exit, 7);
}
