// The screen-document MIME filter against a fake incoming protocol and
// sink: which downloads it takes (the thread's marker, a frame navigation
// for an old browser's local file, the fifth request of one unmarked
// address), how it reads (pending sources, refusals, compressed documents)
// and that each golden document, fed in the filter's chunks, becomes its
// golden page.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "com/registry.h"
#include "common/browser_window.h"
#include "core/codepage.h"
#include "core/taskmem.h"
#include "core/wtext.h"
#include "dochost/filter/folio_filter.h"
#include "dochost/frames/env_manager.h"
#include "heap_peak.h"
#include "test_support.h"
#include "win/responder.h"

using namespace folio::dochost;
using folio::com::ComPtr;

namespace {

const HWND kWindow = reinterpret_cast<HWND>(0x1234);

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Golden(const std::string& name) { return Read(std::string(DOCHOST_GOLDEN_DIR) + "/" + name); }

std::string Deflate(const std::string& plain) {
  XCompress x;
  EXPECT_EQ(x.BeginCompress(4096), 1);
  std::string out;
  long long length = static_cast<long long>(plain.size());
  if (const BYTE* bytes = x.CompressChunk(plain.data(), &length))
    out.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
  unsigned long long total = 0;
  if (const BYTE* bytes = x.FinishCompress(&length, &total))
    out.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
  x.EndCompress();
  return out;
}

// The download as the filter reads it: pieces of bytes, each followed by
// what the next read answers when it has none left (E_PENDING while more
// is to come); S_FALSE after the last.
class FakeIncoming final : public folio::com::Object<IInternetProtocol> {
 public:
  struct Step {
    std::string bytes;
    HRESULT after = E_PENDING;
  };
  std::deque<Step> steps;
  int terminations = 0;
  int reads = 0;

  void Add(const std::string& bytes, HRESULT after = E_PENDING) { steps.push_back({bytes, after}); }
  // The whole document in pieces of `piece` bytes, then the end.
  void AddInPieces(const std::string& bytes, size_t piece) {
    for (size_t at = 0; at < bytes.size(); at += piece) Add(bytes.substr(at, piece), S_OK);
    if (steps.empty()) Add("", S_FALSE);
    else steps.back().after = S_FALSE;
  }

  HRESULT Read(void* pv, ULONG cb, ULONG* read) override {
    ++reads;
    *read = 0;
    if (steps.empty()) return S_FALSE;
    Step& step = steps.front();
    if (step.bytes.empty()) {
      const HRESULT hr = step.after;
      if (hr != S_FALSE) steps.pop_front();
      return hr;
    }
    const size_t n = std::min<size_t>(cb, step.bytes.size());
    std::memcpy(pv, step.bytes.data(), n);
    step.bytes.erase(0, n);
    *read = static_cast<ULONG>(n);
    if (step.bytes.empty() && step.after == S_OK) steps.pop_front();
    return S_OK;
  }
  HRESULT Start(LPCWSTR, IInternetProtocolSink*, IInternetBindInfo*, DWORD, ULONG_PTR) override { return S_OK; }
  HRESULT Continue(PROTOCOLDATA*) override { return S_OK; }
  HRESULT Abort(HRESULT, DWORD) override { return S_OK; }
  HRESULT Terminate(DWORD) override {
    ++terminations;
    return S_OK;
  }
  HRESULT Suspend() override { return S_OK; }
  HRESULT Resume() override { return S_OK; }
  HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_FAIL; }
  HRESULT LockRequest(DWORD) override { return S_OK; }
  HRESULT UnlockRequest() override { return S_OK; }
};

class FakeSink final : public folio::com::Object<IInternetProtocolSink, IInternetBindInfo> {
 public:
  std::u16string url;
  std::vector<std::string> types;  // the types reported, in order
  int dataReports = 0;

  HRESULT Switch(PROTOCOLDATA*) override { return S_OK; }
  HRESULT ReportProgress(ULONG status, LPCWSTR text) override {
    if (status == BINDSTATUS_VERIFIEDMIMETYPEAVAILABLE) types.push_back(folio::core::Utf16ToUtf8(text));
    return S_OK;
  }
  HRESULT ReportData(DWORD, ULONG, ULONG) override {
    ++dataReports;
    return S_OK;
  }
  HRESULT ReportResult(HRESULT, DWORD, LPCWSTR) override { return S_OK; }
  HRESULT GetBindInfo(DWORD* flags, BINDINFO*) override {
    *flags = 0;
    return S_OK;
  }
  HRESULT GetBindString(ULONG type, LPOLESTR* strings, ULONG, ULONG* fetched) override {
    *fetched = 0;
    if (type != BINDSTRING_URL) return E_NOTIMPL;
    strings[0] = folio::core::TaskMemString(url);
    *fetched = 1;
    return S_OK;
  }
};

