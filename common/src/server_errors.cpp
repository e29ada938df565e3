#include "common/server_errors.h"

#include "common/answer_text.h"
#include "common/size_check.h"
#include "common/text_functions.h"
#include "core/bstr.h"
#include "core/codepage.h"

namespace folio::common {
namespace {

// The longest error type SrvErrCount takes.
constexpr int kMaxErrorType = 256;

std::string_view TextOf(LPCSTR text) { return text ? std::string_view(text) : std::string_view(); }

BSTR Convert(LPCSTR text, UINT codePage) {
  std::u16string wide = core::ToWide(TextOf(text), codePage);
  return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

}  // namespace

std::string ServerErrorType(std::u16string_view type, UINT codePage) {
  std::string narrow = core::ToNarrow(type, codePage);
  narrow.resize(core::CutToBytes(narrow, 255, codePage));
  return narrow;
}

long CountServerErrors(const ServerErrors& errors, std::string_view type) {
  long count = 0;
  for (const CServerError& e : errors)
    if (TextOf(e.Type()) == type) ++count;
  return count;
}

const CServerError* FindServerError(const ServerErrors& errors, std::string_view type, long index) {
  if (index < 0) return nullptr;
  for (const CServerError& e : errors)
    if (TextOf(e.Type()) == type && index-- == 0) return &e;
  return nullptr;
}

HRESULT ServerErrorCode(const ServerErrors& errors, std::string_view type, long index, UINT codePage,
                        VARIANT* value) {
  if (!value) return E_POINTER;
  const CServerError* e = FindServerError(errors, type, index);
  if (!e) return S_OK;
  VariantClear(value);
  if (TxtIsNumberA(e->Code())) {
    value->vt = VT_I4;
    value->lVal = answer::LeadingNumber(e->Code());
  } else {
    value->vt = VT_BSTR;
    value->bstrVal = Convert(e->Code(), codePage);
  }
  return S_OK;
}

HRESULT ServerErrorMessage(const ServerErrors& errors, std::string_view type, long index, UINT codePage,
                           BSTR* message) {
  if (!message) return E_POINTER;
  const CServerError* e = FindServerError(errors, type, index);
  if (e) *message = Convert(e->Message(), codePage);
  return S_OK;
}

HRESULT SrvErrCode(const ServerErrors& errors, BSTR type, LONG index, UINT codePage, VARIANT* value) {
  return ServerErrorCode(errors, ServerErrorType(core::BstrView(type), CP_ACP), index, codePage, value);
}

HRESULT SrvErrMsg(const ServerErrors& errors, BSTR type, LONG index, UINT codePage, BSTR* message) {
  return ServerErrorMessage(errors, ServerErrorType(core::BstrView(type), CP_ACP), index, codePage, message);
}

HRESULT SrvErrCount(const ServerErrors& errors, BSTR type, UINT codePage, LONG* count) {
  if (!count) return E_POINTER;
  if (TxtCheckSizeOver(type, kMaxErrorType, u"SrvErrCount")) return S_OK;
  *count = CountServerErrors(errors, ServerErrorType(core::BstrView(type), codePage));
  return S_OK;
}

}  // namespace folio::common
