// The local broker on real sockets, asked from outside by curl: its own
// answers, relayed documents and translated screen documents from the
// loopback test server, what it refuses, and brokers going away while
// connections still answer.
#include "dochost/broker/folio_broker.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "com/errorinfo.h"
#include "com/registry.h"
#include "core/bstr.h"
#include "core/clock.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "curl_client.h"
#include "dochost/broker/broker_request.h"
#include "dochost/filter/x_compress.h"
#include "dochost/frames/env_manager.h"
#include "dochost/net/broker_address.h"
#include "dochost/translate/envelope.h"
#include "net/page_reach.h"
#include "net/security_id.h"
#include "net/url_zone.h"
#include "net/wininet.h"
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

// The description of the error the last call on this thread reported.
std::u16string ErrorDescription() {
  ComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, info.put()) != S_OK || !info) return {};
  Bstr description;
  info->GetDescription(&description);
  return std::u16string(description.view());
}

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
  // The cookie the browser of the process carries to the broker: what a
  // page's own requests send.
  std::string Cookie() const {
    WCHAR text[256];
    DWORD size = std::size(text);
    const std::u16string url = folio::core::Utf8ToUtf16(Url("/"));
    if (!InternetGetCookieExW(url.c_str(), nullptr, text, &size, INTERNET_COOKIE_HTTPONLY, nullptr)) return {};
    return folio::core::Utf16ToUtf8(text);
  }
  std::vector<std::string> WithToken(std::vector<std::string> args) const {
    args.insert(args.begin(), {"-b", Cookie()});
    return args;
  }
  // curl as the page's browser asks.
  Answer Ask(std::vector<std::string> args) const { return Curl(WithToken(std::move(args))); }

  folio::com::testing::TempHome home;
  std::shared_ptr<folio::win::ScriptedResponder> responder;
  std::filesystem::path site;
  int port = 0;
  ComPtr<CFolioBroker> broker;
  std::unique_ptr<CEnvManager> manager;
};

}  // namespace

TEST_F(BrokerTest, TheWrapperPageHostsTheDocumentThroughTheBroker) {
  const Answer answer = Ask({Url("/?cmd=FOLIO;wnd=77;url=http://srv/app/a.fol")});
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

  const Answer direct = Ask({Url("/?cmd=NOCTRL;wnd=77;url=http://srv/app/a.fol")});
  EXPECT_NE(direct.body.find("<iframe src='http://srv/app/a.fol' width=100% height=100%>\r\n"), std::string::npos)
      << direct.body;
}