std::u16string Marked(std::u16string url, DWORD thread = GetCurrentThreadId()) {
  return url + (url.find(u'?') == std::u16string::npos ? u"?" : u"&") + ThreadMarker(thread);
}

struct Download {
  ComPtr<CFolioFilter> filter = folio::com::Make<CFolioFilter>();
  ComPtr<FakeIncoming> incoming = folio::com::Make<FakeIncoming>();
  ComPtr<FakeSink> sink = folio::com::Make<FakeSink>();

  HRESULT Start(const std::u16string& url, const char16_t* type = kFolioXmlType) {
    sink->url = url;
    PROTOCOLFILTERDATA data{sizeof data, nullptr, incoming.get(), nullptr, 0};
    return filter->Start(type, sink.get(), sink.get(), PI_FILTER_MODE, reinterpret_cast<ULONG_PTR>(&data));
  }
  // Reads in pieces of `size` until S_FALSE; a read that answers E_PENDING
  // is tried again (the next piece of the download has come meanwhile).
  std::string ReadAll(ULONG size, int* pendings = nullptr) {
    std::string out;
    std::vector<char> buffer(size);
    for (int guard = 0; guard < 100000; ++guard) {
      ULONG n = 0;
      const HRESULT hr = filter->Read(buffer.data(), size, &n);
      EXPECT_LE(n, size);
      out.append(buffer.data(), n);
      if (hr == S_FALSE) {
        EXPECT_EQ(n, 0u);
        return out;
      }
      if (hr == E_PENDING && pendings) ++*pendings;
      if (FAILED(hr) && hr != E_PENDING) {
        ADD_FAILURE() << "Read failed " << std::hex << hr;
        return out;
      }
    }
    ADD_FAILURE() << "the download never ended";
    return out;
  }
};

struct FolioFilterTest : ::testing::Test {
  void SetUp() override {
    folio::core::SetSystemAnsiCodePage(949);
    responder = std::make_shared<folio::win::ScriptedResponder>([](const std::string&) {});
    folio::win::SetResponder(responder);
    SetBrowserVersion(u"8.0.7601.17514");
    manager = std::make_unique<CEnvManager>();
    ASSERT_EQ(manager->Initialize(kWindow, nullptr), ENV_TOP_WINDOW);
    ASSERT_EQ(manager->LoadTable(nullptr, u""), 0);
    NavigationCounter() = 0;
  }
  void TearDown() override {
    manager.reset();
    folio::win::SetResponder(nullptr);
    ForgetFilterProcessState();
  }
  static void SetBrowserVersion(const std::u16string& version) {
    ForgetFilterProcessState();
    ASSERT_EQ(folio::com::RegSetString(HKEY_LOCAL_MACHINE, folio::common::kBrowserKey,
                                       folio::common::kBrowserVersionValue, version),
              ERROR_SUCCESS);
  }
  // A marked golden document's address.
  std::u16string GoldenUrl(const std::string& name) {
    return Marked(folio::core::Utf8ToUtf16("file://" + std::string(DOCHOST_GOLDEN_DIR) + "/" + name));
  }

  folio::com::testing::TempHome home;
  std::shared_ptr<folio::win::ScriptedResponder> responder;
  std::unique_ptr<CEnvManager> manager;
};

}  // namespace

