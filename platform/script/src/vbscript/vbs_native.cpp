#include "vbs_native.h"

#include "com/errorinfo.h"
#include "vbs_errors.h"

namespace folio::script::vbs {

HRESULT LeaveErrorInfo(const ScriptFailure& failure, std::u16string_view source) {
  folio::com::ComPtr<ICreateErrorInfo> info;
  if (SUCCEEDED(CreateErrorInfo(info.put()))) {
    std::u16string text = failure.description, from(source);
    info->SetDescription(text.data());
    info->SetSource(from.data());
    folio::com::ComPtr<IErrorInfo> error;
    if (SUCCEEDED(info->QueryInterface(IErrorInfo::iid, error.put_void()))) SetErrorInfo(0, error.get());
  }
  return failure.code;
}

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
