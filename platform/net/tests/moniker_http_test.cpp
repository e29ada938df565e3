// URL monikers against the loopback test server: what a component's
// bind-status callback hears for GETs and POSTs, bound synchronously and
// asynchronously, for redirections, failures and aborts.
#include <gtest/gtest.h>

#include <thread>

#include "com/apartment.h"
#include "com/message_queue.h"
#include "net_test_support.h"
#include "recording_callback.h"

using namespace folio;
using com::ComPtr;
using net::testing::AnswerPaced;
using net::testing::BindUrl;
using net::testing::Bytes;
using net::testing::ClosedPort;
using net::testing::RecordingCallback;
using net::testing::Reply;
using net::testing::RunUntilIdle;
using net::testing::TestServer;
using DataNote = RecordingCallback::DataNote;

namespace {

// The flags the data set and the transaction ask for: asynchronous, or
// synchronous with a fresh answer.
constexpr DWORD kAsyncFlags = BINDF_ASYNCHRONOUS | BINDF_ASYNCSTORAGE | BINDF_GETNEWESTVERSION | BINDF_NOWRITECACHE |
                              BINDF_PRAGMA_NO_CACHE | BINDF_DIRECT_READ;
constexpr DWORD kSyncFlags = BINDF_PULLDATA | BINDF_NOWRITECACHE | BINDF_GETNEWESTVERSION;

ComPtr<RecordingCallback> Callback(bool async) {
  auto callback = com::Make<RecordingCallback>();
  callback->bindFlags = async ? kAsyncFlags : kSyncFlags;
  return callback;
}

// Binds and, for an asynchronous bind, serves the queue until the binding
// has stopped. Answers BindToStorage's result.
HRESULT BindToEnd(const std::u16string& url, RecordingCallback* callback, IStream** stream = nullptr) {
  HRESULT hr = BindUrl(url, callback, stream);
  if (hr == MK_S_ASYNCHRONOUS) {
    EXPECT_TRUE(RunUntilIdle());
  }
  return hr;
}

std::string ReadAll(IStream* stream) {
  std::string out;
  char buffer[4096];
  ULONG got = 0;
  while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &got)) && got > 0) out.append(buffer, got);
  return out;
}

}  // namespace

class MonikerBindings : public ::testing::TestWithParam<Reply::Framing> {};