TEST_F(FolioFilterTest, TakesTheDocumentsOfItsOwnFramesOnly) {
  DWORD otherThread = 0;
  std::thread([&] { otherThread = GetCurrentThreadId(); }).join();
  const std::u16string marker = ThreadMarker(GetCurrentThreadId());
  std::u16string shouted = marker;
  for (size_t i = 0; i < std::u16string_view(u"_CurrentThreadID=Thread").size(); ++i)
    shouted[i] = folio::core::ToUpperAscii(shouted[i]);
  struct Case {
    const char* what;
    std::u16string version;
    std::u16string url;
    long navigations;
    bool translated;
  } cases[] = {
      {"marked", u"8.0", Marked(u"http://h/a.fol"), 0, true},
      {"marker in other letter case", u"8.0", u"http://h/a.fol?x=1&" + shouted, 0, true},
      {"another thread's marker", u"8.0", Marked(u"http://h/b.fol", otherThread), 1, false},
      {"unmarked", u"8.0", u"http://h/c.fol", 1, false},
      {"old browser, local file, frame navigating", u"6.0", u"file:///d/a.fol", 1, true},
      {"old browser, local file, no navigation", u"6.0", u"FILE:///d/b.fol", 0, false},
      {"old browser, address on the network", u"6.0", u"http://h/d.fol", 1, false},
      {"new browser, local file, frame navigating", u"7.0", u"file:///d/c.fol", 1, false},
      {"new browser, local file, marked", u"7.0", Marked(u"file:///d/d.fol"), 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetBrowserVersion(c.version);
    NavigationCounter() = c.navigations;
    Download download;
    ASSERT_EQ(download.Start(c.url), S_OK);
    EXPECT_EQ(download.filter->Translating(), c.translated);
  }
}

TEST_F(FolioFilterTest, TheFifthRequestInARowOfOneUnmarkedAddressIsTranslated) {
  const std::vector<std::pair<std::u16string, bool>> requests = {
      {u"http://h/a.fol", false}, {u"http://h/a.fol", false}, {u"http://h/a.fol", false},
      {u"http://h/b.fol", false},  // another address starts the count again
      {u"http://h/a.fol", false}, {u"http://h/a.fol", false}, {u"http://h/a.fol", false},
      {u"http://h/a.fol", false}, {u"http://h/a.fol", true},  {u"http://h/a.fol", false},
  };
  // A very long address is remembered whole: one that differs only at its
  // end is another address.
  const std::u16string longUrl = u"http://h/" + std::u16string(5000, u'x');
  for (size_t i = 0; i < requests.size(); ++i) {
    Download download;
    ASSERT_EQ(download.Start(requests[i].first), S_OK);
    EXPECT_EQ(download.filter->Translating(), requests[i].second) << "request " << i + 1;
  }
  for (int i = 0; i < 4; ++i) {
    Download download;
    ASSERT_EQ(download.Start(longUrl + (i == 3 ? u"y" : u"")), S_OK);
    EXPECT_FALSE(download.filter->Translating());
  }
  Download fifth;
  ASSERT_EQ(fifth.Start(longUrl + u"y"), S_OK);
  EXPECT_FALSE(fifth.filter->Translating());
}

TEST_F(FolioFilterTest, WithoutATableEveryDocumentPassesUnchanged) {
  manager.reset();
  ASSERT_EQ(CEnvManager::Table(), nullptr);
  Download download;
  ASSERT_EQ(download.Start(Marked(u"http://h/a.fol")), S_OK);
  EXPECT_FALSE(download.filter->Translating());
  download.incoming->AddInPieces(Golden("dataset.fol"), 100);
  EXPECT_EQ(download.ReadAll(64), Golden("dataset.fol"));
  EXPECT_TRUE(download.sink->types.empty());
}

TEST_F(FolioFilterTest, StartWantsFilterModeAndAnIncomingProtocol) {
  Download download;
  download.sink->url = Marked(u"http://h/a.fol");
  PROTOCOLFILTERDATA none{sizeof none, nullptr, nullptr, nullptr, 0};
  PROTOCOLFILTERDATA data{sizeof data, nullptr, download.incoming.get(), nullptr, 0};
  const auto at = [](PROTOCOLFILTERDATA* d) { return reinterpret_cast<ULONG_PTR>(d); };
  EXPECT_EQ(download.filter->Start(kFolioXmlType, download.sink.get(), download.sink.get(), 0, at(&data)),
            E_INVALIDARG);
  EXPECT_EQ(download.filter->Start(kFolioXmlType, download.sink.get(), download.sink.get(), PI_FILTER_MODE, 0),
            E_INVALIDARG);
  EXPECT_EQ(download.filter->Start(kFolioXmlType, download.sink.get(), download.sink.get(), PI_FILTER_MODE, at(&none)),
            E_INVALIDARG);
  ULONG n = 0;
  char buffer[8];
  EXPECT_EQ(download.filter->Read(buffer, sizeof buffer, &n), E_FAIL);
  EXPECT_EQ(download.filter->Terminate(0), E_FAIL);
}

TEST_F(FolioFilterTest, GoldenDocumentsBecomeTheirPagesPlainAndCompressed) {
  for (const char* name : {"dataset", "grid", "unicode", "cp949", "passthrough", "include", "islast", "arfsrc",
                           "stylerules"}) {
    const std::string document = Golden(std::string(name) + ".fol");
    for (bool compressed : {false, true}) {
      SCOPED_TRACE(std::string(name) + (compressed ? ".fcd" : ".fol"));
      Download download;
      ASSERT_EQ(download.Start(GoldenUrl(std::string(name) + ".fol"), compressed ? kFolioDeflateType : kFolioXmlType),
                S_OK);
      ASSERT_TRUE(download.filter->Translating());
      download.incoming->AddInPieces(compressed ? Deflate(document) : document, 1000);
      EXPECT_EQ(download.ReadAll(16384), Golden(std::string(name) + ".html"));
      EXPECT_EQ(download.sink->types, std::vector<std::string>{"text/html"});
      // Drained: every further read ends.
      ULONG n = 1;
      char buffer[8];
      EXPECT_EQ(download.filter->Read(buffer, sizeof buffer, &n), S_FALSE);
      EXPECT_EQ(n, 0u);
      EXPECT_EQ(download.filter->Terminate(0), S_OK);
      EXPECT_EQ(download.incoming->terminations, 1);
    }
  }
  EXPECT_TRUE(responder->Asked().empty());
}

TEST_F(FolioFilterTest, APendingSourceNeverEndsTheDownloadEarly) {
  const std::string document = Golden("grid.fol");
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed ? "compressed" : "plain");
    Download download;
    ASSERT_EQ(download.Start(GoldenUrl("grid.fol"), compressed ? kFolioDeflateType : kFolioXmlType), S_OK);
    const std::string bytes = compressed ? Deflate(document) : document;
    // Small pieces, each followed by a read that finds nothing yet.
    for (size_t at = 0; at < bytes.size(); at += 37) download.incoming->Add(bytes.substr(at, 37), E_PENDING);
    download.incoming->Add("", S_FALSE);
    int pendings = 0;
    EXPECT_EQ(download.ReadAll(128, &pendings), Golden("grid.html"));
    EXPECT_GT(pendings, 5);
  }
}

