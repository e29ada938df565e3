// Pluggable protocols and MIME filters: the pull interfaces a binding's data
// passes through on its way to the callback.
//
// A MIME filter is a class registered for a media type, under
// HKEY_CLASSES_ROOT\PROTOCOLS\Filter\<type> (value "CLSID"), or for one
// process by IInternetSession::RegisterMimeFilter. When a binding learns its
// type (the answer's Content-Type; for a local file the "Content Type" of
// HKCR\.<ext>, else the platform's own list) and a filter is registered for
// it, the binding creates the filter and starts it in filter mode:
//
//   filter->Start(type, sink, bindInfo, PI_FILTER_MODE, &PROTOCOLFILTERDATA{incoming})
//
// `incoming` is the raw body: Read answers S_OK with bytes, E_PENDING while
// more may come, S_FALSE once everything was read. Whenever more of the
// body arrives (and once more when it ends) the binding tells the filter
// through its IInternetProtocolSink::ReportData, which the filter passes on
// to `sink`; the binding then reads the filter until it answers S_FALSE or
// E_PENDING, and what it reads is the body its callback sees. A filter's
// ReportProgress(BINDSTATUS_VERIFIEDMIMETYPEAVAILABLE, type) makes that the
// binding's type, and the callback hears it with the same status. At the
// end the binding terminates the filter. All of it runs on the binding's
// thread.
#pragma once

#include "com/class_factory.h"
#include "com/ptr.h"
#include "core/guid.h"
#include "core/unknown.h"
#include "net/bind_status.h"

inline constexpr DWORD PI_PARSE_URL = 0x1;
inline constexpr DWORD PI_FILTER_MODE = 0x2;
inline constexpr DWORD PI_FORCE_ASYNC = 0x4;

// Strings a protocol asks its bind information for (GetBindString).
inline constexpr ULONG BINDSTRING_HEADERS = 1;
inline constexpr ULONG BINDSTRING_USER_AGENT = 9;
inline constexpr ULONG BINDSTRING_URL = 13;

struct PROTOCOLDATA {
  DWORD grfFlags;
  DWORD dwState;
  void* pData;
  ULONG cbData;
};

struct IInternetProtocolSink;
struct IInternetBindInfo;

struct IInternetProtocolRoot : IUnknown {
  FOLIO_IID("79EAC9E3-BAF9-11CE-8C82-00AA004BA90B");
  // In filter mode (PI_FILTER_MODE) szUrl is the media type of the data and
  // dwReserved the address of a PROTOCOLFILTERDATA.
  virtual HRESULT Start(LPCWSTR szUrl, IInternetProtocolSink* pOIProtSink, IInternetBindInfo* pOIBindInfo,
                        DWORD grfPI, ULONG_PTR dwReserved) = 0;
  virtual HRESULT Continue(PROTOCOLDATA* pProtocolData) = 0;
  virtual HRESULT Abort(HRESULT hrReason, DWORD dwOptions) = 0;
  virtual HRESULT Terminate(DWORD dwOptions) = 0;
  virtual HRESULT Suspend() = 0;
  virtual HRESULT Resume() = 0;

 protected:
  ~IInternetProtocolRoot() = default;
};

struct IInternetProtocol : IInternetProtocolRoot {
  FOLIO_IID("79EAC9E4-BAF9-11CE-8C82-00AA004BA90B");
  // S_OK with bytes; E_PENDING when none are there yet; S_FALSE at the end.
  virtual HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) = 0;
  virtual HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) = 0;
  virtual HRESULT LockRequest(DWORD dwOptions) = 0;
  virtual HRESULT UnlockRequest() = 0;

 protected:
  ~IInternetProtocol() = default;
};
FOLIO_INTERFACE_BASE(IInternetProtocol, IInternetProtocolRoot);

struct IInternetProtocolSink : IUnknown {
  FOLIO_IID("79EAC9E5-BAF9-11CE-8C82-00AA004BA90B");
  virtual HRESULT Switch(PROTOCOLDATA* pProtocolData) = 0;
  virtual HRESULT ReportProgress(ULONG ulStatusCode, LPCWSTR szStatusText) = 0;
  virtual HRESULT ReportData(DWORD grfBSCF, ULONG ulProgress, ULONG ulProgressMax) = 0;
  virtual HRESULT ReportResult(HRESULT hrResult, DWORD dwError, LPCWSTR szResult) = 0;

 protected:
  ~IInternetProtocolSink() = default;
};

struct IInternetBindInfo : IUnknown {
  FOLIO_IID("79EAC9E1-BAF9-11CE-8C82-00AA004BA90B");
  virtual HRESULT GetBindInfo(DWORD* grfBINDF, BINDINFO* pbindinfo) = 0;
  // cEl strings of kind ulStringType, each from the task allocator.
  virtual HRESULT GetBindString(ULONG ulStringType, LPOLESTR* ppwzStr, ULONG cEl, ULONG* pcElFetched) = 0;

 protected:
  ~IInternetBindInfo() = default;
};

struct PROTOCOLFILTERDATA {
  DWORD cbSize;
  IInternetProtocolSink* pProtocolSink;
  IInternetProtocol* pProtocol;  // the incoming protocol: where the filter reads
  IUnknown* pUnk;
  DWORD dwFilterFlags;
};

// The process's internet session: here, its MIME filters. Name spaces and
// bindings of one's own are not offered (E_NOTIMPL).
struct IInternetSession : IUnknown {
  FOLIO_IID("79EAC9E7-BAF9-11CE-8C82-00AA004BA90B");
  virtual HRESULT RegisterNameSpace(IClassFactory* pCF, REFCLSID rclsid, LPCWSTR pwzProtocol, ULONG cPatterns,
                                    const LPCWSTR* ppwzPatterns, DWORD dwReserved) = 0;
  virtual HRESULT UnregisterNameSpace(IClassFactory* pCF, LPCWSTR pszProtocol) = 0;
  // The factory makes the filter for bindings of type pwzType (compared
  // without regard to case) in this process; it comes before a filter the
  // registry names. A later registration for the same type comes first.
  virtual HRESULT RegisterMimeFilter(IClassFactory* pCF, REFCLSID rclsid, LPCWSTR pwzType) = 0;
  virtual HRESULT UnregisterMimeFilter(IClassFactory* pCF, LPCWSTR pwzType) = 0;
  virtual HRESULT CreateBinding(IBindCtx* pBC, LPCWSTR szUrl, IUnknown* pUnkOuter, IUnknown** ppUnk,
                                IInternetProtocol** ppOInetProt, DWORD dwOption) = 0;
  virtual HRESULT SetSessionOption(DWORD dwOption, void* pBuffer, DWORD dwBufferLength, DWORD dwReserved) = 0;
  virtual HRESULT GetSessionOption(DWORD dwOption, void* pBuffer, DWORD* pdwBufferLength, DWORD dwReserved) = 0;

 protected:
  ~IInternetSession() = default;
};

HRESULT CoInternetGetSession(DWORD dwSessionMode, IInternetSession** ppIInternetSession, DWORD dwReserved);

namespace folio::net {

// The filter for bindings of `mimeType`: the process's own registration,
// else the class HKCR\PROTOCOLS\Filter\<type> names. Null when there is
// none or it cannot be created.
com::ComPtr<IInternetProtocol> CreateMimeFilter(std::u16string_view mimeType);

}  // namespace folio::net
