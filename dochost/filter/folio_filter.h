// CFolioFilter: the MIME filter the download of a screen document passes
// through. Once per download it decides whether the document is one of the
// document host's own (its address carries the marker of the navigating
// thread, a frame navigation is under way for a local file on an old
// browser, or the same unmarked address came a fifth time in a row); such a
// document is inflated when it comes compressed, translated chunk by chunk
// and read back as "text/html". Any other document, and every document
// while the process has no mapping table, passes unchanged. When the
// translator refuses a chunk, that chunk and the rest go on as "text/xml".
//
// The same object compresses and uncompresses screen-document files for a
// tool (IFolioFilter); it is not offered to page scripts as safe.
#pragma once

#include <atomic>
#include <string>

#include "com/dispatch.h"
#include "com/errorinfo.h"
#include "com/object.h"
#include "com/registration.h"
#include "core/bstr.h"
#include "dochost/filter/x_compress.h"
#include "dochost/maptable/process_stores.h"
#include "dochost/translate/translate_buffer.h"
#include "net/protocol.h"

namespace folio::dochost {

inline constexpr CLSID CLSID_FolioFilter = folio::core::MakeGuid("16F165FF-E9B6-496C-AD6D-039418EA3420");

// The media types of screen documents: plain and compressed (.fcd).
inline constexpr char16_t kFolioXmlType[] = u"application/x-folios-xml";
inline constexpr char16_t kFolioDeflateType[] = u"application/x-folios-deflate";

// The frame services' navigation counter and the thread that raised it
// last: frame navigations under way in the process. The filter reads the
// counter and clears both when a download ends.
std::atomic<long>& NavigationCounter();
std::atomic<DWORD>& NavigatingThread();

// The most a compressed screen document may inflate to: the document
// host's setting "MaxInflatedMB" (REG_DWORD, megabytes, HKEY_LOCAL_MACHINE
// under kDocumentHostSettingsKey), 64 when it is not set or 0. A document
// that would give more is refused at that point, as one that cannot be read.
inline constexpr char16_t kDocumentHostSettingsKey[] = u"SOFTWARE\\Folio\\DocumentHost";
inline constexpr DWORD kDefaultMaxInflatedMB = 64;
unsigned long long MaxInflatedSize();

// What a frame's navigation appends to an address so that this thread's
// filter takes the document: "_CurrentThreadID=Thread<id in hexadecimal>".
std::u16string ThreadMarker(DWORD threadId);

// Forgets what the filters of the process remember: the browser's version
// and the last unmarked address with its count (tests start afresh).
void ForgetFilterProcessState();

// Compress's and Uncompress's answers for a file that cannot be had: success
// codes, so a script goes on (the target of an unreadable source is not
// created).
inline constexpr HRESULT FILTER_SOURCE_UNREADABLE = 2;
inline constexpr HRESULT FILTER_TARGET_UNWRITABLE = 4;

struct IFolioFilter : IDispatch {
  FOLIO_IID("866B01D9-BB68-4074-85B3-2EF570981457");
  // S_OK; FILTER_SOURCE_UNREADABLE or FILTER_TARGET_UNWRITABLE; or, for
  // data that does not compress or inflate, a failure with error info
  // naming the file.
  virtual HRESULT Compress(BSTR bstrSourceFile, BSTR bstrTargetFile) = 0;
  virtual HRESULT Uncompress(BSTR bstrSourceFile, BSTR bstrTargetFile) = 0;

 protected:
  ~IFolioFilter() = default;
};

const com::DispatchTable& FolioFilterTable();

class CFolioFilter final : public com::Object<IInternetProtocol, IInternetProtocolSink,
                                              com::DispatchImpl<IFolioFilter, FolioFilterTable>,
                                              com::SupportErrorInfoImpl<IFolioFilter>> {
 public:
  CFolioFilter() = default;
  ~CFolioFilter();
  static com::ClassRegistration Registration();

  // IInternetProtocolRoot / IInternetProtocol
  HRESULT Start(LPCWSTR szUrl, IInternetProtocolSink* pOIProtSink, IInternetBindInfo* pOIBindInfo, DWORD grfPI,
                ULONG_PTR dwReserved) override;
  HRESULT Continue(PROTOCOLDATA* pProtocolData) override;
  HRESULT Abort(HRESULT hrReason, DWORD dwOptions) override;
  HRESULT Terminate(DWORD dwOptions) override;
  HRESULT Suspend() override;
  HRESULT Resume() override;
  HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override;
  HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override;
  HRESULT LockRequest(DWORD dwOptions) override;
  HRESULT UnlockRequest() override;

  // IInternetProtocolSink: what the incoming protocol reports goes on.
  HRESULT Switch(PROTOCOLDATA* pProtocolData) override;
  HRESULT ReportProgress(ULONG ulStatusCode, LPCWSTR szStatusText) override;
  HRESULT ReportData(DWORD grfBSCF, ULONG ulProgress, ULONG ulProgressMax) override;
  HRESULT ReportResult(HRESULT hrResult, DWORD dwError, LPCWSTR szResult) override;

  // IFolioFilter
  HRESULT Compress(BSTR bstrSourceFile, BSTR bstrTargetFile) override;
  HRESULT Uncompress(BSTR bstrSourceFile, BSTR bstrTargetFile) override;

  // Whether this download is translated (decided by Start).
  bool Translating() const { return m_incoming && !m_passThrough; }

 private:
  // Whether the document at m_url is one to translate; applies the repeat
  // rule.
  bool Selected();
  void ReportType(const char16_t* type);
  // Hands out what waits of a refused document; the count.
  ULONG HandOutWaiting(void* pv, ULONG cb);

  com::ComPtr<IInternetProtocolSink> m_sink;
  com::ComPtr<IInternetProtocol> m_incoming;
  std::u16string m_url;
  bool m_passThrough = true;
  bool m_typeReported = false;
  bool m_translationFailed = false;
  CTranslateBuffer m_translator;
  bool m_compressed = false;
  XCompress m_inflater;
  unsigned long long m_inflated = 0;     // bytes a compressed document gave so far
  unsigned long long m_maxInflated = 0;  // the most it may give (MaxInflatedSize)

  MappingTableRef m_table;       // held for the document's translation
  bool m_initialized = false;    // the translator holds a document
  bool m_sourceEnded = false;    // the incoming protocol answered S_FALSE and all of it is fed
  std::string m_waiting;         // of a refused document: produced bytes the caller's buffer had no room for
  size_t m_waitingAt = 0;
  std::string m_chunk;
};

}  // namespace folio::dochost
