// URL monikers: CreateURLMoniker names a URL (file:, a local path, http:,
// https:, or one a test's scripted source answers), and BindToStorage
// downloads it as a stream, reporting to the callback registered on the
// bind context (net/bind_status.h).
//
// Synchronous binds (no BINDF_ASYNCHRONOUS, or no callback) run to the end
// inside BindToStorage, which makes every callback call on the calling
// thread and answers the stream with all the data, where the callback's
// reads left it (or the failure). Asynchronous binds answer
// MK_S_ASYNCHRONOUS at once; their notifications come later, on the calling
// thread, through its message queue, and count as pending work of that
// queue until OnStopBinding has been delivered; their stream lets go of
// what the callback has read (so a long download is not held whole), and
// only the piece read last can be read again. GetBindInfo,
// OnStartBinding, GetPriority and BeginningTransaction are called inside
// BindToStorage in both cases, so the callback holds the binding (and can
// abort it) as soon as BindToStorage returns.
//
// A synchronous bind waits for the transfer's threads; over the scripted
// source, steps due later than the start come only when another thread
// advances the virtual clock. While it waits it counts as pending work of
// the calling thread's queue (which can end it early: CancelOperations),
// and it ends by the deadline of the bind context's options
// (BIND_OPTS::dwTickCountDeadline) when one is set.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "com/ptr.h"
#include "core/guid.h"
#include "core/unknown.h"
#include "net/bind_status.h"
#include "net/moniker.h"

inline constexpr CLSID CLSID_StdURLMoniker = folio::core::MakeGuid("79EAC9E0-BAF9-11CE-8C82-00AA004BA90B");

// A moniker for szURL; a URL without a scheme is resolved against the
// display name of pmkContext when one is given (RFC 3986; a local path as
// context counts as its file: URL). E_INVALIDARG for an empty URL;
// INET_E_INVALID_URL when a relative URL cannot be resolved against the
// context.
HRESULT CreateURLMoniker(IMoniker* pmkContext, LPCWSTR szURL, IMoniker** ppmk);

// What a page offers its components for binding: monikers made relative to
// the page, and binds made for them. A component finds it through its
// site's IServiceProvider (service SID_SBindHost, interface IID_IBindHost).
struct IBindHost : IUnknown {
  FOLIO_IID("FC4801A1-2BA9-11CF-A229-00AA003D7352");
  virtual HRESULT CreateMoniker(LPOLESTR szName, IBindCtx* pBC, IMoniker** ppmk, DWORD dwReserved) = 0;
  virtual HRESULT MonikerBindToStorage(IMoniker* pMk, IBindCtx* pBC, IBindStatusCallback* pBSC, REFIID riid,
                                       void** ppvObj) = 0;
  virtual HRESULT MonikerBindToObject(IMoniker* pMk, IBindCtx* pBC, IBindStatusCallback* pBSC, REFIID riid,
                                      void** ppvObj) = 0;

 protected:
  ~IBindHost() = default;
};

inline constexpr GUID SID_IBindHost = IBindHost::iid;
inline constexpr GUID SID_SBindHost = IBindHost::iid;

namespace folio::net {

// The bind host of a page at pageUrl (a URL, or an absolute local path). It
// answers IBindHost, and IServiceProvider for the services a component asks
// its page for: SID_SBindHost, and the page's IInternetHostSecurityManager
// (whose security id is the page's). The page host hands its components
// this object's services through their sites.
//   CreateMoniker: szName resolved against the page; an empty name gives
//     the page's own moniker.
//   MonikerBindToStorage: registers pBSC on the bind context when it is
//     given (creating a context when pBC is null) and binds the moniker
//     for the page (SetBindPage).
//   MonikerBindToObject: E_NOTIMPL, as the moniker's BindToObject.
com::ComPtr<IBindHost> CreatePageBindHost(std::u16string pageUrl);

// Marks what is bound with the context as fetched for the page at pageUrl
// (net/page_reach.h): its binds, and the redirections they follow, end with
// E_ACCESSDENIED where the page may not reach. The page's bind host marks
// the binds it makes.
HRESULT SetBindPage(IBindCtx* pbc, std::u16string_view pageUrl);

// The address of the page whose bind host the site offers (through its
// IServiceProvider): the display name of the page's own moniker. Nothing
// for a site without one.
std::optional<std::u16string> PageUrlOfSite(IUnknown* site);

}  // namespace folio::net
