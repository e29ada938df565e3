// The local broker on real sockets, asked from outside by curl: its own
// answers, relayed documents and translated screen documents from the
// loopback test server, what it refuses, and brokers going away while
// connections still answer.
#include "dochost/broker/folio_broker.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "core/bstr.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "curl_client.h"
#include "dochost/filter/x_compress.h"
#include "dochost/maptable/env_manager.h"
#include "dochost/net/broker_address.h"
#include "net_testserver/test_server.h"
#include "test_support.h"
#include "win/responder.h"
#include "win/window.h"

using namespace folio::dochost;
using folio::com::ComPtr;
using folio::core::Bstr;
using folio::dochost::testing::Answer;
using folio::dochost::testing::Curl;
using folio::net::testing::Pacer;
using folio::net::testing::Reply;
using folio::net::testing::TestServer;

namespace {

const HWND kOwner = reinterpret_cast<HWND>(0x4321);

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Golden(const std::string& name) { return Read(std::string(DOCHOST_GOLDEN_DIR) + "/" + name); }

int FreePort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t length = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
  ::close(s);
  return ntohs(a.sin_port);
}

// A chunked body decoded; *lastChunks counts the 0-chunks in it.
std::string Unchunk(std::string_view raw, int* lastChunks, bool* wellFormed) {
  std::string out;
  *lastChunks = 0;
  *wellFormed = false;
  while (!raw.empty()) {
    const size_t lineEnd = raw.find("\r\n");
    if (lineEnd == std::string_view::npos) return out;
    const size_t size = std::stoul(std::string(raw.substr(0, lineEnd)), nullptr, 16);
    raw.remove_prefix(lineEnd + 2);
    if (size == 0) {
      ++*lastChunks;
      *wellFormed = raw.substr(0, 2) == "\r\n";
      raw.remove_prefix(std::min<size_t>(2, raw.size()));
      continue;
    }
    if (raw.size() < size + 2) return out;
    out.append(raw.substr(0, size));
    raw.remove_prefix(size + 2);
  }
  return out;
}

void WaitForConnectionsToEnd() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (CFolioBroker::LiveConnections() > 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(CFolioBroker::LiveConnections(), 0);
}

struct BrokerTest : ::testing::Test {
  void SetUp() override {
    folio::core::SetSystemAnsiCodePage(949);
    responder = std::make_shared<folio::win::ScriptedResponder>([](const std::string&) {});
    folio::win::SetResponder(responder);
    site = std::filesystem::path(home.dir()) / "site";
    std::filesystem::create_directories(site);
    port = FreePort();
    SetBrokerAddress(kDefaultBrokerHost, port);
    broker = folio::com::Make<CFolioBroker>();
    ASSERT_EQ(broker->StartBroker(Bstr(u"file://" + folio::core::Utf8ToUtf16((site / "index.html").string())).get(),
                                  reinterpret_cast<LONG_PTR>(kOwner), Bstr(u"").get()),
              S_OK);
  }
  void TearDown() override {
    broker = nullptr;
    WaitForConnectionsToEnd();
    manager.reset();
    SetBrokerAddress(kDefaultBrokerHost, kDefaultBrokerPort);
    folio::win::SetResponder(nullptr);
  }
  void LoadTable() {
    manager = std::make_unique<CEnvManager>();
    ASSERT_EQ(manager->Initialize(kOwner, nullptr), ENV_TOP_WINDOW);
    ASSERT_EQ(manager->LoadTable(nullptr, u""), 0);
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

  folio::com::testing::TempHome home;
  std::shared_ptr<folio::win::ScriptedResponder> responder;
  std::filesystem::path site;
  int port = 0;
  ComPtr<CFolioBroker> broker;
  std::unique_ptr<CEnvManager> manager;
};

}  // namespace

