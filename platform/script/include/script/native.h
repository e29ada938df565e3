// A small IDispatch built from C++ callables, for objects a host gives to
// scripts (an `external` object, a helper with a few members) without
// declaring an interface and a dispatch table.
//
//   using folio::script::NativeMember;
//   auto external = folio::script::MakeNativeObject({
//       NativeMember::Property(u"Version", [](VARIANT* v) { v->vt = VT_I4; v->lVal = 5; return S_OK; }),
//       NativeMember::Method(u"Log", [&](auto args, VARIANT*) { log(args); return S_OK; }),
//   });
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "com/ptr.h"
#include "script/engine.h"

namespace folio::script {

using NativeGetter = std::function<HRESULT(VARIANT* value)>;
using NativeSetter = std::function<HRESULT(const VARIANT& value)>;

// One member: a method, or a property (read-only without a setter). Names
// are found without regard to ASCII case; DISPIDs are 1, 2, ... in the order
// given.
struct NativeMember {
  static NativeMember Method(std::u16string name, NativeFunction call) {
    return {std::move(name), std::move(call), {}, {}};
  }
  static NativeMember Property(std::u16string name, NativeGetter get, NativeSetter put = {}) {
    return {std::move(name), {}, std::move(get), std::move(put)};
  }

  std::u16string name;
  NativeFunction call;
  NativeGetter get;
  NativeSetter put;
};

folio::com::ComPtr<IDispatch> MakeNativeObject(std::vector<NativeMember> members);

}  // namespace folio::script