TEST_F(BrokerTest, TheDataIslandScript) {
  const Answer answer = Ask({Url("/?cmd=DEFAULT_SCRIPT")});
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

  const Answer plain = Ask({Url("/" + server.Url("/app/notes.txt"))});
  EXPECT_EQ(plain.exit, 0);
  EXPECT_EQ(plain.body, "plain words\n");
  EXPECT_EQ(Ask({Url("/" + server.Url("/app/s.css"))}).body, "body { color: red }");

  // A picture the relayed document names from its own root is sent on to
  // the broker's address that names it: content of a site is served only
  // where the page it makes is of that site.
  const size_t asked = server.Requests().size();
  const Answer sentOn = Ask({"-e", Url("/" + server.Url("/app/a.fol")), Url("/img/b.gif")});
  EXPECT_EQ(sentOn.head.substr(0, 13), "HTTP/1.1 307 ") << sentOn.head;
  EXPECT_NE(sentOn.head.find("\r\nLocation: " + Url("/" + server.Url("/img/b.gif")) + "\r\n"), std::string::npos)
      << sentOn.head;
  EXPECT_EQ(sentOn.body, "");
  EXPECT_EQ(server.Requests().size(), asked);
  const Answer picture = Ask({Url("/" + server.Url("/img/b.gif"))});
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
    const Answer answer = Ask({"--raw", Url("/" + server.Url(name))});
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

// A document that fails part way: the page keeps what was translated
// before the failure, the user is told once, and the answer is cut without
// its closing chunk.
TEST_F(BrokerTest, ADocumentThatFailsPartWayKeepsWhatCameBeforeAndTellsOnce) {
  LoadTable();
  struct Case {
    const char* name;
    std::string document;
    std::string kept;
  };
  const Case cases[] = {
      {"/bad.fol", "<?xml version=\"1.0\"?><document><a></b></document>", "<document>"},
      {"/late.fol", "<folio><components><button id=\"first\"/></components>\n<components><a></b></components></folio>",
       "<input type=button id=\"first\""},
      // An envelope that declares no text.
      {"/empty.fol", std::string(kEnvelopeMarker) + std::string(4, '\0'), ""},
  };
  TestServer server;
  for (const Case& c : cases) server.Answer(c.name, Reply::Text(c.document, "application/x-folios-xml"));
  HWND owner = CreateWindowExW(0, u"Static", u"page", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  ASSERT_EQ(broker->StartBroker(Bstr(u"").get(), reinterpret_cast<LONG_PTR>(owner), Bstr(u"").get()), S_OK);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = responder->Asked().size();
    const Answer answer = Ask({"--raw", Url("/" + server.Url(c.name))});
    int lastChunks = 0;
    bool wellFormed = false;
    const std::string page = Unchunk(answer.body, &lastChunks, &wellFormed);
    EXPECT_NE(page.find(c.kept), std::string::npos) << page;
    EXPECT_EQ(lastChunks, 0) << answer.body;
    WaitForConnectionsToEnd();
    const auto asked = responder->Asked();
    ASSERT_EQ(asked.size(), before + 1);
    EXPECT_EQ(asked.back().caption, u"XML Parser Error");
    EXPECT_EQ(asked.back().owner, owner);
    EXPECT_NE(asked.back().text.find(u"XML Page : " + folio::core::Utf8ToUtf16(server.Url(c.name))),
              std::u16string::npos);
  }
  DestroyWindow(owner);
}

// The page comes one top-level element at a time: what is translated goes
// out while the rest of the document (here, a module it downloads) is
// still on its way.
TEST_F(BrokerTest, EachTopLevelElementReachesThePageAsItIsTranslated) {
  LoadTable();
  TestServer server;
  // The module is answered only once the test lets it.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  server.Answer("/app/part.fol", [released](const folio::net::testing::ServerRequest&) {
    released.wait_for(std::chrono::seconds(30));
    return Reply::Text("<part><button id=\"second\"/></part>", "application/x-folios-xml");
  });
  server.Answer("/app/a.fol", Reply::Text("<folio><components><button id=\"first\"/></components>\n"
                                          "<components><module src=\"" +
                                              server.Url("/app/part.fol") + "\"/></components></folio>",
                                          "application/x-folios-xml"));

  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  ASSERT_EQ(::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const std::string request = "GET /" + server.Url("/app/a.fol") +
                              " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\nCookie: " + Cookie() +
                              "\r\n\r\n";
  ASSERT_EQ(::send(socket, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
  std::string received;
  auto receive = [&](const std::string& until) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (received.find(until) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd wait{socket, POLLIN, 0};
      if (::poll(&wait, 1, 100) <= 0) continue;
      char buffer[4096];
      const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      received.append(buffer, static_cast<size_t>(n));
    }
    return received.find(until) != std::string::npos;
  };
  const bool firstBeforeModule = receive("id=\"first\"");
  release.set_value();
  EXPECT_TRUE(firstBeforeModule) << received;
  EXPECT_TRUE(receive("\r\n0\r\n\r\n")) << received;
  ::close(socket);
  const std::string page = received.substr(received.find("\r\n\r\n") + 4);
  int lastChunks = 0;
  bool wellFormed = false;
  const std::string html = Unchunk(page, &lastChunks, &wellFormed);
  ASSERT_NE(html.find("id=\"second\""), std::string::npos) << html;
  EXPECT_LT(html.find("id=\"first\""), html.find("id=\"second\"")) << html;
  EXPECT_EQ(lastChunks, 1);
  EXPECT_TRUE(responder->Asked().empty());
}

// The broker answers its page's browser only: a request without the
// page's token, or with another, gets nothing, and the token never
// leaves for the servers the broker relays to.
TEST_F(BrokerTest, OnlyRequestsCarryingThePagesTokenAreAnswered) {
  const std::string name = BrokerCookieName(port);
  const std::string cookie = Cookie();
  ASSERT_EQ(cookie.rfind(name + "=", 0), 0u) << cookie;
  const std::string token = cookie.substr(name.size() + 1);
  EXPECT_EQ(token.size(), 32u);
  std::ofstream(site / "inside.txt") << "inside";
  const std::string inside = Url("/file://" + site.string() + "/inside.txt");
  for (const std::string& target : {Url("/?cmd=DEFAULT_SCRIPT"), Url("/?cmd=FOLIO;wnd=1;url=a.fol"), inside}) {
    for (const std::string& sent : {name + "=", name + "=" + token.substr(1), name + "=" + token + "0",
                                    "other=" + token, BrokerCookieName(port + 1) + "=" + token}) {
      EXPECT_EQ(Curl({"-b", sent, target}).exit, 52) << sent << " " << target;
    }
    EXPECT_EQ(Curl({target}).exit, 52) << target;
  }
  EXPECT_EQ(Ask({inside}).body, "inside");

  TestServer server;
  server.Answer("/app/notes.txt", Reply::Text("notes"));
  EXPECT_EQ(Curl({"-b", "app=1; " + cookie + "; theme=dark", Url("/" + server.Url("/app/notes.txt"))}).body, "notes");
  EXPECT_EQ(server.Requests().back().HeaderValue("Cookie"), "app=1; theme=dark");
  EXPECT_EQ(Ask({Url("/" + server.Url("/app/notes.txt"))}).body, "notes");
  EXPECT_FALSE(server.Requests().back().HeaderValue("Cookie").has_value());

  // The broker takes its cookie back when it goes.
  broker = nullptr;
  EXPECT_EQ(Cookie(), "");
}

// A relayed head is the server's as it came, each value as it followed the
// colon, with no length of the broker's own; an answer the server cuts
// short is cut short to the browser, never closed as if it were whole.
TEST_F(BrokerTest, ARelayedHeadIsTheServersAndACutAnswerStaysCut) {
  TestServer server;
  Reply notes = Reply::Text("whole notes");
  notes.headers.push_back({"X-Note", " two  blanks"});
  server.Answer("/app/notes.txt", notes);
  Reply cut = Reply::Text("", "text/plain");
  cut.pieces = {"first ", "second"};
  cut.closeAfter = 1;
  server.Answer("/app/cut.txt", cut);

  const Answer whole = Ask({Url("/" + server.Url("/app/notes.txt"))});
  EXPECT_EQ(whole.exit, 0);
  EXPECT_EQ(whole.body, "whole notes");
  EXPECT_NE(whole.head.find("\r\nX-Note:   two  blanks\r\n"), std::string::npos) << whole.head;
  EXPECT_NE(whole.head.find("\r\nContent-Type:  text/plain\r\n"), std::string::npos) << whole.head;
  EXPECT_EQ(whole.head.find("Content-Length"), std::string::npos) << whole.head;

  const Answer shortened = Ask({Url("/" + server.Url("/app/cut.txt"))});
  EXPECT_NE(shortened.exit, 0);
  EXPECT_EQ(shortened.head.find("Content-Length"), std::string::npos) << shortened.head;
}

TEST_F(BrokerTest, AnUpstreamFailureIsAHeadWithoutBody) {
  TestServer server;
  server.Answer("/gone.fol", Reply::Status(404, "<html>not here</html>"));
  const Answer answer = Ask({Url("/" + server.Url("/gone.fol"))});
  EXPECT_EQ(answer.exit, 0);
  EXPECT_EQ(answer.head.substr(0, 13), "HTTP/1.1 404 ");
  EXPECT_EQ(answer.body, "");
  // Nothing reached: no answer at all.
  EXPECT_EQ(Ask({Url("/http://127.0.0.1:" + std::to_string(FreePort()) + "/x.fol")}).exit, 52);
}

TEST_F(BrokerTest, LocalFilesOnlyBelowTheBaseFolder) {
  std::ofstream(site / "inside.txt") << "inside";
  std::ofstream(std::filesystem::path(home.dir()) / "secret.txt") << "secret";
  const std::string siteUrl = "file://" + site.string();
  const Answer inside = Ask({Url("/" + siteUrl + "/inside.txt")});
  EXPECT_EQ(inside.exit, 0);
  EXPECT_EQ(inside.body, "inside");
  for (const std::string& outside :
       {"file://" + home.dir() + "/secret.txt", siteUrl + "/../secret.txt", siteUrl + "/%2e%2e/secret.txt",
        std::string("file:///etc/passwd")}) {
    const Answer answer = Ask({Url("/" + outside)});
    EXPECT_EQ(answer.exit, 52) << outside;
    EXPECT_EQ(answer.body, "") << outside;
  }
}

TEST_F(BrokerTest, ForeignHostsScriptSourcesAndOversizedRequestsGetNothing) {
  EXPECT_EQ(Ask({"-H", "Host: evil.example:" + std::to_string(port), Url("/?cmd=DEFAULT_SCRIPT")}).exit, 52);
  EXPECT_EQ(Ask({"-H", "Host: localhost", Url("/?cmd=DEFAULT_SCRIPT")}).exit, 52);
  EXPECT_EQ(Ask({Url("/?cmd=NOCTRL;wnd=1;url=javascript:alert(document.cookie)")}).exit, 52);
  EXPECT_EQ(Ask({"-H", "X-Filler: " + std::string(9000, 'a'), Url("/?cmd=DEFAULT_SCRIPT")}).exit, 52);

  const Answer escaped = Ask({Url("/?cmd=NOCTRL;wnd=1;url=http://a/'><script>alert(1)</script>")});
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
  EXPECT_EQ(Ask({Url("/?cmd=DEFAULT_SCRIPT")}).exit, 0);
}

// Another program holds the broker's port first: StartBroker says so, and
// a page's requests to the broker's address are not sent to that program
// (nor, once a broker of the process has gone, to whoever takes its port).
TEST_F(BrokerTest, APortAnotherProgramHoldsIsAnErrorAndThePageIsNotSentThere) {
  const int holder = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::listen(holder, 4), 0);
  socklen_t length = sizeof a;
  ::getsockname(holder, reinterpret_cast<sockaddr*>(&a), &length);
  const int held = ntohs(a.sin_port);
  SetBrokerAddress(kDefaultBrokerHost, held);

  ComPtr<CFolioBroker> second = folio::com::Make<CFolioBroker>();
  EXPECT_EQ(second->StartBroker(Bstr(u"").get(), 0, Bstr(u"").get()), HRESULT_FROM_WIN32(10048));
  EXPECT_EQ(ErrorDescription(), u"The broker cannot listen on 127.0.0.1:" + folio::core::FormatInt(held) +
                                    u": another program holds the port. The page's requests to it are not sent.");
  EXPECT_EQ(second->ListeningPort(), 0);

  const std::u16string page = u"file:///srv/app/page.html";
  for (const std::u16string host : {u"127.0.0.1", u"localhost", u"LOCALHOST."}) {
    const std::u16string target = u"http://" + host + u":" + folio::core::FormatInt(held) + u"/?cmd=DEFAULT_SCRIPT";
    EXPECT_EQ(folio::net::PageReachOf(page, target), folio::net::PageReach::kRefused) << folio::core::Utf16ToUtf8(host);
  }
  // Another site's port of that number, and the broker that listens, are
  // reached as before.
  EXPECT_EQ(folio::net::PageReachOf(page, u"http://srv.test:" + folio::core::FormatInt(held) + u"/"),
            folio::net::PageReach::kAllowed);
  EXPECT_EQ(folio::net::PageReachOf(page, folio::core::Utf8ToUtf16(Url("/?cmd=DEFAULT_SCRIPT"))),
            folio::net::PageReach::kAllowed);
  pollfd asked{holder, POLLIN, 0};
  EXPECT_EQ(::poll(&asked, 1, 0), 0);  // nothing came to the holder
  ::close(holder);

  // The broker gone, its port is no longer reached either.
  const std::u16string gone = folio::core::Utf8ToUtf16(Url("/?cmd=DEFAULT_SCRIPT"));
  broker = nullptr;
  EXPECT_EQ(folio::net::PageReachOf(page, gone), folio::net::PageReach::kRefused);
}