TEST_F(BrokerTest, TheWrapperPageHostsTheDocumentThroughTheBroker) {
  const Answer answer = Curl({Url("/?cmd=FOLIO;wnd=77;url=http://srv/app/a.fol")});
  ASSERT_EQ(answer.exit, 0);
  const std::string page =
      "<html>\r\n<head>\r\n"
      "<object id=\"_agency_\" classid=\"CLSID:A088C94F-CFE1-43E4-963E-FB46E521259F\"></object>\r\n"
      "<script>_agency_.RegFrameProvider('77')</script>\r\n"
      "<script lang=javascript>\r\nfunction FrameInitialize(pt)\r\n{\r\n"
      "try {pt.frame = frame; pt.opener=opener; _agency_.Window2=pt.window;}\r\n"
      "catch(e) {alert(e + ':FrameInitialize(' + pt.window.location.href + ')');}\r\n}\r\n</script>\r\n</head>\r\n"
      "<body scroll=no leftmargin=0 rightmargin=0 topmargin=0 bottommargin=0>\r\n"
      "<iframe src='http://127.0.0.1:" +
      std::to_string(port) +
      "/http://srv/app/a.fol' width=100% height=100%>\r\n"
      "</body>\r\n</html>";
  EXPECT_EQ(answer.body, page);
  EXPECT_EQ(answer.head.substr(0, 17), "HTTP/1.1 200 OK\r\n");
  for (const std::string& header : std::vector<std::string>{"Server: Duduro-Rudevu/1.0\r\n", "Connection: close\r\n", "Accept-Ranges: bytes\r\n",
                                   "Content-Type: text/html\r\n", "Location: http://127.0.0.1/quillon/\r\n",
                                   "Content-Length: " + std::to_string(page.size()) + "\r\n"})
    EXPECT_NE(answer.head.find(header), std::string::npos) << header << answer.head;

  const Answer direct = Curl({Url("/?cmd=NOCTRL;wnd=77;url=http://srv/app/a.fol")});
  EXPECT_NE(direct.body.find("<iframe src='http://srv/app/a.fol' width=100% height=100%>\r\n"), std::string::npos)
      << direct.body;
}

TEST_F(BrokerTest, TheDataIslandScript) {
  const Answer answer = Curl({Url("/?cmd=DEFAULT_SCRIPT")});
  ASSERT_EQ(answer.exit, 0);
  EXPECT_EQ(answer.head.substr(0, 17), "HTTP/1.1 200 OK\r\n");
  EXPECT_NE(answer.head.find("Content-Type: application/x-javascript\r\n"), std::string::npos) << answer.head;
  EXPECT_EQ(answer.body, Read(DOCHOST_ISLAND_SCRIPT));
}

TEST_F(BrokerTest, PlainDocumentsAndTheirPicturesAreRelayed) {
  TestServer server;
  server.Answer("/app/notes.txt", Reply::Text("plain words\n"));
  Reply chunked = Reply::Text("", "text/css");
  chunked.pieces = {"body ", "{ color: red }"};
  chunked.framing = Reply::Framing::Chunked;
  server.Answer("/app/s.css", chunked);
  server.Answer("/img/b.gif", Reply::Text(std::string("GIF89a\0\1\2", 9), "image/gif"));

  const Answer plain = Curl({Url("/" + server.Url("/app/notes.txt"))});
  EXPECT_EQ(plain.exit, 0);
  EXPECT_EQ(plain.body, "plain words\n");
  EXPECT_EQ(Curl({Url("/" + server.Url("/app/s.css"))}).body, "body { color: red }");

  // A picture the relayed document names from its own root.
  const Answer picture = Curl({"-e", Url("/" + server.Url("/app/a.fol")), Url("/img/b.gif")});
  EXPECT_EQ(picture.body, std::string("GIF89a\0\1\2", 9));
  const auto requests = server.Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().target, "/img/b.gif");
  EXPECT_EQ(requests.back().HeaderValue("Host").value_or(""), "127.0.0.1:" + std::to_string(server.Port()));
}

