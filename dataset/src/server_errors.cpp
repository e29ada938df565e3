#include "dataset/server_errors.h"

#include "answer_text.h"
#include "common/text_functions.h"
#include "core/bstr.h"
#include "core/codepage.h"

namespace folio::dataset {
namespace {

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
  for (const common::CServerError& e : errors)
    if (TextOf(e.Type()) == type) ++count;
  return count;
}

const common::CServerError* FindServerError(const ServerErrors& errors, std::string_view type, long index) {
  if (index < 0) return nullptr;
  for (const common::CServerError& e : errors)
    if (TextOf(e.Type()) == type && index-- == 0) return &e;
  return nullptr;
}

HRESULT ServerErrorCode(const ServerErrors& errors, std::string_view type, long index, UINT codePage,
                        VARIANT* value) {
  if (!value) return E_POINTER;
  const common::CServerError* e = FindServerError(errors, type, index);
  if (!e) return S_OK;
  VariantClear(value);
  if (common::TxtIsNumberA(e->Code())) {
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
  const common::CServerError* e = FindServerError(errors, type, index);
  if (e) *message = Convert(e->Message(), codePage);
  return S_OK;
}

}  // namespace folio::dataset
