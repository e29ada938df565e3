// A security plug-in for the tests, built as an in-process server the way a
// page's real plug-in would be: a control that answers the module and
// crypto interfaces, and a script interface through which a test sets it up
// (PARAM tags or properties) and sees what the controls did with it.
//
// Its cipher is plain hexadecimal text after "HEX:", so a test can read
// what travelled; deciphering refuses anything else.
#pragma once

#include "com/com.h"
#include "common/security_interfaces.h"

struct IQvSecurityTestPlugin : IDispatch {
  FOLIO_IID("4B7ED97F-EC59-4984-AEF7-A5A0756172BD");
  // What the module's name (method 20) answers.
  virtual HRESULT get_Name(BSTR* value) = 0;
  virtual HRESULT put_Name(BSTR value) = 0;
  // What ready (crypto method 1) answers; -1 by default.
  virtual HRESULT get_ReadyAnswer(LONG* value) = 0;
  virtual HRESULT put_ReadyAnswer(LONG value) = 0;
  // The number of sinks registered with the module.
  virtual HRESULT get_Sinks(LONG* value) = 0;
  // Sends the notification to every registered sink; answers how many
  // answered S_OK.
  virtual HRESULT Notify(LONG code, LONG* answeredOk) = 0;
  // Each encipher and decipher call: "enc 3 2" (bytes given, mode), joined by ",".
  virtual HRESULT get_Calls(BSTR* value) = 0;
};

namespace security_plugin {

inline constexpr char kClsidText[] = "6D569F86-D3C4-4042-B555-3E94C7FDB23A";
inline constexpr CLSID kClsid = folio::core::MakeGuid(kClsidText);

enum : DISPID { kName = 1, kReadyAnswer, kSinks, kNotify, kCalls };

}  // namespace security_plugin
