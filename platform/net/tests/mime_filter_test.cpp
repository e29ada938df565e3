// MIME filters between a binding's source and its callback: a filter the
// process registers for a type changes the bytes and the type of http and
// file: downloads of that type, and of no other.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>

#include "com/message_queue.h"
#include "com/registry.h"
#include "core/clock.h"
#include "net/protocol.h"
#include "net/scripted_source.h"
#include "recording_callback.h"
#include "test_support.h"

using namespace folio;
using namespace std::chrono_literals;
using com::ComPtr;
using net::Script;
using net::testing::BindUrl;
using net::testing::RecordingCallback;
using net::testing::RunUntilIdle;

namespace {

// Upper-cases what it reads and calls it "text/plain", as a filter of the
// system does: data reports pass through it to the binding.
class UpperFilter final : public com::Object<IInternetProtocol, IInternetProtocolSink> {
 public:
  static inline int starts = 0;
  static inline int terminations = 0;
  static inline std::u16string startType;
  static inline std::u16string url;

  HRESULT Start(LPCWSTR type, IInternetProtocolSink* sink, IInternetBindInfo* info, DWORD flags,
                ULONG_PTR reserved) override {
    auto* data = reinterpret_cast<PROTOCOLFILTERDATA*>(reserved);
    if (!(flags & PI_FILTER_MODE) || !data || !data->pProtocol) return E_INVALIDARG;
    ++starts;
    startType = type;
    LPOLESTR text = nullptr;
    ULONG fetched = 0;
    if (info && SUCCEEDED(info->GetBindString(BINDSTRING_URL, &text, 1, &fetched)) && fetched == 1) {
      url = text;
      CoTaskMemFree(text);
    }
    m_incoming = data->pProtocol;
    m_sink = sink;
    return S_OK;
  }
  HRESULT Read(void* pv, ULONG cb, ULONG* read) override {
    if (!m_reported) {
      m_reported = true;
      m_sink->ReportProgress(BINDSTATUS_VERIFIEDMIMETYPEAVAILABLE, u"text/plain");
    }
    HRESULT hr = m_incoming->Read(pv, cb, read);
    for (ULONG i = 0; i < *read; ++i) {
      char& c = static_cast<char*>(pv)[i];
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return hr;
  }
  HRESULT Terminate(DWORD options) override {
    ++terminations;
    m_sink = nullptr;
    return m_incoming->Terminate(options);
  }
  HRESULT Continue(PROTOCOLDATA*) override { return S_OK; }
  HRESULT Abort(HRESULT, DWORD) override { return S_OK; }
  HRESULT Suspend() override { return E_NOTIMPL; }
  HRESULT Resume() override { return E_NOTIMPL; }
  HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_FAIL; }
  HRESULT LockRequest(DWORD) override { return S_OK; }
  HRESULT UnlockRequest() override { return S_OK; }

  HRESULT Switch(PROTOCOLDATA*) override { return E_NOTIMPL; }
  HRESULT ReportProgress(ULONG status, LPCWSTR text) override { return m_sink->ReportProgress(status, text); }
  HRESULT ReportData(DWORD flags, ULONG progress, ULONG maximum) override {
    return m_sink ? m_sink->ReportData(flags, progress, maximum) : E_FAIL;
  }
  HRESULT ReportResult(HRESULT hr, DWORD error, LPCWSTR text) override {
    return m_sink->ReportResult(hr, error, text);
  }

 private:
  ComPtr<IInternetProtocol> m_incoming;
  ComPtr<IInternetProtocolSink> m_sink;
  bool m_reported = false;
};

constexpr char16_t kType[] = u"text/x-upper";

class MimeFilter : public ::testing::Test {
 protected:
  MimeFilter()
      : m_clock(std::make_shared<core::VirtualClock>()),
        m_source(std::make_shared<net::ScriptedSource>(m_clock)),
        m_installed(m_source) {
    UpperFilter::starts = UpperFilter::terminations = 0;
    EXPECT_EQ(CoInternetGetSession(0, m_session.put(), 0), S_OK);
    EXPECT_EQ(m_session->RegisterMimeFilter(m_factory.get(), CLSID{}, u"Text/X-Upper"), S_OK);
  }
  ~MimeFilter() override { m_session->UnregisterMimeFilter(m_factory.get(), kType); }