TEST_F(BrokerTest, ScreenDocumentsComeBackTranslatedInChunks) {
  LoadTable();
  TestServer server;
  const std::string document = Golden("dataset.fol");
  const std::string fcd = (site / "dataset.fcd").string();
  std::u16string error;
  ASSERT_EQ(CompressFile(std::string(DOCHOST_GOLDEN_DIR) + "/dataset.fol", fcd, &error), S_OK);
  server.Answer("/app/dataset.fol", Reply::Text(document, "application/x-folios-xml"));
  Reply pieces = Reply::Text("", "application/x-folios-xml");
  pieces.pieces = {document.substr(0, 100), document.substr(100)};
  pieces.framing = Reply::Framing::Chunked;
  server.Answer("/app/chunked.fol", pieces);
  server.Answer("/app/dataset.fcd", Reply::Text(Read(fcd), "application/x-folios-deflate"));

  for (const char* name : {"/app/dataset.fol", "/app/chunked.fol", "/app/dataset.fcd"}) {
    const Answer answer = Curl({"--raw", Url("/" + server.Url(name))});
    ASSERT_EQ(answer.exit, 0) << name;
    EXPECT_NE(answer.head.find("Content-Type: text/html\r\n"), std::string::npos) << name << answer.head;
    EXPECT_NE(answer.head.find("Transfer-Encoding: chunked\r\n"), std::string::npos) << name << answer.head;
    EXPECT_EQ(answer.head.find("Content-Length"), std::string::npos) << name << answer.head;
    int lastChunks = 0;
    bool wellFormed = false;
    const std::string page = Unchunk(answer.body, &lastChunks, &wellFormed);
    EXPECT_EQ(page, Golden("dataset.html")) << name;
    // The page's data components bring the same script the broker serves.
    EXPECT_NE(page.find(Read(DOCHOST_ISLAND_SCRIPT)), std::string::npos) << name;
    EXPECT_EQ(lastChunks, 1) << name;
    EXPECT_TRUE(wellFormed) << name;
  }
  EXPECT_TRUE(responder->Asked().empty());
}

TEST_F(BrokerTest, ADocumentThatDoesNotParseIsCutAfterTellingWhy) {
  LoadTable();
  TestServer server;
  server.Answer("/bad.fol", Reply::Text("<?xml version=\"1.0\"?><document><a></b></document>", "application/x-folios-xml"));
  HWND owner = CreateWindowExW(0, u"Static", u"page", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  ASSERT_EQ(broker->StartBroker(Bstr(u"").get(), reinterpret_cast<LONG_PTR>(owner), Bstr(u"").get()), S_OK);
  const Answer answer = Curl({"--raw", Url("/" + server.Url("/bad.fol"))});
  EXPECT_EQ(answer.body.find("\r\n0\r\n\r\n"), std::string::npos) << answer.body;
  const auto asked = responder->Asked();
  DestroyWindow(owner);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].caption, u"XML Parser Error");
  EXPECT_EQ(asked[0].owner, owner);
  EXPECT_NE(asked[0].text.find(u"XML Page : " + folio::core::Utf8ToUtf16(server.Url("/bad.fol"))), std::u16string::npos);
}

TEST_F(BrokerTest, AnUpstreamFailureIsAHeadWithoutBody) {
  TestServer server;
  server.Answer("/gone.fol", Reply::Status(404, "<html>not here</html>"));
  const Answer answer = Curl({Url("/" + server.Url("/gone.fol"))});
  EXPECT_EQ(answer.exit, 0);
  EXPECT_EQ(answer.head.substr(0, 13), "HTTP/1.1 404 ");
  EXPECT_EQ(answer.body, "");
  // Nothing reached: no answer at all.
  EXPECT_EQ(Curl({Url("/http://127.0.0.1:" + std::to_string(FreePort()) + "/x.fol")}).exit, 52);
}

TEST_F(BrokerTest, LocalFilesOnlyBelowTheBaseFolder) {
  std::ofstream(site / "inside.txt") << "inside";
  std::ofstream(std::filesystem::path(home.dir()) / "secret.txt") << "secret";
  const std::string siteUrl = "file://" + site.string();
  const Answer inside = Curl({Url("/" + siteUrl + "/inside.txt")});
  EXPECT_EQ(inside.exit, 0);
  EXPECT_EQ(inside.body, "inside");
  for (const std::string& outside :
       {"file://" + home.dir() + "/secret.txt", siteUrl + "/../secret.txt", siteUrl + "/%2e%2e/secret.txt",
        std::string("file:///etc/passwd")}) {
    const Answer answer = Curl({Url("/" + outside)});
    EXPECT_EQ(answer.exit, 52) << outside;
    EXPECT_EQ(answer.body, "") << outside;
  }
}