TEST_P(MonikerBindings, SynchronousAndAsynchronousBindsDeliverTheSameBytesWithFlagsAndSizes) {
  TestServer server;
  Reply reply;
  reply.framing = GetParam();
  reply.headers.push_back({"Content-Type", "application/x-packet; charset=x-binary"});
  reply.pieces = {Bytes(100000, 1), Bytes(150000, 2), Bytes(50001, 3)};
  server.Answer("/data.bin", reply);
  const std::string body = reply.pieces[0] + reply.pieces[1] + reply.pieces[2];
  const bool sized = GetParam() == Reply::Framing::Length;
  const std::u16string url = server.WUrl("/data.bin?id=7");

  for (bool async : {false, true}) {
    SCOPED_TRACE(async ? "asynchronous" : "synchronous");
    auto callback = Callback(async);
    ComPtr<IStream> stream;
    HRESULT hr = BindUrl(url, callback.get(), &stream);
    if (async) {
      EXPECT_EQ(hr, MK_S_ASYNCHRONOUS);
      EXPECT_FALSE(stream);
      // Only the start has been heard; the download is pending work.
      EXPECT_EQ(callback->Calls(), (std::vector<std::string>{"GetBindInfo", "OnStartBinding", "GetPriority",
                                                              "BeginningTransaction " + server.Url("/data.bin?id=7")}));
      auto pending = com::MessageQueue::Current()->DescribePending();
      ASSERT_EQ(pending.size(), 1u);
      EXPECT_EQ(pending[0], "download of " + server.Url("/data.bin"));
      ASSERT_TRUE(RunUntilIdle());
    } else {
      EXPECT_EQ(hr, S_OK);
      ASSERT_TRUE(stream);
      LARGE_INTEGER start{};
      ASSERT_EQ(stream->Seek(start, STREAM_SEEK_SET, nullptr), S_OK);
      EXPECT_TRUE(ReadAll(stream.get()) == body);
    }
    EXPECT_EQ(callback->Data().size(), body.size());
    EXPECT_TRUE(callback->Data() == body);
    EXPECT_EQ(callback->ResponseCode(), 200u);
    EXPECT_EQ(callback->CallsOf("OnProgress 13"), (std::vector<std::string>{"OnProgress 13 0/0 application/x-packet"}));

    // First, then intermediate notifications with growing sizes, then the
    // last one with everything.
    auto notes = callback->DataNotes();
    ASSERT_GE(notes.size(), 2u);
    EXPECT_EQ(notes.front().flags, BSCF_FIRSTDATANOTIFICATION);
    EXPECT_EQ(notes.back(), (DataNote{BSCF_LASTDATANOTIFICATION, static_cast<DWORD>(body.size())}));
    for (size_t i = 1; i + 1 < notes.size(); ++i) {
      EXPECT_EQ(notes[i].flags, BSCF_INTERMEDIATEDATANOTIFICATION);
      EXPECT_GT(notes[i].size, notes[i - 1].size);
    }
    // The total size is announced when the answer gives it.
    auto begin = callback->ProgressOf(BINDSTATUS_BEGINDOWNLOADDATA);
    ASSERT_EQ(begin.size(), 1u);
    EXPECT_EQ(begin[0].maximum, sized ? body.size() : 0u);
    EXPECT_EQ(begin[0].progress, notes.front().size);
    auto end = callback->ProgressOf(BINDSTATUS_ENDDOWNLOADDATA);
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0].progress, body.size());

    EXPECT_EQ(callback->CallsOf("OnStopBinding"), (std::vector<std::string>{"OnStopBinding 00000000"}));
    EXPECT_EQ(callback->Threads(), (std::set<DWORD>{GetCurrentThreadId()}));
    EXPECT_FALSE(callback->BrokeTheRules());
    EXPECT_TRUE(com::MessageQueue::Current()->IsIdle());
  }
}

INSTANTIATE_TEST_SUITE_P(Framings, MonikerBindings,
                         ::testing::Values(Reply::Framing::Length, Reply::Framing::Chunked),
                         [](const auto& info) { return info.param == Reply::Framing::Length ? "Sized" : "Chunked"; });

TEST(MonikerPost, CarriesItsBodyAndExtraHeadersExactly) {
  TestServer server;
  server.Answer("/tr/action.jsp", Reply::Text("result 0"));
  const std::string body = std::string("--mellow77\r\nContent-Disposition: form-data; name=\"control\"\r\n\r\n") +
                           std::string("a\0b\xff\xfe", 5) + "\r\n--mellow77--\r\n";

  for (bool async : {false, true}) {
    SCOPED_TRACE(async ? "asynchronous" : "synchronous");
    auto callback = Callback(async);
    callback->verb = BINDVERB_POST;
    callback->postBody = body;
    callback->extraHeaders = u"Content-Type:multipart/form-data; boundary=mellow77\r\nX-UIClient:N40/T1.0.0.7\r\n";
    EXPECT_EQ(BindToEnd(server.WUrl("/tr/action.jsp?x=1"), callback.get()), async ? MK_S_ASYNCHRONOUS : S_OK);

    auto request = server.Requests().back();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/tr/action.jsp?x=1");
    EXPECT_TRUE(request.body == body);
    EXPECT_EQ(request.HeaderValue("Content-Type"), "multipart/form-data; boundary=mellow77");
    EXPECT_EQ(request.HeaderValue("X-UIClient"), "N40/T1.0.0.7");
    EXPECT_EQ(request.HeaderValue("Content-Length"), std::to_string(body.size()));
    // BINDF_PRAGMA_NO_CACHE asks every cache on the way for a fresh answer.
    EXPECT_EQ(request.HeaderValue("Pragma"), async ? std::optional<std::string>("no-cache") : std::nullopt);

    EXPECT_EQ(callback->Data(), "result 0");
    EXPECT_EQ(callback->ResponseCode(), 200u);
    EXPECT_TRUE(callback->ResponseHeaders().starts_with(u"HTTP/1.1 200 OK\r\n"));
    EXPECT_EQ(callback->StopResult(), S_OK);
    EXPECT_FALSE(callback->BrokeTheRules());
  }
}

