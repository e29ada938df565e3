// Binding a URL moniker, seen from the component that asked: the running
// binding (IBinding), the callback that hears everything about it
// (IBindStatusCallback), the HTTP exchange it may join in (IHttpNegotiate),
// and what it tells the binding about the request (BINDINFO).
//
// The order of the calls a binding makes to its callback:
//   GetBindInfo                          what to send, and how to bind
//   OnStartBinding(binding)              the binding is under way
//   GetPriority
//   IHttpNegotiate::BeginningTransaction http(s) only: extra request headers
//   OnProgress(BINDSTATUS_REDIRECTING, new URL)      per redirection followed
//   IHttpNegotiate::OnResponse           http(s) only: status and headers
//   OnProgress(BINDSTATUS_MIMETYPEAVAILABLE, type)   when the answer names one
//   per piece of the body: OnProgress(BINDSTATUS_BEGINDOWNLOADDATA for the
//     first, BINDSTATUS_DOWNLOADINGDATA after, bytes so far, total size or 0)
//     and OnDataAvailable(BSCF_FIRSTDATANOTIFICATION for the first,
//     BSCF_INTERMEDIATEDATANOTIFICATION after, bytes so far, the stream)
//   on success: OnProgress(BINDSTATUS_ENDDOWNLOADDATA) and
//     OnDataAvailable(BSCF_LASTDATANOTIFICATION, all the bytes)
//   OnStopBinding(result, text)          exactly once, last
// Once OnStartBinding has accepted the binding, OnStopBinding always comes,
// whatever happens; when GetBindInfo or OnStartBinding fails, the bind ends
// there and BindToStorage answers that failure.
#pragma once

#include "core/guid.h"
#include "core/unknown.h"
#include "core/windef.h"
#include "net/moniker.h"
#include "com/storage_medium.h"

// Bind flags (GetBindInfo).
inline constexpr DWORD BINDF_ASYNCHRONOUS = 0x00000001;
inline constexpr DWORD BINDF_ASYNCSTORAGE = 0x00000002;
inline constexpr DWORD BINDF_NOPROGRESSIVERENDERING = 0x00000004;
inline constexpr DWORD BINDF_OFFLINEOPERATION = 0x00000008;
inline constexpr DWORD BINDF_GETNEWESTVERSION = 0x00000010;
inline constexpr DWORD BINDF_NOWRITECACHE = 0x00000020;
inline constexpr DWORD BINDF_NEEDFILE = 0x00000040;
inline constexpr DWORD BINDF_PULLDATA = 0x00000080;
inline constexpr DWORD BINDF_IGNORESECURITYPROBLEM = 0x00000100;
inline constexpr DWORD BINDF_RESYNCHRONIZE = 0x00000200;
inline constexpr DWORD BINDF_HYPERLINK = 0x00000400;
inline constexpr DWORD BINDF_NO_UI = 0x00000800;
inline constexpr DWORD BINDF_SILENTOPERATION = 0x00001000;
inline constexpr DWORD BINDF_PRAGMA_NO_CACHE = 0x00002000;
inline constexpr DWORD BINDF_GETCLASSOBJECT = 0x00004000;
inline constexpr DWORD BINDF_FREE_THREADED = 0x00010000;
inline constexpr DWORD BINDF_DIRECT_READ = 0x00020000;
inline constexpr DWORD BINDF_FORMS_SUBMIT = 0x00040000;
inline constexpr DWORD BINDF_GETFROMCACHE_IF_NET_FAIL = 0x00080000;
inline constexpr DWORD BINDF_FROMURLMON = 0x00100000;
inline constexpr DWORD BINDF_FWD_BACK = 0x00200000;
inline constexpr DWORD BINDF_PREFERDEFAULTHANDLER = 0x00400000;
inline constexpr DWORD BINDF_ENFORCERESTRICTED = 0x00800000;

