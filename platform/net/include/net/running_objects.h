// The running object table: objects a program makes known by name while
// they run (an open document under its file's moniker, a program under its
// class), for other code of the machine to find and use. Here the table is
// the process's: the programs this platform serves run in process, and
// their objects may be called from any thread.
//
// File monikers name a path: two are equal when their paths are, ASCII
// case ignored (as Windows compares file names). Item monikers name an
// item by a delimiter and a text ("!" and "{CLSID}" for a running class);
// their display name is the two joined.
#pragma once

#include "core/guid.h"
#include "core/unknown.h"
#include "net/moniker.h"

inline constexpr DWORD ROTFLAGS_REGISTRATIONKEEPSALIVE = 0x1;
inline constexpr DWORD ACTIVEOBJECT_STRONG = 0x0;
inline constexpr DWORD ACTIVEOBJECT_WEAK = 0x1;
inline constexpr DWORD MKSYS_FILEMONIKER = 2;
inline constexpr DWORD MKSYS_ITEMMONIKER = 4;
inline constexpr HRESULT MK_S_MONIKERALREADYREGISTERED = FOLIO_HR(0x000401E7);

inline constexpr CLSID CLSID_FileMoniker = folio::core::MakeGuid("00000303-0000-0000-C000-000000000046");
inline constexpr CLSID CLSID_ItemMoniker = folio::core::MakeGuid("00000304-0000-0000-C000-000000000046");

struct IEnumMoniker : IUnknown {
  FOLIO_IID("00000102-0000-0000-C000-000000000046");
  virtual HRESULT Next(ULONG celt, IMoniker** rgelt, ULONG* pceltFetched) = 0;
  virtual HRESULT Skip(ULONG celt) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumMoniker** ppenum) = 0;

 protected:
  ~IEnumMoniker() = default;
};

struct IRunningObjectTable : IUnknown {
  FOLIO_IID("00000010-0000-0000-C000-000000000046");
  // Registers punkObject under the moniker; the table holds a reference to
  // the object either way (an object of a program here lives as long as
  // its program, and leaves the table when the program revokes it).
  // MK_S_MONIKERALREADYREGISTERED when an equal moniker is registered
  // already (the new entry is made all the same).
  virtual HRESULT Register(DWORD grfFlags, IUnknown* punkObject, IMoniker* pmkObjectName, DWORD* pdwRegister) = 0;
  virtual HRESULT Revoke(DWORD dwRegister) = 0;
  virtual HRESULT IsRunning(IMoniker* pmkObjectName) = 0;
  virtual HRESULT GetObject(IMoniker* pmkObjectName, IUnknown** ppunkObject) = 0;
  virtual HRESULT NoteChangeTime(DWORD dwRegister, FILETIME* pfiletime) = 0;
  virtual HRESULT GetTimeOfLastChange(IMoniker* pmkObjectName, FILETIME* pfiletime) = 0;
  // A snapshot of the monikers registered now, in the order of registration.
  virtual HRESULT EnumRunning(IEnumMoniker** ppenumMoniker) = 0;

 protected:
  ~IRunningObjectTable() = default;
};

// The process's table (reserved must be 0).
HRESULT GetRunningObjectTable(DWORD reserved, IRunningObjectTable** pprot);
HRESULT CreateFileMoniker(LPCOLESTR lpszPathName, IMoniker** ppmk);
HRESULT CreateItemMoniker(LPCOLESTR lpszDelim, LPCOLESTR lpszItem, IMoniker** ppmk);

// A running program's object made findable by its class (registered in
// the table under the item moniker "!{CLSID}"); GetActiveObject finds the
// one registered first, MK_E_UNAVAILABLE when none is.
HRESULT RegisterActiveObject(IUnknown* punk, REFCLSID rclsid, DWORD dwFlags, DWORD* pdwRegister);
HRESULT RevokeActiveObject(DWORD dwRegister, void* pvReserved);
HRESULT GetActiveObject(REFCLSID rclsid, void* pvReserved, IUnknown** ppunk);
