// Active Scripting: the interfaces through which a host runs a script engine
// it knows only by class id. The host gives the engine a site
// (IActiveScriptSite), names the objects scripts may reach (AddNamedItem;
// the engine asks the site for each through GetItemInfo), hands it script
// texts (IActiveScriptParse::ParseScriptText) and starts it
// (SetScriptState). Errors reach the site's OnScriptError as an
// IActiveScriptError.
#pragma once

#include "core/hresult.h"
#include "core/types.h"
#include "core/unknown.h"
#include "core/variant.h"
#include "core/windef.h"

// A script error that was handed to the host (the site, the caller's error
// record or the engine's error sink) rather than returned as a plain failure:
// both engines answer it.
inline constexpr HRESULT SCRIPT_E_REPORTED = FOLIO_HR(0x80020101);

enum SCRIPTSTATE {
  SCRIPTSTATE_UNINITIALIZED = 0,
  SCRIPTSTATE_STARTED = 1,
  SCRIPTSTATE_CONNECTED = 2,
  SCRIPTSTATE_DISCONNECTED = 3,
  SCRIPTSTATE_CLOSED = 4,
  SCRIPTSTATE_INITIALIZED = 5,
};

enum SCRIPTTHREADSTATE {
  SCRIPTTHREADSTATE_NOTINSCRIPT = 0,
  SCRIPTTHREADSTATE_RUNNING = 1,
};

using SCRIPTTHREADID = DWORD;
inline constexpr SCRIPTTHREADID SCRIPTTHREADID_CURRENT = static_cast<SCRIPTTHREADID>(-1);
inline constexpr SCRIPTTHREADID SCRIPTTHREADID_BASE = static_cast<SCRIPTTHREADID>(-2);
inline constexpr SCRIPTTHREADID SCRIPTTHREADID_ALL = static_cast<SCRIPTTHREADID>(-3);

// AddNamedItem flags.
inline constexpr DWORD SCRIPTITEM_ISVISIBLE = 0x00000002;     // scripts may use the item's name
inline constexpr DWORD SCRIPTITEM_ISSOURCE = 0x00000004;      // the item fires events
inline constexpr DWORD SCRIPTITEM_GLOBALMEMBERS = 0x00000008; // its members are callable without the name
inline constexpr DWORD SCRIPTITEM_ISPERSISTENT = 0x00000040;
inline constexpr DWORD SCRIPTITEM_CODEONLY = 0x00000200;
inline constexpr DWORD SCRIPTITEM_NOCODE = 0x00000400;

// GetItemInfo requests.
inline constexpr DWORD SCRIPTINFO_IUNKNOWN = 0x00000001;
inline constexpr DWORD SCRIPTINFO_ITYPEINFO = 0x00000002;

// ParseScriptText flags.
inline constexpr DWORD SCRIPTTEXT_DELAYEXECUTION = 0x00000001;
inline constexpr DWORD SCRIPTTEXT_ISVISIBLE = 0x00000002;
inline constexpr DWORD SCRIPTTEXT_ISEXPRESSION = 0x00000020;
inline constexpr DWORD SCRIPTTEXT_ISPERSISTENT = 0x00000040;

// InterruptScriptThread flags.
inline constexpr DWORD SCRIPTINTERRUPT_DEBUG = 0x00000001;
inline constexpr DWORD SCRIPTINTERRUPT_RAISEEXCEPTION = 0x00000002;

struct IActiveScriptError : IUnknown {
  FOLIO_IID("EAE1BA61-A4ED-11CF-8F20-00805F2CD064");
  virtual HRESULT GetExceptionInfo(EXCEPINFO* excepinfo) = 0;
  // The text's cookie, the line (the text's starting line plus the line
  // within it, from 0) and the character of that line (from 0).
  virtual HRESULT GetSourcePosition(DWORD* sourceContext, ULONG* lineNumber, LONG* charPosition) = 0;
  virtual HRESULT GetSourceLineText(BSTR* sourceLine) = 0;

 protected:
  ~IActiveScriptError() = default;
};

