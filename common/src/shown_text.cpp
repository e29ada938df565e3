#include "common/shown_text.h"

#include "core/codepage.h"

namespace folio::common {

std::u16string ShownText(std::initializer_list<std::u16string_view> forms, UINT codePage) {
  for (std::u16string_view form : forms)
    if (core::CodePageWrites(form, codePage)) return std::u16string(form);
  return forms.size() ? std::u16string(*forms.begin()) : std::u16string();
}

}  // namespace folio::common