TEST_F(BrokerTest, ABrokerDestroyedMidAnswerAndAnotherThatServesOn) {
  TestServer server;
  Reply paced = Reply::Text("", "text/plain");
  paced.pieces = {"first ", "second ", "third"};
  paced.pacer = std::make_shared<Pacer>();
  server.Answer("/slow.txt", paced);
  paced.pacer->Release(1);
  const std::vector<std::string> slow = WithToken({Url("/" + server.Url("/slow.txt"))});
  auto pending = std::async(std::launch::async, [slow] { return Curl(slow); });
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

  const Answer served = Ask({Url("/?cmd=DEFAULT_SCRIPT")});
  EXPECT_EQ(served.exit, 0);
  EXPECT_EQ(served.body, Read(DOCHOST_ISLAND_SCRIPT));
  second = nullptr;
}

// A page the broker relays runs with the zone and origin of the site it came
// from, never this computer's: a relayed page of the internet stays one,
// and reaches the broker's own answers only.
TEST_F(BrokerTest, APageItRelaysIsOfTheSiteItCameFrom) {
  ASSERT_EQ(folio::net::SetZoneMapping(URLZONE_TRUSTED, u"http://trusted.test", SZM_CREATE), S_OK);
  const auto at = [this](const std::string& target) { return folio::core::Utf8ToUtf16(Url(target)); };
  const struct {
    std::string target;
    DWORD zone;
    std::optional<std::string> origin;
  } cases[] = {
      {"/http://site.test/app/page.html", URLZONE_INTERNET, "http:site.test"},
      {"/http://site.test:8080/app/page.html?x=1", URLZONE_INTERNET, "http:site.test:8080"},
      {"/http://trusted.test/app/page.html", URLZONE_TRUSTED, "http:trusted.test"},
      {"/?cmd=FOLIO;wnd=7;url=http://site.test/app/a.fol", URLZONE_INTERNET, "http:site.test"},
      {"/?cmd=x;url=http://site.test/app/a.fol", URLZONE_INTERNET, "http:site.test"},
      {"/" + Url("/http://site.test/app/a.fol"), URLZONE_INTERNET, "http:site.test"},
      {"/file://" + site.string() + "/index.html", URLZONE_LOCAL_MACHINE, "file:"},
      // The broker's own answers are its own.
      {"/?cmd=DEFAULT_SCRIPT", URLZONE_INTRANET, "http:127.0.0.1:" + std::to_string(port)},
      {"/img/b.gif", URLZONE_INTRANET, "http:127.0.0.1:" + std::to_string(port)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(folio::net::UrlZone(at(c.target)), c.zone) << c.target;
    EXPECT_EQ(folio::net::SecurityId(at(c.target)), c.origin) << c.target;
  }
  const std::u16string page = at("/http://site.test/app/page.html");
  EXPECT_EQ(folio::net::PageReachOf(page, at("/?cmd=DEFAULT_SCRIPT")), folio::net::PageReach::kAllowed);
  EXPECT_EQ(folio::net::PageReachOf(page, at("/img/b.gif")), folio::net::PageReach::kAllowed);
  EXPECT_EQ(folio::net::PageReachOf(page, at("/http://site.test/app/other.html")), folio::net::PageReach::kAllowed);
  EXPECT_EQ(folio::net::PageReachOf(page, at("/http://intranet.test/secret")), folio::net::PageReach::kRefused);
  EXPECT_FALSE(folio::net::ScriptsReachEachOther(page, at("/http://other.test/b.html")));
  // Started again once the page named the broker otherwise: the pages
  // relayed at that name are of their sites too.
  SetBrokerHost(u"broker.test");
  ASSERT_EQ(broker->StartBroker(Bstr(u"").get(), 0, Bstr(u"").get()), S_OK);
  const std::u16string named = u"http://broker.test:" + folio::core::FormatInt(port) + u"/http://site.test/a.html";
  EXPECT_EQ(folio::net::SecurityId(named), "http:site.test");
  // Its pages outlive the broker.
  broker = nullptr;
  EXPECT_EQ(folio::net::UrlZone(page), URLZONE_INTERNET);
}

namespace {

// The broker's listener on a virtual clock: a connection's second passes
// only when the test moves the clock.
struct BrokerClockTest : BrokerTest {
  void SetUp() override {
    scope.emplace(clock);
    BrokerTest::SetUp();
  }
  // The broker goes (BrokerTest::TearDown) while the clock is still the
  // process's; then the clock is put back.
  std::shared_ptr<folio::core::VirtualClock> clock = std::make_shared<folio::core::VirtualClock>();
  std::optional<folio::core::ScopedClock> scope;

  int Connect() const {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    EXPECT_EQ(::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    return s;
  }
};

bool WaitFor(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return done();
}

// Whether the broker has closed the connection: its end has come (waiting
// at most `wait` for it).
bool Closed(int socket, std::chrono::milliseconds wait) {
  pollfd p{socket, POLLIN, 0};
  if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0) return false;
  char byte;
  return ::recv(socket, &byte, 1, MSG_DONTWAIT) <= 0;
}

int Threads() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  return -1;
}

}  // namespace