TEST_F(BrokerTest, ForeignHostsScriptSourcesAndOversizedRequestsGetNothing) {
  EXPECT_EQ(Curl({"-H", "Host: evil.example:" + std::to_string(port), Url("/?cmd=DEFAULT_SCRIPT")}).exit, 52);
  EXPECT_EQ(Curl({"-H", "Host: localhost", Url("/?cmd=DEFAULT_SCRIPT")}).exit, 52);
  EXPECT_EQ(Curl({Url("/?cmd=NOCTRL;wnd=1;url=javascript:alert(document.cookie)")}).exit, 52);
  EXPECT_EQ(Curl({"-H", "X-Filler: " + std::string(9000, 'a'), Url("/?cmd=DEFAULT_SCRIPT")}).exit, 52);

  const Answer escaped = Curl({Url("/?cmd=NOCTRL;wnd=1;url=http://a/'><script>alert(1)</script>")});
  EXPECT_EQ(escaped.exit, 0);
  EXPECT_NE(escaped.body.find("<iframe src='http://a/&#39;&gt;&lt;script&gt;alert(1)&lt;/script&gt;'"),
            std::string::npos)
      << escaped.body;
  EXPECT_EQ(escaped.body.find("<script>alert"), std::string::npos);
}

TEST_F(BrokerTest, StartingAgainKeepsTheListenerAndATakenPortFails) {
  const int listening = broker->ListeningPort();
  EXPECT_EQ(listening, port);
  EXPECT_EQ(broker->StartBroker(Bstr(u"http://srv/").get(), 0, Bstr(u"").get()), S_OK);
  EXPECT_EQ(broker->ListeningPort(), listening);
  ComPtr<CFolioBroker> second = folio::com::Make<CFolioBroker>();
  EXPECT_EQ(second->StartBroker(Bstr(u"").get(), 0, Bstr(u"").get()), S_FALSE);
  EXPECT_EQ(second->ListeningPort(), 0);
  EXPECT_EQ(Curl({Url("/?cmd=DEFAULT_SCRIPT")}).exit, 0);
}

TEST_F(BrokerTest, ABrokerDestroyedMidAnswerAndAnotherThatServesOn) {
  TestServer server;
  Reply paced = Reply::Text("", "text/plain");
  paced.pieces = {"first ", "second ", "third"};
  paced.pacer = std::make_shared<Pacer>();
  server.Answer("/slow.txt", paced);
  paced.pacer->Release(1);
  auto pending = std::async(std::launch::async, [&] { return Curl({Url("/" + server.Url("/slow.txt"))}); });
  ASSERT_TRUE(paced.pacer->WaitWritten(1));

  const int firstPort = port;
  port = FreePort();
  SetBrokerAddress(kDefaultBrokerHost, port);
  ComPtr<CFolioBroker> second = folio::com::Make<CFolioBroker>();
  ASSERT_EQ(second->StartBroker(Bstr(u"").get(), 0, Bstr(u"").get()), S_OK);

  broker = nullptr;  // while its connection waits for the rest
  paced.pacer->Release(2);
  const Answer cut = pending.get();
  EXPECT_NE(cut.exit, 0);
  EXPECT_EQ(Curl({"http://127.0.0.1:" + std::to_string(firstPort) + "/?cmd=DEFAULT_SCRIPT"}).exit, 7);

  const Answer served = Curl({Url("/?cmd=DEFAULT_SCRIPT")});
  EXPECT_EQ(served.exit, 0);
  EXPECT_EQ(served.body, Read(DOCHOST_ISLAND_SCRIPT));
  second = nullptr;
}
