// What a dispatch table knows of a handler's C++ signature: the shape of
// each parameter and the erased pointer to the method with the thunk that
// calls it. Shared by com/dispatch.h, which declares the tables, and
// com/dispatch_args.h, which works the shapes out from the signatures.
#pragma once

#include <cstddef>

#include "com/typeinfo.h"
#include "core/hresult.h"
#include "core/types.h"

namespace folio::com::detail {

struct Keep;
struct ValueOps;

// What a handler's signature says about one C++ parameter.
struct SlotShape {
  VARTYPE defaultVt;          // VT_EMPTY when the C++ type does not decide
  bool (*accepts)(VARTYPE);   // whether a declared type fits the C++ type
  bool pointer;               // may be an [out, retval] or in/out parameter
  const ValueOps* ops;        // the value's, or for a pointer its target's
};

// A pointer to a handler method, its class and signature erased (every
// pointer to a member function has this size here).
struct MethodRef {
  alignas(void*) unsigned char bytes[2 * sizeof(void*)];
};
// Calls the method on `self` with the arguments the slots hold.
using Thunk = HRESULT (*)(const MethodRef& method, void* self, void* const* slots);

// One form of a member (method, get, put) before the table checks it.
struct AccessorDecl {
  INVOKEKIND kind;
  const SlotShape* slots;  // one per C++ parameter
  size_t slotCount;
  Thunk call;
  MethodRef method;
};

}  // namespace folio::com::detail