// A connection that sends nothing for a second, or keeps its request's head
// coming past the limit, is closed; the page's request is not held up.
TEST_F(BrokerClockTest, AConnectionThatSendsNothingForASecondIsClosed) {
  const int silent = Connect();
  const int halfway = Connect();
  const std::string part = "GET /?cmd=DEFAULT_SCRIPT HTTP/1.1\r\nHost: ";
  ASSERT_EQ(::send(halfway, part.data(), part.size(), MSG_NOSIGNAL), static_cast<ssize_t>(part.size()));
  const int endless = Connect();
  const std::string filler = "GET / HTTP/1.1\r\nX-Filler: " + std::string(kMaxBrokerRequest, 'a');
  ASSERT_EQ(::send(endless, filler.data(), filler.size(), MSG_NOSIGNAL), static_cast<ssize_t>(filler.size()));
  EXPECT_TRUE(Closed(endless, std::chrono::seconds(60)));
  ASSERT_TRUE(WaitFor([] { return CFolioBroker::LiveConnections() == 2; }));

  clock->Advance(std::chrono::milliseconds(999));
  // The page's request is answered (through the listener, after the clock
  // moved) while the two wait for theirs.
  EXPECT_EQ(Ask({Url("/?cmd=DEFAULT_SCRIPT")}).body, Read(DOCHOST_ISLAND_SCRIPT));
  EXPECT_FALSE(Closed(silent, std::chrono::milliseconds(0)));
  EXPECT_FALSE(Closed(halfway, std::chrono::milliseconds(0)));

  clock->Advance(std::chrono::milliseconds(1));
  EXPECT_TRUE(Closed(silent, std::chrono::seconds(60)));
  EXPECT_TRUE(Closed(halfway, std::chrono::seconds(60)));
  for (int s : {silent, halfway, endless}) ::close(s);
}

