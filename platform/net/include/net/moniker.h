// Monikers and bind contexts: a moniker names something (here: a URL) and
// binds to it; the bind context carries what one bind operation shares,
// above all the bind-status callback that hears how it goes.
#pragma once

#include "com/stream.h"
#include "core/guid.h"
#include "core/unknown.h"
#include "com/persist.h"

struct IEnumMoniker;
struct IEnumString;
struct IRunningObjectTable;

inline constexpr HRESULT MK_S_REDUCED_TO_SELF = FOLIO_HR(0x000401E2);
inline constexpr HRESULT MK_S_ASYNCHRONOUS = FOLIO_HR(0x000401E8);
inline constexpr HRESULT MK_E_EXCEEDEDDEADLINE = FOLIO_HR(0x800401E1);
inline constexpr HRESULT MK_E_UNAVAILABLE = FOLIO_HR(0x800401E3);
inline constexpr HRESULT MK_E_SYNTAX = FOLIO_HR(0x800401E4);
inline constexpr HRESULT MK_E_NOTBOUND = FOLIO_HR(0x800401EA);
inline constexpr HRESULT MK_E_NOINVERSE = FOLIO_HR(0x800401EC);
inline constexpr HRESULT MK_E_NOSTORAGE = FOLIO_HR(0x800401ED);
inline constexpr HRESULT MK_E_NOPREFIX = FOLIO_HR(0x800401EE);

inline constexpr DWORD MKSYS_NONE = 0;
inline constexpr DWORD MKSYS_URLMONIKER = 6;

struct BIND_OPTS {
  DWORD cbStruct;  // the size of the structure the caller passes
  DWORD grfFlags;
  DWORD grfMode;
  // GetTickCount by which a synchronous bind must have ended (0: no
  // deadline); one that has not is aborted and fails with
  // MK_E_EXCEEDEDDEADLINE.
  DWORD dwTickCountDeadline;
};

struct IBindCtx : IUnknown {
  FOLIO_IID("0000000E-0000-0000-C000-000000000046");
  virtual HRESULT RegisterObjectBound(IUnknown* punk) = 0;
  virtual HRESULT RevokeObjectBound(IUnknown* punk) = 0;
  virtual HRESULT ReleaseBoundObjects() = 0;
  virtual HRESULT SetBindOptions(BIND_OPTS* pbindopts) = 0;
  virtual HRESULT GetBindOptions(BIND_OPTS* pbindopts) = 0;
  virtual HRESULT GetRunningObjectTable(IRunningObjectTable** pprot) = 0;
  virtual HRESULT RegisterObjectParam(LPOLESTR pszKey, IUnknown* punk) = 0;
  virtual HRESULT GetObjectParam(LPOLESTR pszKey, IUnknown** ppunk) = 0;
  virtual HRESULT EnumObjectParam(IEnumString** ppenum) = 0;
  virtual HRESULT RevokeObjectParam(LPOLESTR pszKey) = 0;

 protected:
  ~IBindCtx() = default;
};
using LPBC = IBindCtx*;

struct IMoniker : IPersistStream {
  FOLIO_IID("0000000F-0000-0000-C000-000000000046");
  virtual HRESULT BindToObject(IBindCtx* pbc, IMoniker* pmkToLeft, REFIID riidResult, void** ppvResult) = 0;
  virtual HRESULT BindToStorage(IBindCtx* pbc, IMoniker* pmkToLeft, REFIID riid, void** ppvObj) = 0;
  virtual HRESULT Reduce(IBindCtx* pbc, DWORD dwReduceHowFar, IMoniker** ppmkToLeft, IMoniker** ppmkReduced) = 0;
  virtual HRESULT ComposeWith(IMoniker* pmkRight, BOOL fOnlyIfNotGeneric, IMoniker** ppmkComposite) = 0;
  virtual HRESULT Enum(BOOL fForward, IEnumMoniker** ppenumMoniker) = 0;
  virtual HRESULT IsEqual(IMoniker* pmkOtherMoniker) = 0;
  virtual HRESULT Hash(DWORD* pdwHash) = 0;
  virtual HRESULT IsRunning(IBindCtx* pbc, IMoniker* pmkToLeft, IMoniker* pmkNewlyRunning) = 0;
  virtual HRESULT GetTimeOfLastChange(IBindCtx* pbc, IMoniker* pmkToLeft, FILETIME* pFileTime) = 0;
  virtual HRESULT Inverse(IMoniker** ppmk) = 0;
  virtual HRESULT CommonPrefixWith(IMoniker* pmkOther, IMoniker** ppmkPrefix) = 0;
  virtual HRESULT RelativePathTo(IMoniker* pmkOther, IMoniker** ppmkRelPath) = 0;
  // The name, allocated with the task allocator (the caller frees it).
  virtual HRESULT GetDisplayName(IBindCtx* pbc, IMoniker* pmkToLeft, LPOLESTR* ppszDisplayName) = 0;
  virtual HRESULT ParseDisplayName(IBindCtx* pbc, IMoniker* pmkToLeft, LPOLESTR pszDisplayName, ULONG* pchEaten,
                                   IMoniker** ppmkOut) = 0;
  virtual HRESULT IsSystemMoniker(DWORD* pdwMksys) = 0;

 protected:
  ~IMoniker() = default;
};
FOLIO_INTERFACE_BASE(IMoniker, IPersistStream);
using LPMONIKER = IMoniker*;

// A new bind context with default options (the reserved argument must be 0).
HRESULT CreateBindCtx(DWORD reserved, IBindCtx** ppbc);