TEST(MonikerGet, ARedirectionIsReportedAndFollowed) {
  TestServer server;
  server.Answer("/old", Reply::Redirect(302, "/new/place"));
  server.Answer("/new/place", Reply::Text("moved here"));
  auto callback = Callback(true);
  EXPECT_EQ(BindToEnd(server.WUrl("/old"), callback.get()), MK_S_ASYNCHRONOUS);

  auto redirects = callback->CallsOf("OnProgress 3 ");
  EXPECT_EQ(redirects, (std::vector<std::string>{"OnProgress 3 0/0 " + server.Url("/new/place")}));
  auto calls = callback->Calls();
  auto redirect = std::find(calls.begin(), calls.end(), redirects.at(0));
  auto response = std::find(calls.begin(), calls.end(), "OnResponse 200");
  EXPECT_LT(redirect, response);
  EXPECT_EQ(callback->Data(), "moved here");
  EXPECT_EQ(callback->StopResult(), S_OK);
  ASSERT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(server.Requests()[1].target, "/new/place");
}

TEST(MonikerGet, ANotFoundAndARefusedConnectionEndInOneFailedStop) {
  TestServer server;
  server.Answer("/missing", Reply::Status(404, "<html>not here</html>"));
  struct Case {
    const char* name;
    std::u16string url;
    HRESULT result;
    DWORD responseCode;
  };
  const Case cases[] = {
      {"not found", server.WUrl("/missing"), INET_E_OBJECT_NOT_FOUND, 404},
      {"refused", u"http://127.0.0.1:" + core::FormatInt(ClosedPort()) + u"/x", INET_E_CANNOT_CONNECT, 0},
  };
  for (const auto& c : cases) {
    for (bool async : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (async ? " asynchronous" : " synchronous"));
      auto callback = Callback(async);
      ComPtr<IStream> stream;
      EXPECT_EQ(BindToEnd(c.url, callback.get(), &stream), async ? MK_S_ASYNCHRONOUS : c.result);
      EXPECT_FALSE(stream);
      EXPECT_EQ(callback->Stops(), 1);
      EXPECT_EQ(callback->StopResult(), c.result);
      EXPECT_FALSE(callback->StopText().empty());
      EXPECT_EQ(callback->ResponseCode(), c.responseCode);
      EXPECT_TRUE(callback->DataNotes().empty());
      EXPECT_EQ(callback->Calls().back(), "OnStopBinding " + RecordingCallback::Hex(c.result));
      EXPECT_FALSE(callback->BrokeTheRules());
    }
  }
}

