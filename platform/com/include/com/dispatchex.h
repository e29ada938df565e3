// IDispatchEx: the dispatch of objects whose names scripts may add to (a
// page's window, its document and elements take new names as a script
// assigns them) and whose names a script may ask for by their exact case,
// as the browser's JavaScript does. VBScript and components keep asking
// through IDispatch::GetIDsOfNames, where case does not matter.
#pragma once

#include "core/unknown.h"

struct IServiceProvider;

// GetDispID's and DeleteMemberByName's flags.
inline constexpr DWORD fdexNameCaseSensitive = 0x00000001;
inline constexpr DWORD fdexNameEnsure = 0x00000002;
inline constexpr DWORD fdexNameImplicit = 0x00000004;
inline constexpr DWORD fdexNameCaseInsensitive = 0x00000008;
// GetNextDispID's.
inline constexpr DWORD fdexEnumDefault = 0x00000001;
inline constexpr DWORD fdexEnumAll = 0x00000002;
// GetMemberProperties's.
inline constexpr DWORD fdexPropCanGet = 0x00000001;
inline constexpr DWORD fdexPropCannotGet = 0x00000002;
inline constexpr DWORD fdexPropCanPut = 0x00000004;
inline constexpr DWORD fdexPropCannotPut = 0x00000008;
inline constexpr DWORD fdexPropCanCall = 0x00000100;
inline constexpr DWORD fdexPropCannotCall = 0x00000200;

inline constexpr WORD DISPATCH_CONSTRUCT = 0x4000;
// GetNextDispID from the start of the list.
inline constexpr DISPID DISPID_STARTENUM = DISPID_UNKNOWN;

struct IDispatchEx : IDispatch {
  FOLIO_IID("A6EF9860-C720-11D0-9337-00A0C90DCAA9");
  // The member of the name; with fdexNameEnsure a name the object does not
  // know yet is made (its value empty until it is set).
  virtual HRESULT GetDispID(BSTR bstrName, DWORD grfdex, DISPID* pid) = 0;
  virtual HRESULT InvokeEx(DISPID id, LCID lcid, WORD wFlags, DISPPARAMS* pdp, VARIANT* pvarRes, EXCEPINFO* pei,
                           IServiceProvider* pspCaller) = 0;
  virtual HRESULT DeleteMemberByName(BSTR bstrName, DWORD grfdex) = 0;
  virtual HRESULT DeleteMemberByDispID(DISPID id) = 0;
  virtual HRESULT GetMemberProperties(DISPID id, DWORD grfdexFetch, DWORD* pgrfdex) = 0;
  virtual HRESULT GetMemberName(DISPID id, BSTR* pbstrName) = 0;
  // The member after `id` (DISPID_STARTENUM: the first); S_FALSE after the last.
  virtual HRESULT GetNextDispID(DWORD grfdex, DISPID id, DISPID* pid) = 0;
  virtual HRESULT GetNameSpaceParent(IUnknown** ppunk) = 0;

 protected:
  ~IDispatchEx() = default;
};
