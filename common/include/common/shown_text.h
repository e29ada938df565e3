// Which of a text's forms a reader can be given in a code page: text stays
// Unicode as long as it can, so a narrow channel gets the first form the
// code page writes whole (the chosen language's, then another language's),
// and when none fits, the chosen one as it is, never a form already turned
// into question marks.
//
//   ShownText({u"Bind할 변수나 컬럼이 없습니다.", u"There is no variable or column to bind."}, 1252)
//     -> u"There is no variable or column to bind."
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "core/types.h"

namespace folio::common {

// The first of the forms the code page writes whole; none: the first.
std::u16string ShownText(std::initializer_list<std::u16string_view> forms, UINT codePage);

}  // namespace folio::common
