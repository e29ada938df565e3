// The global interface table: an object registered by its apartment can be
// fetched by any thread of the process. A thread of the same apartment (or
// of the multithreaded apartment, for free-threaded objects) gets the object
// itself; a thread of another apartment gets a proxy whose every call runs on
// the object's apartment thread while the caller waits (serving calls made
// back to it meanwhile). Proxies exist for IUnknown and IDispatch (with the
// interface pointers among the arguments and the result wrapped in turn);
// other interfaces register theirs (com/proxy.h).
#pragma once

#include "com/stream.h"
#include "core/guid.h"
#include "core/unknown.h"

struct IGlobalInterfaceTable : IUnknown {
  FOLIO_IID("00000146-0000-0000-C000-000000000046");
  virtual HRESULT RegisterInterfaceInGlobal(IUnknown* pUnk, REFIID riid, DWORD* pdwCookie) = 0;
  virtual HRESULT RevokeInterfaceFromGlobal(DWORD dwCookie) = 0;
  virtual HRESULT GetInterfaceFromGlobal(DWORD dwCookie, REFIID riid, void** ppv) = 0;

 protected:
  ~IGlobalInterfaceTable() = default;
};

inline constexpr CLSID CLSID_StdGlobalInterfaceTable = folio::core::MakeGuid("00000323-0000-0000-C000-000000000046");
inline constexpr IID IID_IGlobalInterfaceTable = IGlobalInterfaceTable::iid;

// Puts a one-time reference to pUnk's riid into a stream that another thread
// turns into its own pointer (or proxy) with CoGetInterfaceAndReleaseStream.
HRESULT CoMarshalInterThreadInterfaceInStream(REFIID riid, LPUNKNOWN pUnk, LPSTREAM* ppStm);
// Releases the stream in every case.
HRESULT CoGetInterfaceAndReleaseStream(LPSTREAM pStm, REFIID iid, LPVOID* ppv);
// Drops the reference a stream of CoMarshalInterThreadInterfaceInStream
// holds without turning it into a pointer (read from the stream's current
// position; the stream itself stays the caller's).
HRESULT CoReleaseMarshalData(LPSTREAM pStm);

namespace folio::com {

// The process's table (the same object CoCreateInstance gives for
// CLSID_StdGlobalInterfaceTable).
IGlobalInterfaceTable* GlobalInterfaceTable();

// Whether p is a proxy to an object of another apartment.
bool IsProxy(IUnknown* p);

}  // namespace folio::com