  static ComPtr<RecordingCallback> AsyncCallback() {
    auto callback = com::Make<RecordingCallback>();
    callback->bindFlags = BINDF_ASYNCHRONOUS | BINDF_ASYNCSTORAGE;
    return callback;
  }
  static std::vector<std::string> TypesHeard(const RecordingCallback& callback) {
    std::vector<std::string> types;
    for (ULONG status : {BINDSTATUS_MIMETYPEAVAILABLE, BINDSTATUS_VERIFIEDMIMETYPEAVAILABLE})
      for (const auto& note : callback.ProgressOf(status)) types.push_back(note.text);
    return types;
  }

  com::testing::TempHome m_home;
  std::shared_ptr<core::VirtualClock> m_clock;
  std::shared_ptr<net::ScriptedSource> m_source;
  net::ScopedSource m_installed;
  ComPtr<IInternetSession> m_session;
  ComPtr<IClassFactory> m_factory = com::Make<com::ClassFactory<UpperFilter>>();
};

TEST_F(MimeFilter, AnHttpDownloadOfTheTypeReadsThroughTheFilterWhileItArrives) {
  m_source->On(u"http://server.test/doc", Script().Respond(200, u"text/x-upper").Data("ab").At(5s).Data("cd").Finish());
  auto callback = AsyncCallback();
  ASSERT_EQ(BindUrl(u"http://server.test/doc", callback.get()), MK_S_ASYNCHRONOUS);
  com::PumpMessages();
  EXPECT_EQ(callback->Data(), "AB");
  EXPECT_EQ(callback->Stops(), 0);  // the filter has read all there is, and waits for more
  EXPECT_EQ(UpperFilter::startType, kType);
  EXPECT_EQ(UpperFilter::url, u"http://server.test/doc");
  m_clock->Advance(5s);
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(callback->Data(), "ABCD");
  EXPECT_EQ(callback->Stops(), 1);
  EXPECT_EQ(callback->StopResult(), S_OK);
  EXPECT_EQ(TypesHeard(*callback), (std::vector<std::string>{"text/x-upper", "text/plain"}));
  EXPECT_EQ(UpperFilter::terminations, 1);
  EXPECT_FALSE(callback->BrokeTheRules());
}

TEST_F(MimeFilter, OtherTypesAndUnregisteredFiltersLeaveTheBytesAlone) {
  m_source->On(u"http://server.test/csv", Script().Respond(200, u"text/csv").Data("ab").Finish());
  auto callback = AsyncCallback();
  ASSERT_EQ(BindUrl(u"http://server.test/csv", callback.get()), MK_S_ASYNCHRONOUS);
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(callback->Data(), "ab");
  EXPECT_EQ(TypesHeard(*callback), (std::vector<std::string>{"text/csv"}));

  // Unregistered, the type passes as it is.
  EXPECT_EQ(m_session->UnregisterMimeFilter(m_factory.get(), kType), S_OK);
  EXPECT_EQ(m_session->UnregisterMimeFilter(m_factory.get(), kType), S_FALSE);
  m_source->On(u"http://server.test/doc", Script().Respond(200, u"text/x-upper").Data("ab").Finish());
  callback = AsyncCallback();
  ASSERT_EQ(BindUrl(u"http://server.test/doc", callback.get()), MK_S_ASYNCHRONOUS);
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(callback->Data(), "ab");
  EXPECT_EQ(UpperFilter::starts, 0);
}

TEST_F(MimeFilter, AFileTakesItsTypeFromTheRegisteredExtension) {
  ASSERT_EQ(com::RegSetString(HKEY_CLASSES_ROOT, u".upr", u"Content Type", kType), ERROR_SUCCESS);
  const auto dir = std::filesystem::path(m_home.dir());
  std::ofstream(dir / "a.upr") << "hello";
  std::ofstream(dir / "a.txt") << "hello";
  struct Case {
    const char* name;
    const char* data;
    std::vector<std::string> types;
  } cases[] = {
      {"a.upr", "HELLO", {"text/x-upper", "text/plain"}},
      {"a.txt", "hello", {"text/plain"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto callback = AsyncCallback();
    const std::u16string url = u"file://" + core::Utf8ToUtf16((dir / c.name).string());
    ASSERT_EQ(BindUrl(url, callback.get()), MK_S_ASYNCHRONOUS);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(callback->StopResult(), S_OK);
    EXPECT_EQ(callback->Data(), c.data);
    EXPECT_EQ(TypesHeard(*callback), c.types);
  }
}

}  // namespace