TEST_F(FolioFilterTest, ARefusedDocumentGoesOnUnchangedAsXml) {
  // The first chunk the translator sees is not well-formed: it is refused
  // (its box shown), and it and the rest reach the caller unchanged (and
  // inflated), in pieces of the caller's buffer however large the chunk.
  const std::string plain = "not a document " + std::string(40, 'x');
  const std::string broken = "neither <a> document " + std::string(9000, 'x');
  struct Case {
    const char* what;
    bool compressed;
    std::string download;
    ULONG buffer;
    std::string expected;
  } cases[] = {
      {"plain", false, plain, 5, plain + "<more/>"},
      {"compressed, inflated beyond the buffer", true, Deflate(broken), 100, broken},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    responder = std::make_shared<folio::win::ScriptedResponder>([](const std::string&) {});
    folio::win::SetResponder(responder);
    Download download;
    ASSERT_EQ(download.Start(Marked(u"http://h/bad.fol"), c.compressed ? kFolioDeflateType : kFolioXmlType), S_OK);
    if (c.compressed) {
      download.incoming->AddInPieces(c.download, 1000);
    } else {
      download.incoming->Add(c.download, E_PENDING);
      download.incoming->Add("<more/>", S_FALSE);
    }
    EXPECT_EQ(download.ReadAll(c.buffer), c.expected);
    ASSERT_GE(download.sink->types.size(), 2u);
    EXPECT_EQ(download.sink->types[0], "text/html");
    for (size_t i = 1; i < download.sink->types.size(); ++i) EXPECT_EQ(download.sink->types[i], "text/xml");
    EXPECT_EQ(responder->Asked().size(), 1u);
  }
}

