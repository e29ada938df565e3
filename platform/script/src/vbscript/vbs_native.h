// The engine's own objects (Err, RegExp and its matches, the Dictionary):
// COM objects to everyone else, and to the interpreter objects it calls
// without IDispatch's marshalling of names and arguments.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/guid.h"
#include "core/unknown.h"
#include "core/variant.h"

namespace folio::script::vbs {

class Runtime;

struct INativeObject : IUnknown {
  FOLIO_IID("3B9E61D2-5F0A-4C87-A1D4-7E2C90B4F615");
  // What TypeName answers for it.
  virtual const char16_t* NativeTypeName() = 0;
  // A member called by the script: `lower` its name in lower case (empty:
  // the default member), args first to last. False when the object leaves
  // it to IDispatch. Throws ScriptFailure.
  virtual bool CallNative(Runtime& runtime, std::u16string_view lower, WORD flags, std::span<folio::core::Variant> args,
                          folio::core::Variant& result) = 0;

 protected:
  ~INativeObject() = default;
};

struct ScriptFailure;

// A failure of an object's member left as the thread's error information
// (its description, `source` as its source), for a caller through IDispatch;
// answers the failure's code.
HRESULT LeaveErrorInfo(const ScriptFailure& failure, std::u16string_view source);

// The engine's object behind `object`, or null.
INativeObject* NativeOf(IUnknown* object);
// Its type name, or empty for any other object.
std::u16string NativeTypeName(IUnknown* object);

}  // namespace folio::script::vbs
