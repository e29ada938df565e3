// What both script engines need of a failed COM call: the EXCEPINFO an
// object filled, and a text for a failure code.
#pragma once

#include <string>

#include "core/bstr.h"
#include "core/unknown.h"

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

// The usual text of a failure code ("Type mismatch (0x80020005)"), or
// "Automation error 0x...".
std::u16string HResultText(HRESULT hr);

}  // namespace folio::script::detail
