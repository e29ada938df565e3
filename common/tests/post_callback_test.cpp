// The posting callback over the scripted source on a virtual clock: what it
// tells the binding (verb, body, headers, bind flags), the answer's chunks
// and end, its own time-out wait, and a copy of the body that cannot be made.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "com/message_queue.h"
#include "common/post_callback.h"
#include "core/clock.h"
#include "core/wtext.h"
#include "net/scripted_source.h"
#include "net/source.h"
#include "callback_owner.h"
#include "test_support.h"

namespace folio::common {
namespace {

using namespace std::chrono_literals;
using net::Script;

class Poster : public testing::CallbackOwner<CPaxelBindStatusCallback2> {
 public:
  HRESULT Post(std::u16string url, std::string_view body, DWORD flags, UINT timeOut = 120000) {
    Prepare(timeOut, false);
    return current->StartPost(this, 949, &Poster::OnData, &Poster::OnStatus, url.c_str(), nullptr, body, flags,
                              u"2,5,0,31");
  }
};

constexpr DWORD kAsync = 0x22033;

class PostCallbackTest : public ::testing::Test {
 protected:
  com::testing::StaThread sta;
  std::shared_ptr<core::VirtualClock> clock = std::make_shared<core::VirtualClock>();
  core::ScopedClock scoped{clock};
  std::shared_ptr<net::ScriptedSource> source = std::make_shared<net::ScriptedSource>(clock);
  net::ScopedSource installed{source};
  Poster poster;
};

const char16_t kHeaders[] =
    u"Content-Type:multipart/form-data; boundary=mellow77&quartzel&tavrel&pilgor&rondel&19981231\r\n"
    u"X-UIClient:N40/T2,5,0,31\r\n";

TEST_F(PostCallbackTest, TheBodyAndItsHeadersGoWithThePost) {
  source->On(u"http://server.test/svc.do", Script().Respond().Data("ans").Data("wer").Finish());
  const std::string body("part\0\xFF" "data", 10);
  EXPECT_EQ(poster.Post(u"http://server.test/svc.do", body, 0xB0), S_OK);
  EXPECT_EQ(poster.log, (std::vector<std::string>{"data ans", "data wer", "end"}));
  ASSERT_EQ(source->Requests().size(), 1u);
  const net::Request sent = source->Requests()[0];
  EXPECT_EQ(sent.verb, net::Verb::Post);
  EXPECT_EQ(sent.body, body);
  EXPECT_EQ(sent.headers, kHeaders);
  EXPECT_FALSE(poster.timer.IsRunning());
}

TEST_F(PostCallbackTest, WhatTheBindingIsToldAndTheNegotiation) {
  Poster::Callback* callback = nullptr;
  com::ComPtr<Poster::Callback> made;
  ASSERT_EQ(Poster::Callback::CreateInstance(std::addressof(made)), S_OK);
  callback = made.get();
  ASSERT_EQ(callback->SetPostData("body", 4), S_OK);

  DWORD flags = 7;
  BINDINFO info{};
  info.cbSize = sizeof info;
  EXPECT_EQ(callback->GetBindInfo(nullptr, &info), E_INVALIDARG);
  EXPECT_EQ(callback->GetBindInfo(&flags, nullptr), E_INVALIDARG);
  ASSERT_EQ(callback->GetBindInfo(&flags, &info), S_OK);
  EXPECT_EQ(flags, 0xB0u);  // before a post: the synchronous flags
  EXPECT_EQ(info.cbSize, 84u);
  EXPECT_EQ(info.dwBindVerb, BINDVERB_POST);
  EXPECT_EQ(info.stgmedData.tymed, TYMED_HGLOBAL);
  EXPECT_EQ(info.cbstgmedData, 4u);
  EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(info.stgmedData.hGlobal)), 4), "body");
  GlobalUnlock(info.stgmedData.hGlobal);
  EXPECT_EQ(info.stgmedData.pUnkForRelease, static_cast<IBindStatusCallback*>(callback));
  // The binding releases the callback, and the block stays the callback's.
  ReleaseBindInfo(&info);
  ASSERT_EQ(callback->GetBindInfo(&flags, &info), S_OK);
  EXPECT_EQ(info.cbstgmedData, 4u);
  ReleaseBindInfo(&info);

  LPWSTR headers = nullptr;
  EXPECT_EQ(callback->BeginningTransaction(u"http://x/", u"", 0, nullptr), E_POINTER);
  EXPECT_EQ(callback->BeginningTransaction(u"http://x/", u"", 0, &headers), S_OK);
  ASSERT_TRUE(headers);
  EXPECT_EQ(std::u16string(headers),
            u"Content-Type:multipart/form-data; boundary=mellow77&quartzel&tavrel&pilgor&rondel&19981231\r\n"
            u"X-UIClient:N40/T\r\n");
  CoTaskMemFree(headers);
  EXPECT_EQ(callback->OnResponse(200, u"", u"", nullptr), E_POINTER);
  LPWSTR more = reinterpret_cast<LPWSTR>(1);
  EXPECT_EQ(callback->OnResponse(200, u"", u"", &more), S_OK);
  EXPECT_EQ(more, nullptr);

  // GET sends no body and no headers; an unknown verb is refused.
  callback->SetVerb(BINDVERB_GET);
  ASSERT_EQ(callback->GetBindInfo(&flags, &info), S_OK);
  EXPECT_EQ(info.stgmedData.tymed, TYMED_NULL);
  EXPECT_EQ(callback->BeginningTransaction(u"http://x/", u"", 0, &headers), S_OK);
  EXPECT_EQ(headers, nullptr);
  callback->SetVerb(BINDVERB_CUSTOM);
  EXPECT_EQ(callback->GetBindInfo(&flags, &info), E_FAIL);
  LONG priority = 5;
  EXPECT_EQ(callback->GetPriority(&priority), S_OK);
  EXPECT_EQ(priority, 0);
  EXPECT_EQ(callback->GetPriority(nullptr), S_OK);
}