// Status codes of OnProgress.
inline constexpr ULONG BINDSTATUS_FINDINGRESOURCE = 1;
inline constexpr ULONG BINDSTATUS_CONNECTING = 2;
inline constexpr ULONG BINDSTATUS_REDIRECTING = 3;
inline constexpr ULONG BINDSTATUS_BEGINDOWNLOADDATA = 4;
inline constexpr ULONG BINDSTATUS_DOWNLOADINGDATA = 5;
inline constexpr ULONG BINDSTATUS_ENDDOWNLOADDATA = 6;
inline constexpr ULONG BINDSTATUS_BEGINDOWNLOADCOMPONENTS = 7;
inline constexpr ULONG BINDSTATUS_INSTALLINGCOMPONENTS = 8;
inline constexpr ULONG BINDSTATUS_ENDDOWNLOADCOMPONENTS = 9;
inline constexpr ULONG BINDSTATUS_USINGCACHEDCOPY = 10;
inline constexpr ULONG BINDSTATUS_SENDINGREQUEST = 11;
inline constexpr ULONG BINDSTATUS_CLASSIDAVAILABLE = 12;
inline constexpr ULONG BINDSTATUS_MIMETYPEAVAILABLE = 13;
inline constexpr ULONG BINDSTATUS_CACHEFILENAMEAVAILABLE = 14;
inline constexpr ULONG BINDSTATUS_BEGINSYNCOPERATION = 15;
inline constexpr ULONG BINDSTATUS_ENDSYNCOPERATION = 16;
inline constexpr ULONG BINDSTATUS_BEGINUPLOADDATA = 17;
inline constexpr ULONG BINDSTATUS_UPLOADINGDATA = 18;
inline constexpr ULONG BINDSTATUS_ENDUPLOADDATA = 19;
inline constexpr ULONG BINDSTATUS_PROTOCOLCLASSID = 20;
inline constexpr ULONG BINDSTATUS_ENCODING = 21;
inline constexpr ULONG BINDSTATUS_VERIFIEDMIMETYPEAVAILABLE = 22;
inline constexpr ULONG BINDSTATUS_CLASSINSTALLLOCATION = 23;
inline constexpr ULONG BINDSTATUS_DECODING = 24;

// Flags of OnDataAvailable.
inline constexpr DWORD BSCF_FIRSTDATANOTIFICATION = 0x01;
inline constexpr DWORD BSCF_INTERMEDIATEDATANOTIFICATION = 0x02;
inline constexpr DWORD BSCF_LASTDATANOTIFICATION = 0x04;
inline constexpr DWORD BSCF_DATAFULLYAVAILABLE = 0x08;
inline constexpr DWORD BSCF_AVAILABLEDATASIZEUNKNOWN = 0x10;

// Verbs of BINDINFO.
inline constexpr DWORD BINDVERB_GET = 0;
inline constexpr DWORD BINDVERB_POST = 1;
inline constexpr DWORD BINDVERB_PUT = 2;
inline constexpr DWORD BINDVERB_CUSTOM = 3;

inline constexpr DWORD BINDINFOF_URLENCODESTGMEDDATA = 0x1;
inline constexpr DWORD BINDINFOF_URLENCODEDEXTRAINFO = 0x2;

struct BINDINFO {
  ULONG cbSize;  // set by the binding before GetBindInfo; a callback may rewrite it
  LPWSTR szExtraInfo;
  STGMEDIUM stgmedData;  // the POST body: TYMED_HGLOBAL (or TYMED_NULL for none)
  DWORD grfBindInfoF;
  DWORD dwBindVerb;
  LPWSTR szCustomVerb;
  DWORD cbstgmedData;  // the body's length in bytes
  DWORD dwOptions;
  DWORD dwOptionsFlags;
  DWORD dwCodePage;
  SECURITY_ATTRIBUTES securityAttributes;
  IID iid;
  IUnknown* pUnk;
  DWORD dwReserved;
};

// Frees what a callback put in a BINDINFO (texts with the task allocator,
// the medium by ReleaseStgMedium, pUnk) and clears it except its size.
void ReleaseBindInfo(BINDINFO* pbindinfo);

