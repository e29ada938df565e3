#include "ado_error_text.h"

#include "com/errorinfo.h"
#include "com/ptr.h"
#include "core/bstr.h"

namespace folio::localdb {

std::u16string TakeAdoErrorText() {
  com::ComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, info.put()) != S_OK || !info) return {};
  core::Bstr text;
  if (FAILED(info->GetDescription(&text))) return {};
  return std::u16string(text.view());
}

}  // namespace folio::localdb