TEST(MonikerAbort, InTheMiddleDeliversNoMoreDataAndOneStop) {
  TestServer server;
  auto pacer = AnswerPaced(server, "/slow", {"one;", "two;", "three;"});
  pacer->Release();
  auto callback = Callback(true);
  ComPtr<IBinding> binding;
  callback->afterData = [&](RecordingCallback& c) {
    if (binding) return;
    binding = c.Binding();
    EXPECT_EQ(binding->Abort(), S_OK);
    EXPECT_EQ(binding->Abort(), E_FAIL);  // already aborted
    pacer->Release(2);                    // what the server sends now must not arrive
  };
  EXPECT_EQ(BindToEnd(server.WUrl("/slow"), callback.get()), MK_S_ASYNCHRONOUS);

  EXPECT_EQ(callback->Data(), "one;");
  EXPECT_EQ(callback->DataNotes(), (std::vector<DataNote>{{BSCF_FIRSTDATANOTIFICATION, 4}}));
  EXPECT_EQ(callback->Stops(), 1);
  EXPECT_EQ(callback->StopResult(), E_ABORT);
  EXPECT_EQ(callback->Calls().back(), "OnStopBinding 80004004");
  EXPECT_EQ(callback->Calls().end()[-2], "OnDataAvailable 1 4");
  // Once stopped, the binding says its result was given.
  EXPECT_EQ(binding->Abort(), INET_E_RESULT_DISPATCHED);
  DWORD result = 0;
  LPOLESTR text = nullptr;
  ASSERT_EQ(binding->GetBindResult(nullptr, &result, &text, nullptr), S_OK);
  EXPECT_EQ(static_cast<HRESULT>(result), E_ABORT);
  ASSERT_TRUE(text);
  EXPECT_EQ(std::u16string(text), callback->StopText());
  CoTaskMemFree(text);
  EXPECT_FALSE(callback->BrokeTheRules());
}

TEST(MonikerAbort, FromAnotherThreadEndsASynchronousBind) {
  // As a time-out timer does: its own thread aborts while the page's thread
  // waits inside BindToStorage.
  TestServer server;
  auto pacer = AnswerPaced(server, "/slow", {"one;", "two;", "three;"});
  pacer->Release();
  auto callback = Callback(false);
  callback->afterData = [&](RecordingCallback& c) {
    ComPtr<IBinding> binding = c.Binding();
    std::thread timer([binding] { EXPECT_EQ(binding->Abort(), S_OK); });
    timer.join();
    pacer->Release(2);
  };
  ComPtr<IStream> stream;
  EXPECT_EQ(BindUrl(server.WUrl("/slow"), callback.get(), &stream), E_ABORT);
  EXPECT_FALSE(stream);
  EXPECT_EQ(callback->Data(), "one;");
  EXPECT_EQ(callback->Stops(), 1);
  EXPECT_EQ(callback->StopResult(), E_ABORT);
  EXPECT_EQ(callback->Threads(), (std::set<DWORD>{GetCurrentThreadId()}));
  EXPECT_FALSE(callback->BrokeTheRules());
}

TEST(MonikerThreads, AsynchronousCallbacksRunOnTheApartmentThreadOnly) {
  TestServer server;
  Reply reply = Reply::Text(Bytes(400000, 9));
  server.Answer("/big", reply);
  auto callback = Callback(true);
  DWORD apartmentThread = 0;
  std::vector<std::string> pendingWhileRunning;
  bool idleAtTheEnd = false;
  HRESULT hr = E_FAIL;
  std::thread apartment([&] {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    apartmentThread = GetCurrentThreadId();
    hr = BindUrl(server.WUrl("/big"), callback.get());
    pendingWhileRunning = com::MessageQueue::Current()->DescribePending();
    idleAtTheEnd = RunUntilIdle();
    CoUninitialize();
  });
  apartment.join();

  EXPECT_EQ(hr, MK_S_ASYNCHRONOUS);
  EXPECT_EQ(pendingWhileRunning, (std::vector<std::string>{"download of " + server.Url("/big")}));
  EXPECT_TRUE(idleAtTheEnd);
  EXPECT_TRUE(callback->Data() == reply.pieces[0]);
  EXPECT_GT(callback->DataNotes().size(), 1u);
  EXPECT_NE(apartmentThread, GetCurrentThreadId());
  EXPECT_EQ(callback->Threads(), (std::set<DWORD>{apartmentThread}));
  EXPECT_FALSE(callback->BrokeTheRules());
}