// A compressed document that inflates beyond the setting (1 MB here) is
// refused at the piece of the download that passes it: the box tells why,
// nothing more is translated, the rest of the download is not read, and
// the memory taken stays near the limit however far the document would
// inflate.
TEST_F(FolioFilterTest, ACompressedDocumentInflatingBeyondTheLimitIsRefusedThere) {
  ASSERT_EQ(folio::com::RegSetDword(HKEY_LOCAL_MACHINE, kDocumentHostSettingsKey, u"MaxInflatedMB", 1), ERROR_SUCCESS);
  EXPECT_EQ(MaxInflatedSize(), 1u << 20);
  std::string bomb = "<folio><p>";
  bomb.append(64u << 20, ' ');
  bomb += "</p></folio>";
  const std::string compressed = Deflate(bomb);
  ASSERT_LT(compressed.size(), 1u << 20);
  Download download;
  ASSERT_EQ(download.Start(Marked(u"http://h/bomb.fcd"), kFolioDeflateType), S_OK);
  download.incoming->AddInPieces(compressed, 16384);
  const size_t pieces = download.incoming->steps.size();
  folio::testing::HeapPeak peak;
  const std::string page = download.ReadAll(16384);
  if (folio::testing::HeapPeak::Available()) EXPECT_LT(peak.Bytes(), 32u << 20) << peak.Bytes();
  EXPECT_LT(page.size(), 1u << 20);
  ASSERT_EQ(responder->Asked().size(), 1u);
  const std::string told = folio::core::Utf16ToUtf8(responder->Asked()[0].text);
  EXPECT_NE(told.find("The document inflates to more than 1 MB.\r\nXML Page : http://h/bomb.fcd"), std::string::npos)
      << told;
  EXPECT_GT(download.incoming->steps.size(), pieces / 2);  // the rest is not read
  EXPECT_EQ(download.filter->Terminate(0), S_OK);
  // 0 is no setting: the default holds.
  ASSERT_EQ(folio::com::RegSetDword(HKEY_LOCAL_MACHINE, kDocumentHostSettingsKey, u"MaxInflatedMB", 0), ERROR_SUCCESS);
  EXPECT_EQ(MaxInflatedSize(), static_cast<unsigned long long>(kDefaultMaxInflatedMB) << 20);
}

TEST_F(FolioFilterTest, ReportsOfTheIncomingProtocolPassToTheSink) {
  Download download;
  ASSERT_EQ(download.filter->ReportData(BSCF_FIRSTDATANOTIFICATION, 1, 2), E_FAIL);  // no sink yet
  ASSERT_EQ(download.Start(Marked(u"http://h/a.fol")), S_OK);
  EXPECT_EQ(download.filter->ReportData(BSCF_FIRSTDATANOTIFICATION, 1, 2), S_OK);
  EXPECT_EQ(download.sink->dataReports, 1);
  EXPECT_EQ(download.filter->ReportProgress(BINDSTATUS_VERIFIEDMIMETYPEAVAILABLE, u"x/y"), S_OK);
  EXPECT_EQ(download.sink->types, std::vector<std::string>{"x/y"});
}

TEST_F(FolioFilterTest, CompressAndUncompressFilesOrSayWhichFileFailed) {
  const std::filesystem::path dir = home.dir();
  std::ofstream(dir / "a.fol", std::ios::binary) << Golden("grid.fol");
  ComPtr<CFolioFilter> filter = folio::com::Make<CFolioFilter>();
  auto path = [&](const char* name) { return folio::core::Bstr(folio::core::Utf8ToUtf16((dir / name).string())); };
  EXPECT_EQ(filter->Compress(path("a.fol"), path("a.fcd")), S_OK);
  EXPECT_EQ(filter->Uncompress(path("a.fcd"), path("b.fol")), S_OK);
  EXPECT_EQ(Read((dir / "b.fol").string()), Golden("grid.fol"));

  // Files that cannot be had are answered with success codes: a script goes on.
  EXPECT_EQ(filter->Compress(path("missing.fol"), path("c.fcd")), FILTER_SOURCE_UNREADABLE);
  EXPECT_EQ(filter->Uncompress(path("missing.fcd"), path("c.fol")), FILTER_SOURCE_UNREADABLE);
  EXPECT_FALSE(std::filesystem::exists(dir / "c.fcd"));
  EXPECT_FALSE(std::filesystem::exists(dir / "c.fol"));
  EXPECT_EQ(filter->Compress(path("a.fol"), path("no/such/c.fcd")), FILTER_TARGET_UNWRITABLE);

  // Data that does not inflate fails, naming the file.
  std::ofstream(dir / "junk.fcd", std::ios::binary) << "\xFF\xFF\xFF\xFF not deflate";
  const HRESULT hr = filter->Uncompress(path("junk.fcd"), path("junk.fol"));
  EXPECT_TRUE(FAILED(hr));
  ComPtr<IErrorInfo> info;
  ASSERT_EQ(GetErrorInfo(0, info.put()), S_OK);
  BSTR description = nullptr;
  info->GetDescription(&description);
  EXPECT_NE(std::u16string(folio::core::BstrView(description)).find(u"junk.fcd"), std::u16string::npos);
  SysFreeString(description);
}
