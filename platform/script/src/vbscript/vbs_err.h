// The Err object: the last error of the running scripts, which On Error
// Resume Next leaves for the code to read, and Raise and Clear. One for
// each engine; its number is its default property.
#pragma once

#include "com/ptr.h"
#include <string>

#include "core/unknown.h"

namespace folio::script::vbs {

class Runtime;

// The Err object of `runtime`; detached when the runtime goes (it then
// reads as no error).
folio::com::ComPtr<IDispatch> MakeErrObject(Runtime& runtime);
void DetachErrObject(IDispatch* err);

// The text of a number Err.Raise is given without one.
std::u16string RaisedDescription(long number);

}  // namespace folio::script::vbs