// Others hold 1,100 connections that send next to nothing, in a process of
// 1,024 descriptors: the broker keeps at most MaxConnections open, with no
// thread for any of them, and the page's own requests are answered.
TEST_F(BrokerClockTest, ThePagesRequestsAreAnsweredWhileOthersHoldAThousandConnections) {
  constexpr int kHeld = 1100;
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
  if (before.rlim_max != RLIM_INFINITY && before.rlim_max < kHeld + 64)
    GTEST_SKIP() << "the holder of the connections cannot have " << kHeld << " descriptors";
  rlimit limited = before;
  limited.rlim_cur = 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limited), 0);
  struct Restore {
    rlimit limit;
    ~Restore() { ::setrlimit(RLIMIT_NOFILE, &limit); }
  } restore{before};

  TestServer server;
  server.Answer("/app/notes.txt", Reply::Text("notes"));
  const int threadsBefore = Threads();
  int ready[2], release[2];
  ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(release, O_CLOEXEC), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    // Another program of the machine: it connects 1,100 times, sends half
    // a head on every other connection, and holds them all. System calls
    // only, after a fork.
    ::close(ready[0]);
    ::close(release[1]);
    rlimit more = before;
    more.rlim_cur = before.rlim_max == RLIM_INFINITY ? 4096 : std::min<rlim_t>(before.rlim_max, 4096);
    ::setrlimit(RLIMIT_NOFILE, &more);
    static const char kPart[] = "GET /?cmd=DEFAULT_SCRIPT HTTP/1.1\r\n";
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    char outcome = 'r';
    for (int i = 0; i < kHeld; ++i) {
      const int s = ::socket(AF_INET, SOCK_STREAM, 0);
      if (s < 0 || ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        outcome = 'x';
        break;
      }
      if (i % 2) ::send(s, kPart, sizeof kPart - 1, MSG_NOSIGNAL);
    }
    if (::write(ready[1], &outcome, 1) != 1) ::_exit(2);
    char byte;
    while (::read(release[0], &byte, 1) < 0 && errno == EINTR) {
    }
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(release[0]);
  pollfd held{ready[0], POLLIN, 0};
  ASSERT_EQ(::poll(&held, 1, 120000), 1);
  char outcome = 0;
  ASSERT_EQ(::read(ready[0], &outcome, 1), 1);
  EXPECT_EQ(outcome, 'r');

  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Ask({Url("/?cmd=DEFAULT_SCRIPT")}).body, Read(DOCHOST_ISLAND_SCRIPT)) << i;
    EXPECT_EQ(Ask({Url("/" + server.Url("/app/notes.txt"))}).body, "notes") << i;
  }
  EXPECT_LE(CFolioBroker::LiveConnections(), kDefaultMaxBrokerConnections);
  EXPECT_LE(Threads(), threadsBefore + 4);

  ::close(release[1]);
  int status = 0;
  while (::waitpid(holder, &status, 0) < 0 && errno == EINTR) {
  }
  ::close(ready[0]);
}

