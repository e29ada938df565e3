#include "dochost/filter/folio_filter.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "com/registry.h"
#include "common/browser_window.h"
#include "core/taskmem.h"
#include "core/wtext.h"
#include "dochost/resource/resource_interfaces.h"
#include "shell/script_files.h"

namespace folio::dochost {

namespace {

// The largest piece of the download read at once, a byte kept for the
// terminating zero the translator's feed may add.
constexpr ULONG kChunkBuffer = 16384;
constexpr size_t kInflaterBlock = 4096;
// An unmarked address asked for this many times more in a row is taken.
constexpr int kRepeatsBeforeTaken = 3;

// The process's view of the browser and of unmarked requests.
struct FilterProcess {
  std::mutex lock;
  int browserMajorVersion = 0;  // 0 until read
  std::u16string lastUnmarkedUrl;
  int repeatCount = 0;
};

FilterProcess& Process() {
  static FilterProcess* process = new FilterProcess;  // lives as long as the library
  return *process;
}

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && core::ToLowerAscii(text.substr(0, prefix.size())) == prefix;
}

}  // namespace

void ForgetFilterProcessState() {
  FilterProcess& process = Process();
  std::lock_guard lock(process.lock);
  process.browserMajorVersion = 0;
  process.lastUnmarkedUrl.clear();
  process.repeatCount = 0;
}

unsigned long long MaxInflatedSize() {
  DWORD megabytes = 0;
  if (com::RegGetDword(HKEY_LOCAL_MACHINE, kDocumentHostSettingsKey, u"MaxInflatedMB", &megabytes) != ERROR_SUCCESS ||
      megabytes == 0)
    megabytes = kDefaultMaxInflatedMB;
  return static_cast<unsigned long long>(megabytes) << 20;
}

std::atomic<long>& NavigationCounter() {
  static std::atomic<long> counter{0};
  return counter;
}

std::atomic<DWORD>& NavigatingThread() {
  static std::atomic<DWORD> thread{0};
  return thread;
}

std::u16string ThreadMarker(DWORD threadId) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(threadId));
  return u"_CurrentThreadID=Thread" + core::Utf8ToUtf16(hex);
}

const com::DispatchTable& FolioFilterTable() {
  using namespace com;
  using T = IFolioFilter;
  static const DispatchTable table(T::iid, u"IFolioFilter",
                                   {
                                       Method(u"Compress", 1, &T::Compress, {u"bstrSourceFile", u"bstrTargetFile"}),
                                       Method(u"Uncompress", 2, &T::Uncompress, {u"bstrSourceFile", u"bstrTargetFile"}),
                                   });
  return table;
}

com::ClassRegistration CFolioFilter::Registration() {
  com::ClassRegistration r = QuillonClass(CLSID_FolioFilter, u"FolioFilter");
  r.programmable = true;
  r.mimeFilters = {{kFolioXmlType, u"Folio MIME Filter"}, {kFolioDeflateType, u"Folio FCD MIME Filter"}};
  return r;
}

CFolioFilter::~CFolioFilter() {
  if (m_initialized) m_translator.Finish();
}

bool CFolioFilter::Selected() {
  FilterProcess& process = Process();
  std::lock_guard lock(process.lock);
  bool selected = false;
  if (process.browserMajorVersion >= 7 || !StartsWithNoCase(m_url, u"file:")) {
    // The marker of this thread, anywhere in the address, in any letter case.
    const std::u16string marker = core::ToLowerAscii(ThreadMarker(GetCurrentThreadId()));
    const std::u16string url = core::ToLowerAscii(m_url);
    for (size_t at = url.find(u'_'); at != std::u16string::npos && !selected; at = url.find(u'_', at + 1))
      selected = url.compare(at, marker.size(), marker) == 0;
  } else {
    // An old browser's local file cannot carry a query: a frame navigation
    // under way stands for the marker.
    selected = NavigationCounter().load() != 0;
  }
  if (selected) {
    process.lastUnmarkedUrl.clear();
    process.repeatCount = 0;
  } else if (m_url != process.lastUnmarkedUrl) {
    // Remembered whole, however long.
    process.lastUnmarkedUrl = m_url;
    process.repeatCount = 0;
  } else if (++process.repeatCount > kRepeatsBeforeTaken) {
    selected = true;
    process.lastUnmarkedUrl.clear();
    process.repeatCount = 0;
  }
  return selected;
}

