// The local broker on a real page run by `folio run`: the page creates it
// from an OBJECT tag, starts it and asks it through its browser; from
// outside the page, curl gets nothing, nor does another user of the
// machine.
#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/wtext.h"
#include "curl_client.h"
#include "folio_process.h"
#include "net/url_zone.h"
#include "net_testserver/test_server.h"

namespace {

using folio::dochost::testing::Answer;
using folio::dochost::testing::Curl;
using folio::host::testing::Finished;
using folio::host::testing::ReadFile;
using folio::host::testing::RunProgram;
using folio::host::testing::SpawnProgram;
using folio::host::testing::TempHome;
using folio::host::testing::WriteFile;
using folio::net::testing::Reply;
using folio::net::testing::TestServer;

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

// The page starts the broker and asks it, as its own page would, with its
// browser's requests: the wrapper page, the data-island script and a file
// of its folder. Then it stays until the test ends it.
constexpr char kPage[] = R"page(<html><body>
<object id="broker" classid="clsid:B1030121-330C-434F-B45C-3125B27BD32C"></object>
<script>
broker.StartBroker(location.href, 0, "");
function get(path) {
  var http = new ActiveXObject("Msxml2.XMLHTTP");
  http.open("GET", "http://127.0.0.1:50001/" + path, false);
  http.send();
  return http.status + " " + http.responseText;
}
var folder = location.href.substring(0, location.href.lastIndexOf("/"));
var wrapper = get("?cmd=FOLIO;wnd=12;url=http://srv/a.fol");
alert(wrapper.indexOf("_agency_.RegFrameProvider('12')") > 0);
alert(wrapper.indexOf("<iframe src='http://127.0.0.1:50001/http://srv/a.fol' width=100% height=100%>") > 0);
alert(get("?cmd=DEFAULT_SCRIPT").substring(0, 43));
alert(get(folder + "/inside.txt"));
alert("ready");
setInterval(function () {}, 50);
</script>
</body></html>
)page";

constexpr char kAnswered[] = "true\ntrue\n200 function _aurelin_static_instance_print\n200 inside\nready\n";

// A page run by `folio run` that has started its broker and asked it.
class BrokerPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Finished registered = RunProgram(FOLIO_PROGRAM, {"regsvr", FOLIO_SERVER_Quillon}, home.dir());
    ASSERT_EQ(registered.exitCode, 0) << registered.err;
    inside = WriteFile(home.dir(), "inside.txt", "inside");
    ::chmod(inside.c_str(), 0600);  // the page's user's alone
    const std::string page = WriteFile(home.dir(), "broker.html", kPage);
    if (!PortFree(kDefaultPort)) GTEST_SKIP() << "port 50001 is taken by another program";
    folio = SpawnProgram(FOLIO_PROGRAM, {"run", page, "--timeout", "60"}, {"FOLIO_HOME=" + home.dir()},
                         home.dir() + "/run.out", home.dir() + "/run.err");
    ASSERT_GT(folio, 0);
    // The page has asked the broker once "ready" is out.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ReadFile(home.dir() + "/run.out").find("ready\n") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline && !Ended())
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(ReadFile(home.dir() + "/run.out"), kAnswered) << ReadFile(home.dir() + "/run.err");
  }
  void TearDown() override { Stop(); }

  bool Ended() {
    int status = 0;
    return folio > 0 && ::waitpid(folio, &status, WNOHANG) == folio && (folio = -1, true);
  }
  void Stop() {
    if (folio <= 0) return;
    ::kill(folio, SIGTERM);
    int status = 0;
    while (::waitpid(folio, &status, 0) < 0 && errno == EINTR) {
    }
    folio = -1;
  }

  TempHome home;
  PortTurn turn;
  std::string inside;
  pid_t folio = -1;
  const std::string base = "http://127.0.0.1:" + std::to_string(kDefaultPort);
};

// curl as another user of the machine: the exit code of curl -s -i run
// under the unprivileged user id, or -1 when the test cannot take it.
int CurlAsAnotherUser(const std::string& url) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0 || ::dup2(null, 1) < 0 || ::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
      ::_exit(255);
    ::execlp("curl", "curl", "-s", "-i", "--max-time", "30", url.c_str(), static_cast<char*>(nullptr));
    ::_exit(255);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) != 255 ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST_F(BrokerPageTest, ThePageReachesItsBrokerAndNoOneElseDoes) {
  // Without the page's token: nothing, for the broker's own answers and
  // for the page's files.
  for (const std::string& target :
       {base + "/?cmd=DEFAULT_SCRIPT", base + "/?cmd=FOLIO;wnd=12;url=http://srv/a.fol", base + "/file://" + inside}) {
    const Answer answer = Curl({target});
    EXPECT_EQ(answer.exit, 52) << target;
    EXPECT_EQ(answer.body, "") << target;
  }
  Stop();
  // Once the page is gone, so is the broker.
  EXPECT_EQ(Curl({base + "/?cmd=DEFAULT_SCRIPT"}).exit, 7);
}