struct IBinding : IUnknown {
  FOLIO_IID("79EAC9C0-BAF9-11CE-8C82-00AA004BA90B");
  // Stops the binding: no more data is reported, and the callback's
  // OnStopBinding follows with E_ABORT (on the binding's thread, as every
  // notification). Safe from any thread. S_OK; E_FAIL when already aborted;
  // INET_E_RESULT_DISPATCHED when the binding had already ended.
  virtual HRESULT Abort() = 0;
  virtual HRESULT Suspend() = 0;
  virtual HRESULT Resume() = 0;
  virtual HRESULT SetPriority(LONG nPriority) = 0;
  virtual HRESULT GetPriority(LONG* pnPriority) = 0;
  // After the binding ended: its result and text (task allocator; null on
  // success). E_UNEXPECTED while it is still under way.
  virtual HRESULT GetBindResult(CLSID* pclsidProtocol, DWORD* pdwResult, LPOLESTR* pszResult,
                                DWORD* pdwReserved) = 0;

 protected:
  ~IBinding() = default;
};

struct IBindStatusCallback : IUnknown {
  FOLIO_IID("79EAC9C1-BAF9-11CE-8C82-00AA004BA90B");
  virtual HRESULT OnStartBinding(DWORD dwReserved, IBinding* pib) = 0;
  virtual HRESULT GetPriority(LONG* pnPriority) = 0;
  virtual HRESULT OnLowResource(DWORD reserved) = 0;
  virtual HRESULT OnProgress(ULONG ulProgress, ULONG ulProgressMax, ULONG ulStatusCode, LPCWSTR szStatusText) = 0;
  virtual HRESULT OnStopBinding(HRESULT hresult, LPCWSTR szError) = 0;
  virtual HRESULT GetBindInfo(DWORD* grfBINDF, BINDINFO* pbindinfo) = 0;
  virtual HRESULT OnDataAvailable(DWORD grfBSCF, DWORD dwSize, FORMATETC* pformatetc, STGMEDIUM* pstgmed) = 0;
  virtual HRESULT OnObjectAvailable(REFIID riid, IUnknown* punk) = 0;

 protected:
  ~IBindStatusCallback() = default;
};

struct IHttpNegotiate : IUnknown {
  FOLIO_IID("79EAC9D2-BAF9-11CE-8C82-00AA004BA90B");
  // *pszAdditionalHeaders: header lines to add to the request, each ended
  // by CR LF (task allocator; the binding frees them), or null.
  virtual HRESULT BeginningTransaction(LPCWSTR szURL, LPCWSTR szHeaders, DWORD dwReserved,
                                       LPWSTR* pszAdditionalHeaders) = 0;
  virtual HRESULT OnResponse(DWORD dwResponseCode, LPCWSTR szResponseHeaders, LPCWSTR szRequestHeaders,
                             LPWSTR* pszAdditionalRequestHeaders) = 0;

 protected:
  ~IHttpNegotiate() = default;
};

// The window a binding may use for questions to the user; a binding asks
// its callback for it. Nothing on this platform asks yet.
struct IWindowForBindingUI : IUnknown {
  FOLIO_IID("79EAC9D5-BAFA-11CE-8C82-00AA004BA90B");
  virtual HRESULT GetWindow(REFGUID rguidReason, HWND* phwnd) = 0;

 protected:
  ~IWindowForBindingUI() = default;
};

// Registers the callback of the binds made with the context; the one it
// replaces goes to *ppbscPrevious (with a reference) when that is asked for.
HRESULT RegisterBindStatusCallback(IBindCtx* pbc, IBindStatusCallback* pbsc, IBindStatusCallback** ppbscPrevious,
                                   DWORD reserved);
// Removes the callback when it is the one registered; E_INVALIDARG when it
// is not.
HRESULT RevokeBindStatusCallback(IBindCtx* pbc, IBindStatusCallback* pbsc);
