// What both script engines need of a failed COM call: the EXCEPINFO an
// object filled, and a text for a failure code.
#pragma once

#include <string>

#include "core/bstr.h"
#include "core/unknown.h"
#include "script/active_script.h"

namespace folio::script::detail {

// An EXCEPINFO that frees its texts when it goes.
struct ExcepInfo : EXCEPINFO {
  ExcepInfo() : EXCEPINFO{} {}
  ExcepInfo(const ExcepInfo&) = delete;
  ExcepInfo& operator=(const ExcepInfo&) = delete;
  ~ExcepInfo() {
    SysFreeString(bstrSource);
    SysFreeString(bstrDescription);
    SysFreeString(bstrHelpFile);
  }
  // Completes a deferred description after Invoke answered DISP_E_EXCEPTION.
  void Complete(HRESULT hr) {
    if (hr == DISP_E_EXCEPTION && pfnDeferredFillIn) pfnDeferredFillIn(this);
  }
};

// Whether a failed call was of a script whose error was told already
// (SCRIPT_E_REPORTED, answered as such or as the exception's code): the
// calling script ends without telling it again.
inline bool WasReported(HRESULT hr, const EXCEPINFO& info) {
  return hr == SCRIPT_E_REPORTED || (hr == DISP_E_EXCEPTION && info.scode == SCRIPT_E_REPORTED);
}

// The usual text of a failure code ("Type mismatch (0x80020005)"), or
// "Automation error 0x...".
std::u16string HResultText(HRESULT hr);

}  // namespace folio::script::detail