TEST_F(BrokerPageTest, AnotherUserOfTheMachineGetsNothing) {
  if (::geteuid() != 0) GTEST_SKIP() << "asking as another user takes a test run as root";
  const int exit = CurlAsAnotherUser(base + "/file://" + inside);
  if (exit < 0) GTEST_SKIP() << "the test could not run curl as user 65534";
  EXPECT_EQ(exit, 52);
  EXPECT_EQ(CurlAsAnotherUser(base + "/?cmd=DEFAULT_SCRIPT"), 52);
}

// Another program holds the broker's port before the page starts its
// broker: the page hears why it has none, and its requests to the broker's
// address are not sent to that program.
TEST(BrokerPortTest, APortAnotherProgramHoldsIsAnErrorAndThePageIsNotSentThere) {
  PortTurn turn;
  if (!PortFree(kDefaultPort)) GTEST_SKIP() << "port 50001 is taken by another program";
  const int holder = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int on = 1;
  ::setsockopt(holder, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);  // past the connections of the tests before
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(kDefaultPort);
  ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::listen(holder, 4), 0);

  TempHome home;
  Finished registered = RunProgram(FOLIO_PROGRAM, {"regsvr", FOLIO_SERVER_Quillon}, home.dir());
  ASSERT_EQ(registered.exitCode, 0) << registered.err;
  const std::string page = WriteFile(home.dir(), "held.html", R"page(<html><body>
<object id="broker" classid="clsid:B1030121-330C-434F-B45C-3125B27BD32C"></object>
<script>
try { broker.StartBroker(location.href, 0, ""); alert("started"); } catch (e) { alert(e.message); }
try {
  var http = new ActiveXObject("Msxml2.XMLHTTP");
  http.open("GET", "http://127.0.0.1:50001/?cmd=DEFAULT_SCRIPT", false);
  http.send();
  alert("sent " + http.status);
} catch (e) { alert("not sent"); }
</script>
</body></html>
)page");
  const Finished run = RunProgram(FOLIO_PROGRAM, {"run", page, "--timeout", "60"}, home.dir());
  EXPECT_EQ(run.out,
            "The broker cannot listen on 127.0.0.1:50001: another program holds the port. The page's requests to "
            "it are not sent.\nnot sent\n")
      << run.err;
  pollfd asked{holder, POLLIN, 0};
  EXPECT_EQ(::poll(&asked, 1, 0), 0);  // nothing came to the holder
  ::close(holder);
}

// An internet page in a frame of an application that started its broker
// navigates itself to the broker's relay of its own server: there it runs
// as a page of its site, in the internet zone, and the local database
// refuses it as it refuses any internet page.
TEST(BrokerRelayPageTest, ARelayedInternetPageKeepsItsZoneAndTheDatabaseRefusesIt) {
  PortTurn turn;
  if (!PortFree(kDefaultPort)) GTEST_SKIP() << "port 50001 is taken by another program";
  TempHome home;
  for (const char* server : {FOLIO_SERVER_Quillon, FOLIO_SERVER_QvLocalDB}) {
    Finished registered = RunProgram(FOLIO_PROGRAM, {"regsvr", server}, home.dir());
    ASSERT_EQ(registered.exitCode, 0) << registered.err;
  }
  // The loopback server, by a name of its own, is a site of the internet
  // (the broker's address stays this computer's, the intranet's).
  TestServer server;
  const std::string site = "http://localhost:" + std::to_string(server.Port());
  ASSERT_EQ(folio::net::SetZoneMapping(URLZONE_INTERNET, u"http://localhost", SZM_CREATE), S_OK);
  const std::string relayed = "http://127.0.0.1:50001/" + site + "/app/relayed.html";
  server.Answer("/app/frame.html",
                Reply::Text("<html><body><script>location.href = '" + relayed + "';</script></body></html>",
                            "text/html; charset=utf-8"));
  server.Answer("/app/relayed.html",
                Reply::Text("<html><body>\n"
                            "<object id=\"LocalDB1\" classid=\"clsid:2BFF9B97-8758-4225-AD74-34BBF7AECC68\">"
                            "<param name=\"DSN\" value=\"Driver=SQLite3;Database=" + home.dir() + "/local.db\">"
                            "</object>\n<script>\n"
                            "alert(location.href);\n"
                            "LocalDB1.Connect();\n"
                            "alert(LocalDB1.ErrorCode + ' ' + LocalDB1.ErrorMsg);\n"
                            "</script></body></html>",
                            "text/html; charset=utf-8"));
  const std::string page = WriteFile(home.dir(), "app.html", R"page(<html><body>
<object id="broker" classid="clsid:B1030121-330C-434F-B45C-3125B27BD32C"></object>
<script>broker.StartBroker(location.href, 0, "");</script>
<iframe src=")page" + site + R"page(/app/frame.html"></iframe>
</body></html>
)page");
  const Finished run = RunProgram(FOLIO_PROGRAM, {"run", page, "--timeout", "60"}, home.dir());
  EXPECT_EQ(run.out, relayed + "\n30300 Pages of this security zone may not use the local database.\n") << run.err;
  EXPECT_FALSE(std::filesystem::exists(home.dir() + "/local.db"));
}