HRESULT CFolioFilter::Start(LPCWSTR szUrl, IInternetProtocolSink* pOIProtSink, IInternetBindInfo* pOIBindInfo,
                            DWORD grfPI, ULONG_PTR dwReserved) {
  {
    FilterProcess& process = Process();
    std::lock_guard lock(process.lock);
    if (process.browserMajorVersion == 0) process.browserMajorVersion = std::max<LONG>(common::GetIEMajorVersion(), 0);
  }
  bool selected = false;
  if (pOIBindInfo) {
    LPOLESTR url = nullptr;
    ULONG fetched = 0;
    m_url.clear();
    if (SUCCEEDED(pOIBindInfo->GetBindString(BINDSTRING_URL, &url, 1, &fetched)) && fetched == 1 && url)
      m_url = url;
    CoTaskMemFree(url);
    selected = Selected();
  }
  const std::u16string type = szUrl ? core::ToLowerAscii(szUrl) : std::u16string();
  if (type == kFolioXmlType) m_compressed = false;
  else if (type == kFolioDeflateType) m_compressed = true;

  const auto* data = reinterpret_cast<const PROTOCOLFILTERDATA*>(dwReserved);
  if (!(grfPI & PI_FILTER_MODE) || !data || !data->pProtocol) return E_INVALIDARG;
  m_incoming = data->pProtocol;
  m_sink = pOIProtSink;

  m_table = CProcessStores::Table();
  CPTree* pageTree = CProcessStores::PageTree();
  m_passThrough = !m_table || !pageTree || !selected;
  if (m_passThrough) {
    m_table = nullptr;
    return S_OK;
  }
  m_translator.Init(m_table->tree(), pageTree, m_url);
  m_initialized = true;
  m_inflater.BeginUncompress(kInflaterBlock);
  m_inflated = 0;
  m_maxInflated = MaxInflatedSize();
  return S_OK;
}

void CFolioFilter::ReportType(const char16_t* type) {
  if (m_sink) m_sink->ReportProgress(BINDSTATUS_VERIFIEDMIMETYPEAVAILABLE, type);
}

ULONG CFolioFilter::HandOutWaiting(void* pv, ULONG cb) {
  const size_t n = std::min<size_t>(cb, m_waiting.size() - m_waitingAt);
  if (n > 0) std::memcpy(pv, m_waiting.data() + m_waitingAt, n);
  m_waitingAt += n;
  if (m_waitingAt == m_waiting.size()) {
    m_waiting.clear();
    m_waitingAt = 0;
  }
  return static_cast<ULONG>(n);
}

HRESULT CFolioFilter::Read(void* pv, ULONG cb, ULONG* pcbRead) {
  ULONG ignored = 0;
  ULONG& out = pcbRead ? *pcbRead : ignored;
  out = 0;
  if (!m_incoming) return E_FAIL;
  if (m_passThrough) return m_incoming->Read(pv, cb, pcbRead);
  if (!pv && cb) return E_POINTER;
  if (cb == 0) return S_OK;

  if (m_translationFailed) ReportType(u"text/xml");
  if (!m_waiting.empty()) {
    out = HandOutWaiting(pv, cb);
    return S_OK;
  }
  if (m_translator.HasOutput()) {
    out = static_cast<ULONG>(m_translator.ReadOutput(pv, static_cast<int>(std::min<ULONG>(cb, 0x7FFFFFFF))));
    return S_OK;
  }
  if (m_sourceEnded) return S_FALSE;

  m_chunk.resize(kChunkBuffer);
  for (;;) {
    const ULONG ask = std::min<ULONG>(cb, kChunkBuffer - 1);
    ULONG n = 0;
    HRESULT hr = m_incoming->Read(m_chunk.data(), ask, &n);
    if (FAILED(hr) && hr != E_PENDING) return hr;
    n = std::min(n, ask);
    const bool ended = hr == S_FALSE;

    // The bytes this chunk gives: inflated in whole blocks (and the rest at
    // the end of the stream) when the document comes compressed.
    const char* produced = m_chunk.data();
    size_t count = n;
    if (m_compressed) {
      count = 0;
      if (n > 0) {
        long long length = n;
        if (const BYTE* bytes = m_inflater.UncompressChunk(m_chunk.data(), &length); bytes && length > 0) {
          produced = reinterpret_cast<const char*>(bytes);
          count = static_cast<size_t>(length);
        }
      }
      m_inflated += count;
      if (m_inflated > m_maxInflated) {
        // Refused where it passes the limit: nothing of it is translated
        // further, and the download is read no more.
        m_inflater.EndUncompress();
        m_translator.Refuse(u"The document inflates to more than " + core::FormatInt(m_maxInflated >> 20) + u" MB.");
        m_sourceEnded = true;
        if (m_translator.HasOutput()) {
          out = static_cast<ULONG>(m_translator.ReadOutput(pv, static_cast<int>(std::min<ULONG>(cb, 0x7FFFFFFF))));
          return S_OK;
        }
        return S_FALSE;
      }
    }
    if (!m_translationFailed && count > 0 && !m_translator.Feed(produced, static_cast<int>(count))) {
      m_translationFailed = true;
      // What was translated before the refusal and not read yet still
      // comes first; the refused chunk follows it unchanged.
      char piece[4096];
      while (m_translator.HasOutput()) m_waiting.append(piece, m_translator.ReadOutput(piece, sizeof piece));
    }
    if (!m_typeReported) {
      ReportType(u"text/html");
      m_typeReported = true;
    }
    if (m_translationFailed) {
      ReportType(u"text/xml");
      m_waiting.append(produced, count);
      if (ended) m_sourceEnded = true;
      if (!m_waiting.empty()) {
        out = HandOutWaiting(pv, cb);
        return S_OK;
      }
    } else if (ended && !m_sourceEnded) {
      // The final parse writes what the document's end completes.
      m_sourceEnded = true;
      m_translator.FeedFinal();
    }
    if (m_translator.HasOutput()) {
      out = static_cast<ULONG>(m_translator.ReadOutput(pv, static_cast<int>(std::min<ULONG>(cb, 0x7FFFFFFF))));
      return S_OK;
    }
    if (ended || m_sourceEnded) return S_FALSE;
    // Nothing there yet: the caller reads again when more of the download
    // arrives. A chunk that produced nothing (a part of a deflate block, a
    // tag not closed yet) reads on.
    if (hr == E_PENDING || n == 0) return E_PENDING;
  }
}

