// The installer's download callback: its error texts, its peek for the
// envelope, and what it forwards to its owner.
#include "installer/bind_callback.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "com/stream.h"
#include "core/clock.h"
#include "net/scripted_source.h"
#include "test_support.h"
#include "core/wtext.h"

namespace folio::installer {
namespace {

struct Owner {
  struct Data {
    DWORD flags;
    ULONGLONG total;
    bool chunk;
    std::string bytes;
  };
  std::vector<Data> data;
  std::vector<std::pair<HRESULT, std::u16string>> stops;
  std::vector<ULONG> progress;
  int objects = 0;
  void OnBindProgress(ULONG, ULONG, ULONG status, LPCWSTR) { progress.push_back(status); }
  void OnBindData(DWORD flags, ULONGLONG total, FORMATETC*, STGMEDIUM*, const BYTE* chunk, size_t length) {
    data.push_back({flags, total, chunk != nullptr,
                    chunk ? std::string(reinterpret_cast<const char*>(chunk), length) : std::string()});
    if (chunk) EXPECT_EQ(chunk[length], 0);  // zero-terminated
  }
  void OnBindStop(HRESULT result, std::u16string text) { stops.emplace_back(result, std::move(text)); }
  void OnBindObjectAvailable(REFIID, IUnknown*) { ++objects; }
};

// A download that has started and waits: the tests play the binding's
// notifications themselves.
struct Started {
  com::testing::StaThread sta;
  std::shared_ptr<core::VirtualClock> clock = std::make_shared<core::VirtualClock>();
  std::shared_ptr<net::ScriptedSource> source = std::make_shared<net::ScriptedSource>(clock);
  net::ScopedSource installed{source};
  template <typename Callback>
  void Start(Callback& callback, Owner& owner) {
    source->On(u"http://server.test/*", net::Script());
    ASSERT_TRUE(SUCCEEDED(callback->StartAsyncDownload(&owner, u"http://server.test/data", nullptr,
                                                       kInstallerBindFlags, false)));
    owner.progress.clear();
  }
};

// A stream holding the bytes, and a medium naming it.
struct Stream {
  com::ComPtr<IStream> stream;
  STGMEDIUM medium{};
  explicit Stream(const std::string& bytes) {
    CreateStreamOnHGlobal(nullptr, TRUE, stream.put());
    ULONG written = 0;
    stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    LARGE_INTEGER start{};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    medium.tymed = TYMED_ISTREAM;
    medium.pstm = stream.get();
  }
};

TEST(BindCallback, FailedBindingsHaveTheirTexts) {
  struct Case {
    HRESULT code;
    std::u16string text;
  } cases[] = {
      {static_cast<HRESULT>(0x80004004), u"0x80004004 사용자에 의해 작업이 중단 되었습니다."},
      {static_cast<HRESULT>(0x800C0003), u"0x800C0003 설정된 인터넷 세션이 없습니다. "},
      {static_cast<HRESULT>(0x800C0005), u"0x800c0005 지정한 리소스를 찾을 수 없습니다. "},
      {static_cast<HRESULT>(0x800C0006), u"0x800c0006 지정한 개체를 찾을 수 없습니다."},
      {static_cast<HRESULT>(0x800C000C), u"0x800C000C 잘못된 요청이거나 요청 내용을 서버가 인식할 수 없습니다.  "},
      {static_cast<HRESULT>(0x800C0015), u"0x800C0015 INET_E_REDIRECT_TO_DIR Error"},
      {static_cast<HRESULT>(0x800C0011), u"0x800c0011 Unknown Error"},
      {static_cast<HRESULT>(0x80070005), u"0x80070005 Unknown Error"},
  };
  for (const auto& c : cases) EXPECT_EQ(BindStatusErrorText(c.code), c.text);

  // The binding's own text, else the table's; none on success. Each stop
  // ends its download: nothing more reaches the owner.
  Started started;
  std::vector<std::pair<HRESULT, std::u16string>> stops;
  for (auto [code, text] : {std::pair<HRESULT, LPCWSTR>{static_cast<HRESULT>(0x800C0007), u"Not Found"},
                            {static_cast<HRESULT>(0x800C0008), nullptr},
                            {S_OK, nullptr}}) {
    Owner owner;
    auto callback = com::Make<CInstallBindStatusCallback<Owner>>();
    started.Start(callback, owner);
    callback->OnStopBinding(code, text);
    callback->OnStopBinding(code, text);
    ASSERT_EQ(owner.stops.size(), 1u);
    stops.push_back(owner.stops[0]);
  }
  // A bind that fails to start answers its failure and nothing follows.
  Owner none;
  auto failed = com::Make<CInstallBindStatusCallback<Owner>>();
  EXPECT_TRUE(FAILED(failed->StartAsyncDownload(&none, u"", nullptr, kInstallerBindFlags, false)));
  failed->OnStopBinding(E_FAIL, nullptr);
  EXPECT_TRUE(none.stops.empty());

  Owner owner{.stops = stops};
  ASSERT_EQ(owner.stops.size(), 3u);
  EXPECT_EQ(owner.stops[0].second, u"0x800C0007 : Not Found");
  EXPECT_EQ(owner.stops[1].second, u"0x800C0008 지정한 리소스 다운로드에 실패했습니다.");
  EXPECT_EQ(owner.stops[2].second, u"");
}

TEST(BindCallback, APrefixedEnvelopeTellsItsSizeFirst) {
  // The owners outlive the downloads, which end with the test.
  Owner owner, second;
  Started started;
  auto callback = com::Make<CInstallBindStatusCallback<Owner>>();
  started.Start(callback, owner);
  owner.data.clear();
  const std::string bytes = "0000000123vorl.secJS01" + std::string(8, 'x');
  Stream s(bytes);
  EXPECT_EQ(callback->OnDataAvailable(BSCF_FIRSTDATANOTIFICATION, static_cast<DWORD>(bytes.size()), nullptr, &s.medium),
            S_OK);
  ASSERT_EQ(owner.data.size(), 2u);
  EXPECT_FALSE(owner.data[0].chunk);
  EXPECT_EQ(owner.data[0].total, 133u);
  EXPECT_EQ(owner.data[1].bytes, bytes);
  EXPECT_EQ(CInstallBindStatusCallback<Owner>::s_bEnvelopeAtStart, 0);
  // A notification at a total already read forwards nothing, even the last.
  EXPECT_EQ(callback->OnDataAvailable(BSCF_LASTDATANOTIFICATION, static_cast<DWORD>(bytes.size()), nullptr, &s.medium),
            S_OK);
  EXPECT_EQ(owner.data.size(), 2u);

  auto other = com::Make<CInstallBindStatusCallback<Owner>>();
  started.Start(other, second);
  second.data.clear();
  // The magic at the start, announced in two parts: the first part is
  // forwarded alone, and the magic is seen in it.
  const std::string plain = "vorl.secTL01" + std::string(20, 'y');
  Stream t(plain);
  EXPECT_EQ(other->OnDataAvailable(BSCF_FIRSTDATANOTIFICATION, 12, nullptr, &t.medium), S_OK);
  EXPECT_EQ(other->OnDataAvailable(BSCF_LASTDATANOTIFICATION, static_cast<DWORD>(plain.size()), nullptr, &t.medium),
            S_OK);
  ASSERT_EQ(second.data.size(), 2u);
  EXPECT_EQ(second.data[0].bytes + second.data[1].bytes, plain);
  EXPECT_EQ(CInstallBindStatusCallback<Owner>::s_bEnvelopeAtStart, 1);
}

TEST(BindCallback, BindInfoAndObjectsFollowTheRules) {
  Owner owner;
  Started started;
  auto callback = com::Make<CInstallBindStatusCallback<Owner>>();
  started.Start(callback, owner);
  DWORD flags = 0;
  BINDINFO info{};
  EXPECT_EQ(callback->GetBindInfo(&flags, &info), E_INVALIDARG);  // no size
  info.cbSize = sizeof info;
  info.dwBindVerb = BINDVERB_POST;
  EXPECT_EQ(callback->GetBindInfo(&flags, &info), S_OK);
  EXPECT_EQ(flags, kInstallerBindFlags);
  EXPECT_EQ(info.dwBindVerb, BINDVERB_GET);
  EXPECT_EQ(info.cbSize, sizeof info);
  EXPECT_EQ(callback->GetBindInfo(nullptr, &info), E_INVALIDARG);
  IUnknown* object = static_cast<IBindStatusCallback*>(callback.get());
  EXPECT_EQ(callback->OnObjectAvailable(IStream::iid, object), E_INVALIDARG);
  EXPECT_EQ(callback->OnObjectAvailable(IClassFactory::iid, nullptr), E_INVALIDARG);
  EXPECT_EQ(callback->OnObjectAvailable(IClassFactory::iid, object), S_OK);
  EXPECT_EQ(owner.objects, 1);
  callback->OnProgress(0, 0, 13, u"");
  EXPECT_EQ(owner.progress, std::vector<ULONG>{13});
  EXPECT_EQ(ReadLeadingNumber(reinterpret_cast<const BYTE*>("0000000123vorl"), 14), 123u);
  EXPECT_EQ(ReadLeadingNumber(reinterpret_cast<const BYTE*>("x1"), 2), 0u);
}

}  // namespace
}  // namespace folio::installer
