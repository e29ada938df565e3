#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/clock.h"
#include "core/wtext.h"
#include "net/scripted_source.h"
#include "net/wininet.h"
#include "net_testserver/test_server.h"

using namespace folio;
using namespace std::chrono_literals;
using net::testing::Reply;
using net::testing::TestServer;

namespace {

// Closes a handle at the end of a scope.
struct Handle {
  HINTERNET h;
  ~Handle() {
    if (h) InternetCloseHandle(h);
  }
  operator HINTERNET() const { return h; }
};

// The way the components download a picture: the whole body, in reads of
// up to 8192 bytes.
std::string ReadAll(HINTERNET request) {
  std::string body;
  char buffer[8192];
  DWORD read = 0;
  while (InternetReadFile(request, buffer, sizeof buffer, &read) && read > 0) body.append(buffer, read);
  return body;
}

DWORD StatusCode(HINTERNET request) {
  DWORD status = 0, length = sizeof status;
  EXPECT_TRUE(HttpQueryInfo(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length, nullptr));
  return status;
}

}  // namespace

TEST(WinInet, GetsTheWholeBodyAndItsStatus) {
  TestServer server;
  std::string picture(50000, '\0');
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<char>(i * 7);
  Reply reply = Reply::Text(picture, "image/png");
  reply.framing = Reply::Framing::Chunked;
  server.Answer("/pic.png", reply);

  Handle session{InternetOpen(u"ImageDownload", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0)};
  ASSERT_NE(session.h, nullptr);
  const char16_t accept[] = u"Accept: */*";
  Handle request{InternetOpenUrl(session, server.WUrl("/pic.png").c_str(), accept, 11, 0, 0)};
  ASSERT_NE(request.h, nullptr) << GetLastError();
  EXPECT_EQ(StatusCode(request), 200u);
  EXPECT_EQ(ReadAll(request), picture);

  WCHAR text[64];
  DWORD length = sizeof text;
  ASSERT_TRUE(HttpQueryInfo(request, HTTP_QUERY_CONTENT_TYPE, text, &length, nullptr));
  EXPECT_EQ(std::u16string(text, length / sizeof(WCHAR)), u"image/png");
  length = 2;
  EXPECT_FALSE(HttpQueryInfo(request, HTTP_QUERY_STATUS_TEXT, text, &length, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(length, 6u);  // "OK" and its terminator, in bytes
  EXPECT_FALSE(HttpQueryInfo(request, HTTP_QUERY_LOCATION, text, &length, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_HTTP_HEADER_NOT_FOUND);

  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].HeaderValue("User-Agent"), "ImageDownload");
  EXPECT_EQ(requests[0].HeaderValue("Accept"), "*/*");
}

TEST(WinInet, AnErrorStatusIsAnAnswerTheCallerChecks) {
  TestServer server;
  server.Answer("/missing.png", Reply::Status(404, "<h1>missing</h1>"));
  Handle session{InternetOpen(u"WinInetDownload", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0)};
  Handle request{InternetOpenUrl(session, server.WUrl("/missing.png").c_str(), nullptr, 0, 0, 0)};
  ASSERT_NE(request.h, nullptr);
  EXPECT_EQ(StatusCode(request), 404u);
  EXPECT_EQ(ReadAll(request), "<h1>missing</h1>");
}

TEST(WinInet, FailuresToOpenAreReportedByTheLastError) {
  int closedPort;
  {
    TestServer gone;
    closedPort = gone.Port();
  }
  Handle session{InternetOpen(u"test", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0)};
  struct Case {
    std::u16string url;
    DWORD error;
  };
  for (const Case& c : {Case{u"http://127.0.0.1:" + core::FormatInt(closedPort) + u"/x", ERROR_INTERNET_CANNOT_CONNECT},
                        Case{u"gopher://host/", ERROR_INTERNET_UNRECOGNIZED_SCHEME},
                        Case{u"not a url", ERROR_INTERNET_INVALID_URL},
                        Case{u"/no/such/file.png", ERROR_FILE_NOT_FOUND}}) {
    SetLastError(0);
    EXPECT_EQ(InternetOpenUrl(session, c.url.c_str(), nullptr, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), c.error) << core::Utf16ToUtf8(c.url);
  }
}

TEST(WinInet, ReadsLocalFilesWhichHaveNoHttpStatus) {
  auto path = std::filesystem::temp_directory_path() / ("folio-wininet-" + std::to_string(::getpid()) + ".txt");
  std::ofstream(path) << "local bytes";
  Handle session{InternetOpen(u"test", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0)};
  Handle request{InternetOpenUrl(session, core::Utf8ToUtf16(path.string()).c_str(), nullptr, 0, 0, 0)};
  ASSERT_NE(request.h, nullptr);
  EXPECT_EQ(ReadAll(request), "local bytes");
  DWORD status = 0, length = sizeof status;
  EXPECT_FALSE(HttpQueryInfo(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
  std::filesystem::remove(path);
}

TEST(WinInet, HandlesAreCheckedAndClosingASessionClosesItsRequests) {
  TestServer server;
  server.Answer("/a", Reply::Text("a"));
  HINTERNET session = InternetOpen(u"test", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  HINTERNET request = InternetOpenUrl(session, server.WUrl("/a").c_str(), nullptr, 0, 0, 0);
  ASSERT_NE(request, nullptr);
  char buffer[4];
  DWORD read = 0;
  EXPECT_FALSE(InternetReadFile(session, buffer, sizeof buffer, &read));
  EXPECT_EQ(GetLastError(), ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
  EXPECT_TRUE(InternetCloseHandle(session));
  EXPECT_FALSE(InternetReadFile(request, buffer, sizeof buffer, &read));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(InternetCloseHandle(request));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(InternetOpen(u"test", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, INTERNET_FLAG_ASYNC), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(WinInet, AServerThatNeverAnswersTimesOutOnTheVirtualClock) {
  auto clock = std::make_shared<core::VirtualClock>();
  core::ScopedClock scope(clock);
  auto source = std::make_shared<net::ScriptedSource>(clock);
  net::ScopedSource installed(source);
  source->On(u"http://hang.test/*", net::Script());

  HINTERNET result = reinterpret_cast<HINTERNET>(1);
  DWORD error = 0;
  std::thread caller([&] {
    Handle session{InternetOpen(u"test", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0)};
    result = InternetOpenUrl(session, u"http://hang.test/pic.png", nullptr, 0, 0, 0);
    error = GetLastError();
  });
  while (source->Requests().empty()) std::this_thread::yield();
  clock->Advance(net::kInternetReceiveTimeout);
  caller.join();
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(error, ERROR_INTERNET_TIMEOUT);
  EXPECT_EQ(source->Running(), 0u);  // the transfer was aborted
}

TEST(WinInet, ASessionsReceiveTimeOutBoundsEachWait) {
  auto clock = std::make_shared<core::VirtualClock>();
  core::ScopedClock scope(clock);
  auto source = std::make_shared<net::ScriptedSource>(clock);
  net::ScopedSource installed(source);
  source->On(u"http://slow.test/*", net::Script().Respond(200, u"image/png").Data("first"));

  Handle session{InternetOpen(u"test", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0)};
  DWORD timeout = 5000;
  ASSERT_TRUE(InternetSetOptionW(session, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout));
  Handle request{InternetOpenUrl(session, u"http://slow.test/pic.png", nullptr, 0, 0, 0)};
  ASSERT_NE(request.h, nullptr);
  // A request is no session; other options and sizes are refused.
  EXPECT_FALSE(InternetSetOptionW(request, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout));
  EXPECT_EQ(GetLastError(), ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
  EXPECT_FALSE(InternetSetOptionW(session, 2, &timeout, sizeof timeout));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  char buffer[16];
  DWORD read = 0;
  ASSERT_TRUE(InternetReadFile(request, buffer, sizeof buffer, &read));
  EXPECT_EQ(read, 5u);
  std::atomic<bool> started{false}, done{false};
  BOOL result = TRUE;
  DWORD error = 0;
  std::thread reader([&] {
    started = true;
    result = InternetReadFile(request, buffer, sizeof buffer, &read);
    error = GetLastError();
    done = true;
  });
  // Five seconds, not the standard minute, end the wait. The clock stands
  // still until the reader runs, then moves a second at a time, each step
  // giving the reader a moment to wake: a thread slow to start or to wake on
  // a loaded machine must not see the clock run ahead of its wait.
  while (!started) std::this_thread::yield();
  while (!done) {
    clock->Advance(std::chrono::milliseconds(1000));
    const auto wake = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
    while (!done && std::chrono::steady_clock::now() < wake) std::this_thread::yield();
  }
  reader.join();
  EXPECT_FALSE(result);
  EXPECT_EQ(error, ERROR_INTERNET_TIMEOUT);
  EXPECT_LT(clock->Now().time_since_epoch(), net::kInternetReceiveTimeout);
}

TEST(WinInet, TheNarrowFormsAndTheBytesAvailable) {
  TestServer server;
  auto pacer = std::make_shared<net::testing::Pacer>();
  Reply reply = Reply::Text("", "image/x-icon");
  reply.pieces = {"first piece", "second"};
  reply.pacer = pacer;
  server.Answer("/icon.ico", reply);
  server.Answer("/missing.ico", Reply::Status(404, "no"));

  Handle session{InternetOpenA("WEB", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0)};
  ASSERT_NE(session.h, nullptr);
  Handle request{InternetOpenUrlA(session, server.Url("/icon.ico").c_str(), nullptr, 0,
                                  INTERNET_FLAG_EXISTING_CONNECT | INTERNET_FLAG_NO_CACHE_WRITE, 0)};
  ASSERT_NE(request.h, nullptr) << GetLastError();
  char text[16] = {};
  DWORD length = sizeof text;
  ASSERT_TRUE(HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE, text, &length, nullptr));
  EXPECT_STREQ(text, "200");
  EXPECT_EQ(length, 3u);
  char small[2];
  length = sizeof small;
  EXPECT_FALSE(HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH, small, &length, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(length, 3u);  // "17" and its terminator

  // What is there to read waits for the first piece, and counts only it.
  pacer->Release();
  DWORD available = 0;
  ASSERT_TRUE(InternetQueryDataAvailable(request, &available, 0, 0));
  EXPECT_EQ(available, 11u);
  char body[32];
  DWORD read = 0;
  ASSERT_TRUE(InternetReadFile(request, body, available, &read));
  EXPECT_EQ(std::string(body, read), "first piece");
  pacer->Release();
  ASSERT_TRUE(InternetQueryDataAvailable(request, &available, 0, 0));
  EXPECT_EQ(available, 6u);
  ASSERT_TRUE(InternetReadFile(request, body, sizeof body, &read));
  ASSERT_TRUE(InternetQueryDataAvailable(request, &available, 0, 0));
  EXPECT_EQ(available, 0u);  // the end

  Handle missing{InternetOpenUrlA(session, server.Url("/missing.ico").c_str(), nullptr, 0, 0, 0)};
  ASSERT_NE(missing.h, nullptr);
  length = sizeof text;
  ASSERT_TRUE(HttpQueryInfoA(missing, HTTP_QUERY_STATUS_CODE, text, &length, nullptr));
  EXPECT_STREQ(text, "404");
  EXPECT_FALSE(InternetQueryDataAvailable(session, &available, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
}
