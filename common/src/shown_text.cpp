#include "common/shown_text.h"

#include "core/codepage.h"

namespace folio::common {

bool CodePageWrites(std::u16string_view text, UINT codePage) {
  if (text.empty()) return true;
  const UINT resolved = core::ResolveCodePage(codePage);
  if (!IsValidCodePage(resolved)) return false;
  const int units = static_cast<int>(text.size());
  if (resolved == CP_UTF8)
    return WideCharToMultiByte(resolved, WC_ERR_INVALID_CHARS, text.data(), units, nullptr, 0, nullptr, nullptr) > 0;
  BOOL defaulted = FALSE;
  const int bytes =
      WideCharToMultiByte(resolved, WC_NO_BEST_FIT_CHARS, text.data(), units, nullptr, 0, nullptr, &defaulted);
  return bytes > 0 && !defaulted;
}

std::u16string ShownText(std::initializer_list<std::u16string_view> forms, UINT codePage) {
  for (std::u16string_view form : forms)
    if (CodePageWrites(form, codePage)) return std::u16string(form);
  return forms.size() ? std::u16string(*forms.begin()) : std::u16string();
}

}  // namespace folio::common
