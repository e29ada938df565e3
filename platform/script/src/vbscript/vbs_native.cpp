#include "vbs_native.h"

namespace folio::script::vbs {

INativeObject* NativeOf(IUnknown* object) {
  if (!object) return nullptr;
  void* found = nullptr;
  if (FAILED(object->QueryInterface(INativeObject::iid, &found)) || !found) return nullptr;
  auto* native = static_cast<INativeObject*>(found);
  native->Release();  // the caller's reference keeps it
  return native;
}

std::u16string NativeTypeName(IUnknown* object) {
  INativeObject* native = NativeOf(object);
  return native ? std::u16string(native->NativeTypeName()) : std::u16string();
}

}  // namespace folio::script::vbs