// A body too large to copy is refused before anything is sent.
TEST_F(PostCallbackTest, ABodyThatCannotBeCopiedIsOutOfMemory) {
  source->On(u"http://server.test/*", Script::Ok("x"));
  const char small[4] = {};
  EXPECT_EQ(poster.Post(u"http://server.test/big", std::string_view(small, size_t{std::numeric_limits<DWORD>::max()} + 1),
                        kAsync),
            E_OUTOFMEMORY);
  EXPECT_TRUE(source->Requests().empty());
}

// Responses, progress and data each begin the wait anew; only silence
// longer than the time-out ends the post.
TEST_F(PostCallbackTest, SilenceTimesOutAndNewsHoldsTheTimeOutOff) {
  source->On(u"http://server.test/slow",
             Script().At(3s).Respond().At(6s).Data("a").At(9s).Data("b").At(12s).Finish());
  poster.Post(u"http://server.test/slow", "q", kAsync, 5000);
  for (int i = 0; i < 4; ++i) {
    com::PumpMessages();
    clock->Advance(3s);
  }
  poster.Finish();
  EXPECT_EQ(poster.log, (std::vector<std::string>{"data a", "data b", "end"}));

  poster.log.clear();
  source->On(u"http://server.test/silent", Script().Respond());
  poster.Post(u"http://server.test/silent", "q", kAsync, 5000);
  com::PumpMessages();
  clock->Advance(4999ms);
  com::PumpMessages();
  EXPECT_TRUE(poster.log.empty());
  clock->Advance(1ms);
  poster.Finish();
  ASSERT_EQ(poster.log.size(), 1u);
  EXPECT_TRUE(poster.log[0].ends_with(" TimeOut")) << poster.log[0];
}

}  // namespace
}  // namespace folio::common