struct IActiveScriptSite : IUnknown {
  FOLIO_IID("DB01A1E3-A42B-11CF-8F20-00805F2CD064");
  virtual HRESULT GetLCID(LCID* lcid) = 0;
  virtual HRESULT GetItemInfo(LPCOLESTR name, DWORD returnMask, IUnknown** item, ITypeInfo** typeInfo) = 0;
  virtual HRESULT GetDocVersionString(BSTR* version) = 0;
  virtual HRESULT OnScriptTerminate(const VARIANT* result, const EXCEPINFO* excepinfo) = 0;
  virtual HRESULT OnStateChange(SCRIPTSTATE state) = 0;
  virtual HRESULT OnScriptError(IActiveScriptError* error) = 0;
  virtual HRESULT OnEnterScript() = 0;
  virtual HRESULT OnLeaveScript() = 0;

 protected:
  ~IActiveScriptSite() = default;
};

struct IActiveScriptSiteWindow : IUnknown {
  FOLIO_IID("D10F6761-83E9-11CF-8F20-00805F2CD064");
  virtual HRESULT GetWindow(HWND* window) = 0;
  virtual HRESULT EnableModeless(BOOL enable) = 0;

 protected:
  ~IActiveScriptSiteWindow() = default;
};

struct IActiveScript : IUnknown {
  FOLIO_IID("BB1A2AE1-A4F9-11CF-8F20-00805F2CD064");
  virtual HRESULT SetScriptSite(IActiveScriptSite* site) = 0;
  virtual HRESULT GetScriptSite(REFIID riid, void** ppv) = 0;
  virtual HRESULT SetScriptState(SCRIPTSTATE state) = 0;
  virtual HRESULT GetScriptState(SCRIPTSTATE* state) = 0;
  virtual HRESULT Close() = 0;
  virtual HRESULT AddNamedItem(LPCOLESTR name, DWORD flags) = 0;
  virtual HRESULT AddTypeLib(REFGUID typeLib, DWORD major, DWORD minor, DWORD flags) = 0;
  // The script's global names (its procedures and variables) as IDispatch;
  // with an item name, the code added under that item (here: the same).
  virtual HRESULT GetScriptDispatch(LPCOLESTR itemName, IDispatch** dispatch) = 0;
  virtual HRESULT GetCurrentScriptThreadID(SCRIPTTHREADID* thread) = 0;
  virtual HRESULT GetScriptThreadID(DWORD win32Thread, SCRIPTTHREADID* thread) = 0;
  virtual HRESULT GetScriptThreadState(SCRIPTTHREADID thread, SCRIPTTHREADSTATE* state) = 0;
  virtual HRESULT InterruptScriptThread(SCRIPTTHREADID thread, const EXCEPINFO* excepinfo, DWORD flags) = 0;
  virtual HRESULT Clone(IActiveScript** script) = 0;

 protected:
  ~IActiveScript() = default;
};

struct IActiveScriptParse : IUnknown {
  FOLIO_IID("BB1A2AE2-A4F9-11CF-8F20-00805F2CD064");
  virtual HRESULT InitNew() = 0;
  virtual HRESULT AddScriptlet(LPCOLESTR defaultName, LPCOLESTR code, LPCOLESTR itemName, LPCOLESTR subItemName,
                               LPCOLESTR eventName, LPCOLESTR delimiter, DWORD sourceContext,
                               ULONG startingLineNumber, DWORD flags, BSTR* name, EXCEPINFO* excepinfo) = 0;
  // Parses `code` (lines numbered from `startingLineNumber`); a started
  // engine runs its global code at once, an initialised one when started.
  virtual HRESULT ParseScriptText(LPCOLESTR code, LPCOLESTR itemName, IUnknown* context, LPCOLESTR delimiter,
                                  DWORD sourceContext, ULONG startingLineNumber, DWORD flags, VARIANT* result,
                                  EXCEPINFO* excepinfo) = 0;

 protected:
  ~IActiveScriptParse() = default;
};