// The broker's MaxConnections setting: at the limit, a connection whose
// request is still coming makes room for the page's; a value the broker
// cannot keep is refused with the reason.
TEST_F(BrokerClockTest, TheMaxConnectionsSetting) {
  const auto start = [this](DWORD value) {
    EXPECT_EQ(folio::com::RegSetDword(HKEY_CURRENT_USER, kBrokerSettingsKey, kMaxConnectionsValue, value),
              ERROR_SUCCESS);
    broker = nullptr;
    port = FreePort();
    SetBrokerAddress(kDefaultBrokerHost, port);
    broker = folio::com::Make<CFolioBroker>();
    return broker->StartBroker(Bstr(u"").get(), 0, Bstr(u"").get());
  };
  for (const DWORD refused : {0u, 1025u}) {
    EXPECT_EQ(start(refused), E_INVALIDARG) << refused;
    EXPECT_EQ(ErrorDescription(), u"The broker's setting MaxConnections is " + folio::core::FormatInt(refused) +
                                      u": the broker keeps 1 to 1024 connections at once.");
    EXPECT_EQ(broker->ListeningPort(), 0);
  }
  ASSERT_EQ(folio::com::RegSetString(HKEY_CURRENT_USER, kBrokerSettingsKey, kMaxConnectionsValue, u"64"),
            ERROR_SUCCESS);
  broker = folio::com::Make<CFolioBroker>();
  EXPECT_EQ(broker->StartBroker(Bstr(u"").get(), 0, Bstr(u"").get()), E_INVALIDARG);

  ASSERT_EQ(start(2), S_OK);
  const int first = Connect(), second = Connect();
  ASSERT_TRUE(WaitFor([] { return CFolioBroker::LiveConnections() == 2; }));
  EXPECT_EQ(Ask({Url("/?cmd=DEFAULT_SCRIPT")}).body, Read(DOCHOST_ISLAND_SCRIPT));
  // The first of the two made room; the second still waits.
  EXPECT_TRUE(Closed(first, std::chrono::seconds(60)));
  EXPECT_FALSE(Closed(second, std::chrono::milliseconds(0)));
  ::close(first);
  ::close(second);
}