HRESULT CFolioFilter::Terminate(DWORD dwOptions) {
  NavigationCounter() = 0;
  NavigatingThread() = 0;
  if (m_initialized) {
    m_translator.Finish();
    m_initialized = false;
  }
  m_table = nullptr;
  m_sink = nullptr;
  if (!m_incoming) return E_FAIL;
  m_inflater.EndUncompress();
  return m_incoming->Terminate(dwOptions);
}

HRESULT CFolioFilter::Continue(PROTOCOLDATA* pProtocolData) {
  return m_incoming ? m_incoming->Continue(pProtocolData) : E_FAIL;
}
HRESULT CFolioFilter::Abort(HRESULT hrReason, DWORD dwOptions) {
  return m_incoming ? m_incoming->Abort(hrReason, dwOptions) : E_FAIL;
}
HRESULT CFolioFilter::Suspend() { return m_incoming ? m_incoming->Suspend() : E_FAIL; }
HRESULT CFolioFilter::Resume() { return m_incoming ? m_incoming->Resume() : E_FAIL; }
HRESULT CFolioFilter::Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) {
  return m_incoming ? m_incoming->Seek(dlibMove, dwOrigin, plibNewPosition) : E_FAIL;
}
HRESULT CFolioFilter::LockRequest(DWORD dwOptions) { return m_incoming ? m_incoming->LockRequest(dwOptions) : E_FAIL; }
HRESULT CFolioFilter::UnlockRequest() { return m_incoming ? m_incoming->UnlockRequest() : E_FAIL; }

HRESULT CFolioFilter::Switch(PROTOCOLDATA* pProtocolData) { return m_sink ? m_sink->Switch(pProtocolData) : E_FAIL; }
HRESULT CFolioFilter::ReportProgress(ULONG ulStatusCode, LPCWSTR szStatusText) {
  return m_sink ? m_sink->ReportProgress(ulStatusCode, szStatusText) : E_FAIL;
}
HRESULT CFolioFilter::ReportData(DWORD grfBSCF, ULONG ulProgress, ULONG ulProgressMax) {
  return m_sink ? m_sink->ReportData(grfBSCF, ulProgress, ulProgressMax) : E_FAIL;
}
HRESULT CFolioFilter::ReportResult(HRESULT hrResult, DWORD dwError, LPCWSTR szResult) {
  return m_sink ? m_sink->ReportResult(hrResult, dwError, szResult) : E_FAIL;
}

namespace {

HRESULT FilterAnswer(HRESULT hr, const std::u16string& error) {
  switch (hr) {
    case S_OK: return S_OK;
    case STG_E_FILENOTFOUND: return FILTER_SOURCE_UNREADABLE;
    case STG_E_ACCESSDENIED: return FILTER_TARGET_UNWRITABLE;
    default: return com::ReportError(CLSID_FolioFilter, IFolioFilter::iid, error, hr);
  }
}

}  // namespace

HRESULT CFolioFilter::Compress(BSTR bstrSourceFile, BSTR bstrTargetFile) {
  std::u16string error;
  const HRESULT hr = CompressFile(shell::LocalPath(core::BstrView(bstrSourceFile)),
                                  shell::LocalPath(core::BstrView(bstrTargetFile)), &error);
  return FilterAnswer(hr, error);
}

HRESULT CFolioFilter::Uncompress(BSTR bstrSourceFile, BSTR bstrTargetFile) {
  std::u16string error;
  const HRESULT hr = UncompressFile(shell::LocalPath(core::BstrView(bstrSourceFile)),
                                    shell::LocalPath(core::BstrView(bstrTargetFile)), &error);
  return FilterAnswer(hr, error);
}

}  // namespace folio::dochost
